// Kill items: one-use bonuses that sink under a parachute through the battle. The player drags
// three kinds onto a tower or a cell and taps the fourth. ItemBlock holds what every kind shares
// (the fall, the pick-up, the return after a refused drop, the removal); the kinds derive from it
// one level deep and are made only by the kill-item factory.
#pragma once
#include "account/OwnedTower.hpp"
#include "battle/BattlePtrs.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ItemBlock : public std::enable_shared_from_this<ItemBlock> {
public:
    // What an item answers a touch: it holds the touch, it was used by it (nobody holds it), or no.
    enum class Touch { Refused, Taken, Used };
    // The tag of the fall, so a pick-up or a lesson can stop it.
    static constexpr int kFallTag = 555;

    // The row is copied: a DisplayTime of 0 is read as 10 on the copy only.
    explicit ItemBlock(const Global::KillPropCsvRecord& row);
    virtual ~ItemBlock() = default;
    ItemBlock(const ItemBlock&) = delete;
    ItemBlock& operator=(const ItemBlock&) = delete;

    Global::KillPropCsvRecord csvData;
    engine::NodePtr sprite;                      // the root on the head-up display; null once gone
    engine::ArmaturePtr parachute;
    std::optional<float> sizeDiffY;              // half the hanging picture's height
    std::optional<engine::Vec2> touchBeginPos;
    bool bAppearing = false;                     // refusing touches (flying back, click effect)
    engine::NodePtr rangeSprite;

    virtual void onAppear() {}
    // phase "began", "moved", "ended" or "cancelled"; x, y in the head-up display's coordinates.
    virtual Touch onTouch(const std::string& phase, float x, float y);
    // Used on the cell under the finger (none for a tapped item).
    virtual void onUsed(const GridPtr& cell) { (void)cell; }
    virtual void onDestroy();

    // The range circle of a sprite frame of "ui/CastSkill.plist" around the root.
    void createUsedRangeSprite(const std::string& frame, float radius);
    void hideUsedRangeSprite();
    // Flies back to where it was picked up, then falls again from there.
    void returnOrigPoint();
    // The root's box stretched to take the hanging picture in; the factory tests touches in it.
    [[nodiscard]] engine::Rect hitBox() const;
    [[nodiscard]] bool isGone() const { return !sprite; }

protected:
    // The parachute of an effect id under the root, playing its drop-in movement.
    void openParachute(const std::string& effectId);
    // The picture of ModelID on the parachute's bone "Bonusitems".
    void hangPicture();
    // From above the top of the screen at a random x to below its bottom in DisplayTime.
    void startFall();
    [[nodiscard]] bool refusing() const { return bAppearing || !sprite; }
    // The shared pick-up of "began" and follow of "moved".
    Touch pickUp();
    void follow(float x, float y);
    // The touch of a kind dropped on a map cell: pick-up, follow, and at the drop the use on the
    // cell it accepts, else the flight back (a cancelled touch drops it nowhere).
    Touch dragOntoCell(const std::string& phase, float x, float y);
    [[nodiscard]] virtual bool acceptsCell(const GridPtr& cell) const { (void)cell; return false; }
    // The cell under a head-up display point, or none outside the map.
    [[nodiscard]] static GridPtr cellAt(float x, float y);

private:
    void fallFrom(engine::Vec2 from, float seconds);
};
using ItemBlockPtr = std::shared_ptr<ItemBlock>;

// Supply packs: dragged onto a tower they raise it for free ("Level") or protect it ("Protect").
class DragToTowerItem : public ItemBlock {
public:
    explicit DragToTowerItem(const Global::KillPropCsvRecord& row) : ItemBlock(row) {}
    bool bDrag = false;
    // A lesson pins the pack: a drop off a tower puts it back at `pos`.
    bool IsTPos = false;
    engine::Vec2 pos;

    void onAppear() override;
    Touch onTouch(const std::string& phase, float x, float y) override;
    void onUsed(const GridPtr& cell) override;
    void onDestroy() override;

private:
    // The towers a use on `target` reaches (the target, or those within two cells for "Circle").
    [[nodiscard]] std::vector<TowerPtr> reached(const TowerPtr& target, bool belowTopOnly) const;
    void tintUnder(const GridPtr& cell) const;
    void dropped(const GridPtr& cell);
};

// Bombs: dropped on a free road or build cell they go off there at once.
class DragToMonsterItem : public ItemBlock {
public:
    explicit DragToMonsterItem(const Global::KillPropCsvRecord& row) : ItemBlock(row) {}
    void onAppear() override;
    Touch onTouch(const std::string& phase, float x, float y) override;
    void onUsed(const GridPtr& cell) override;
    [[nodiscard]] bool acceptsCell(const GridPtr& cell) const override;
    // The obstacle row of the bomb an item id drops.
    [[nodiscard]] static std::string bombRow(const std::string& itemId);
};

// Paratroopers: a hero chosen when the item appears, standing for free on the build cell it is
// dropped on.
class AddTowerItem : public ItemBlock {
public:
    explicit AddTowerItem(const Global::KillPropCsvRecord& row) : ItemBlock(row) {}
    // The hero type of the last paratrooper: the next one carries another.
    static inline std::optional<int> lastIndex;

    std::string towerID;
    int level = 1;
    OwnedTower::Items equips;
    engine::ArmaturePtr tower;

    void onAppear() override;
    Touch onTouch(const std::string& phase, float x, float y) override;
    void onUsed(const GridPtr& cell) override;
    [[nodiscard]] bool acceptsCell(const GridPtr& cell) const override;
};

// Tapped items: power, protection, fever time or points, or a battle tool for free.
class ClickItem : public ItemBlock {
public:
    explicit ClickItem(const Global::KillPropCsvRecord& row) : ItemBlock(row) {}
    void onAppear() override;
    Touch onTouch(const std::string& phase, float x, float y) override;
    void onUsed(const GridPtr& cell) override;
    // The click effect, then the removal.
    void onDisappear();
    // Beam lengths: the fever beam's LineTime (0.3 when absent) is at least 0.2; the protection
    // beam's has no lower bound.
    [[nodiscard]] static double feverBeamTime(double lineTime);
    [[nodiscard]] static double protectBeamTime(double lineTime);

private:
    void feverBeam(std::function<void()> landed);
    void protectBeam(const TowerPtr& tower);
    [[nodiscard]] engine::Vec2 rootOnWorld() const;
};
