// The item detail popups: what a hero, an equipment piece, a skill, a tool, a currency or a
// weakness class is. Read-only: they change nothing and send no request. Each sits on a dimming
// layer over the current main scene and closes on Cancel or a touch that ends outside it.
#pragma once
#include "core/CCBNode.hpp"
#include "data/Tables.hpp"

#include "engine/Json.hpp"
#include "engine/Sprite.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Equip;
class Lord;
class OwnedTower;
class TipsLayer;
using EquipPtr = std::shared_ptr<Equip>;
using OwnedTowerPtr = std::shared_ptr<OwnedTower>;

namespace ItemView {

// The popup on screen, for the caller that wants to look at or close it.
struct Shown {
    std::shared_ptr<TipsLayer> layer;
    CCBNodePtr ccb;
};

// A hero by its TowerCsv key ("T0101", "T0103_2"): name, description, model, attack kind, the skills
// of its three pieces of equipment (the player's own hero's, else the row's base ones), its weakness
// classes; the where-to-get button is hidden in a battle.
Shown showTowerDetail(const std::string& heroId);
// Gold and player experience; without an amount the icon is the bare picture.
Shown showGoldDetail(std::optional<long long> amount);
Shown showExpDatail(std::optional<long long> amount);
// A currency by kind: 1 gold, 2 diamonds, 3 energy, 8 merit points; any other kind shows the bare popup.
Shown showResDetail(int kind, std::optional<long long> amount);
// A tool ("DJ" and three digits); nothing for an id without a ToolCsv row.
Shown showToolDetail(const std::string& toolId);
// A drop of a tollgate (a TollgateDrop key), routed by its kind to the popup that shows it.
void showDropDetail(const std::string& dropId);
// An equipment piece at a level: name in its star colour, stars, attack and slot values, its skill
// and the piece of the hero that wears it.
Shown showEquipDetail(const std::string& equipId, int level = 1);
// The skill an equipment piece carries, with its owner hero's icon.
Shown showSkillDetail(const Global::TowerSkillCsvRecord& skill, const Global::EquipCsvRecord& equip);
// A weakness class (1-7, or its text): the heroes that counter it, three a row.
Shown showDamageSort(std::string_view weakClass);

// Where to get an item (an equipment or material id) or a hero's pieces: every tollgate that drops
// it, whether it is open and how many tries are left; an open row takes the player there.
Shown showMaterialGuide(const std::string& itemId);
Shown showTowerPieceGuide(const Global::TowerCsvRecord& hero);

// The full-screen reveal of a hero just received. Already owned (a hero of its prototype that the
// latest hero update did not deliver), it ends with the pieces note. Only its buttons close it;
// `closed` runs after it has gone. Callers chain several reveals through `closed`.
std::shared_ptr<TipsLayer> showGetTowerEffect(const std::string& heroId, std::function<void()> closed = {});

// Another player's arena card from a pvp_user_data record; `fight` false hides its fight button.
Shown showPvpPlayerInfo(const engine::Json& record, std::optional<bool> fight = std::nullopt);

// One row of the endless rank-reward config, read by position (14 values). A short row or one
// whose ID or rank ends are not numbers is no row.
struct EndlessRewardConfigRow {
    long long ID = 0;
    long long RankingTag1 = 0;
    long long RankingTag2 = 0;
    struct Reward {
        long long type = 0; // 1 gold, 2 diamonds, else an item
        std::string toolsId;
        long long amount = 0;
    };
    std::array<Reward, 3> rewards;
    [[nodiscard]] static std::optional<EndlessRewardConfigRow> read(const engine::Json& row);
};
// The rank ranges of a rank reward list's first four tiers (none where no band stands there).
using RankTiers = std::array<std::optional<std::pair<long long, long long>>, 4>;
// The captions of a rank reward list (the arena's or the endless mode's layout): each tier by its
// rank ("Rank 2") or band ("Ranks 4-10"), the own tier, the headings and the start button.
void setRankRewardCaptions(const CCBNodePtr& list, const RankTiers& tiers);
// The endless weekly rank rewards: the first four tiers by ID and the player's own tier (the last
// row enclosing the endless rank of PlayerData), with the button that starts an endless run.
Shown showWorldRandReward(const engine::Json& config);

// The compose and enhance dialog over the piece `hero` wears in `equipSlot` (1 compose, 2 enhance),
// the team hero in `heroSlot` shown first; `onClose(false)` runs when the player leaves with Cancel.
void showEquipCombineView(int equipSlot, const OwnedTowerPtr& hero, bool keepRecipe, std::function<void(bool)> onClose,
                          int heroSlot, int mode = 1);

// A team hero in its three pieces, clipped to the round slot frame of the team rows.
[[nodiscard]] engine::NodePtr teamSlotFigure(const OwnedTower& hero);

// A lord's corps icon in the round hero frame.
[[nodiscard]] engine::NodePtr showCorpsElementClippingIcon(const Lord& lord, std::optional<int> level = std::nullopt);

// What the views ask of screens built elsewhere; the start-up sets them.
struct Links {
    // The arena's start of a battle against a player (uin, rank).
    std::function<void(const std::string& uin, long long rank)> startPvpBattle;
};
inline Links links;

// A skill's icon: skill pictures live in the icon sheet of the hero that carries the equipment.
[[nodiscard]] engine::SpritePtr skillIcon(const std::string& skillFile, int equipmentClass);

// List cells. `PtInView` answers whether a world point lies strictly inside the list's visible
// area, so icons scrolled out of view open nothing. Cells come from the layout pool and go back when
// they leave the stage; every fill sets each outlet it uses, so a reused cell shows nothing stale.
using PtInView = std::function<bool(float x, float y)>;
struct IconTap {
    engine::NodePtr icon;
    std::function<void()> run;
};
// One equipment piece (DEPOT_TAB1): name, level, attack, price, skill and its slot's two values;
// `select` receives the piece's UUID. Null without a piece.
CCBNodePtr createEquipGridNew(const EquipPtr& equip, const PtInView& ptInView, bool worn,
                              std::function<void(const std::string& uuid)> select);
// A hero piece ("T0101_pi") or a material (DEPOT_TAB2); the caller writes the count.
CCBNodePtr createTowerPiece(const std::string& pieceId, const PtInView& ptInView, std::function<void()> select);
CCBNodePtr createMaterialItem(const std::string& materialId, const PtInView& ptInView, std::function<void()> select);
// Puts the icon-tap layer on the cell's ItemIcon: a touch that begins and ends on the same entry's
// icon, inside the view, runs that entry.
void attachDetailLayer(const CCBNodePtr& cell, const PtInView& ptInView, std::vector<IconTap> entries);

// Points the foundation's item-id dispatch (Global::itemViews) at these popups; the start-up runs it.
void install();

} // namespace ItemView
