// The legion team screen: the five slots of the arena legion above, every lord of the player below
// in rows of five; a tap on a lord puts it into the first free slot or takes it out, a tap on a
// slot empties it, and leaving saves the legion when it differs from the one last saved.
#pragma once
#include "account/Lord.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

#include "engine/Json.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PvpLegionUI {

// The embedded use (over the embedded upgrade screen): the panel goes onto `parent` at the screen's
// centre, and leaving hides it and calls `closeFunc`.
struct Options {
    engine::NodePtr parent;
    std::function<void()> closeFunc;
};

// A slot or grid entry: the lord's hero key, lord id and lord (none in an empty slot); a grid
// entry's column 1-5.
struct Entry {
    std::string no;
    std::string id;
    LordPtr lord;
    int column = 0;
};

// The panel for MainUI::showUI (the upgrade screen's change button opens it).
[[nodiscard]] const MainPanel& panel();
void show(std::optional<Options> options = std::nullopt);
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr layout();

[[nodiscard]] const Entry& slot(int slot);
[[nodiscard]] CCBNodePtr slotTab(int slot);
[[nodiscard]] const std::vector<std::vector<Entry>>& grid();
// The row layouts the table has built, by row from 0 (null for a row not built).
[[nodiscard]] CCBNodePtr rowLayout(size_t row);
[[nodiscard]] long long legionPower();

// Taps: the grid lord at (row from 0, column 1-5), a tap at world x on a row, a slot.
void pick(size_t row, int column);
void tapRow(size_t row, float worldX);
void onClickButton(int slot);
void onClickCancel();
void onClickUpgrade();

void reset();

// The soldiers an army has back by `now` (seconds): one more for every whole `interval` seconds
// since its record's "corps_soldier_ts", on top of its "corps_soldier_count", held within 0 and
// "corps_soldier_count_max", and the seconds since the last one came back. By "lord_no"; records
// without one are passed over. The corps table carries no interval of its own, so the caller
// names it; with none (0 or less) nothing comes back. Nothing calls it.
struct SoldierRecovery {
    int soldiers = 0;
    double remaining = 0;
};
[[nodiscard]] std::map<std::string, SoldierRecovery> recoverSoldiers(const engine::Json& records, double now,
                                                                     double interval);

// Nothing calls these yet either.
// A burst "eff_ui_FastUpgrade" over the icon of every lord in the grid rows the table has built;
// each goes once its movement has played. Nothing without the screen.
void playFastUpgrade();
// Every slot's and grid cell's power read again from the player's lords as they are now (by lord
// id), and the legion's total counted again.
void refreshPower();
// A hero's power as its label shows it: whole, and never above 9999.
[[nodiscard]] long long heroPower(double power);

}  // namespace PvpLegionUI
