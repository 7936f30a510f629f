// The build menu: the row of hero icons over a tapped build cell. Tapping an affordable icon pays
// and builds a level-1 tower there; the icon then cools down before that hero can be built again.
#pragma once
#include "account/OwnedTower.hpp"
#include "battle/BattlePtrs.hpp"
#include "core/CCBNode.hpp"
#include "engine/Armature.hpp"
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TowerSelect {

// The cooldown and build-limit record of one hero id; icons of the same hero share it.
struct CdRecord {
    double percent = 0;     // cooldown left, 100 down to 0 or below
    double cd = 0;          // the hero's TowerCD, seconds
    int createNum = 0;      // build limit from the tollgate's bonus objective; 0 none
    int curNum = 0;         // builds left under it; below 0 once exceeded
    std::function<void()> upState;  // redraws the icon's limit counter
};

// One hero icon of the row.
class TowerIcon : public engine::LayoutOwner, public std::enable_shared_from_this<TowerIcon> {
public:
    TowerIcon(OwnedTowerPtr hero, int index, bool assist);
    ~TowerIcon() override;
    TowerIcon(const TowerIcon&) = delete;
    TowerIcon& operator=(const TowerIcon&) = delete;

    OwnedTowerPtr hero;
    int index = 0;          // 1-based place in the row
    bool assist = false;
    bool ready = true;      // false while its cooldown runs
    CCBNodePtr ccb;
    engine::ArmaturePtr prompt;
    std::shared_ptr<engine::ProgressTimer> ring;

    const Global::TowerCsvRecord& csv() const { return *hero->csv; }
    engine::NodePtr node() const { return ccb ? ccb->node() : nullptr; }
    engine::NodePtr outlet(const std::string& name) const { return ccb ? ccb->outlet(name) : nullptr; }
    std::shared_ptr<CdRecord> record() const;

    // Loads the icon layout and draws it at its base price.
    void build();
    // The buff-cell prompt: shown when t is the hero's AtkType or above 2 (t 0 without a buff).
    void refreshRoadEffect(int t);
    // The limit counter from the record.
    void drawCounter();
    // The icon's button.
    void clickmage();
    void startCooldown();
    void cooldownTick();

    engine::LayoutCallback resolveCallback(const std::string& name) override;
};
using TowerIconPtr = std::shared_ptr<TowerIcon>;

inline engine::NodePtr mInstance;
inline bool openFlag = false;
inline CCBNodePtr ccb;
inline std::vector<OwnedTowerPtr> towerIDTable;
// Place of the assist hero in towerIDTable, 1-based; 0 without one.
inline int assistIndex = 0;
inline std::vector<TowerIconPtr> towerIcon;
inline std::vector<long long> towerPrice;
inline std::map<std::string, std::shared_ptr<CdRecord>> cdTime;
inline CCBNodePtr chooseEff;
// The pause override: cooldowns run on while the battle is paused (tutorial lessons).
inline bool buildOverride = false;

// Builds the menu for the current team on the head-up display; nothing when it exists.
void create();
// Opens the menu on TouchLayer::clickGrid.
void showTowerSelect();
// True when it was open.
bool hideTowerSelect();
[[nodiscard]] inline bool isOpened() { return openFlag; }
// Battle restart: cooldowns end at their next tick, counters back to their limit, the assist slot
// shown again.
void reset();
// The next wave was called early with `pct` per cent of the current wave skipped.
void clickNextWave(double pct);
void setBuildTower(bool flag);
// Every running build cooldown ends at its next tick (developer panel, lessons).
void endCooldowns();
// The 1-based place of a hero id in the row; 0 when it is not offered.
[[nodiscard]] int getTowerIndex(const std::string& towerId);
// The hero's build limit in the current tollgate; 0 for none.
[[nodiscard]] int buildLimit(const Global::TowerCsvRecord& hero);
// The price factor of the cell: its buff cell's Effect for a type-7 one, else 1.
[[nodiscard]] double priceFactor(const GridPtr& cell);
// The build price of an icon on the cell: the scaled price, 0 on the assist icon.
[[nodiscard]] long long priceOf(const TowerIcon& icon, const GridPtr& cell);
// The module forgets its nodes and records (the scene's exit; tests).
void clear();

}  // namespace TowerSelect
