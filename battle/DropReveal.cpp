// The drop reveal of the result panels: placeholders and boxes in the ten slots, the boxes opening
// together, gold and diamonds flying into their counters, new-hero greetings, the level-up and the
// experience bar's run.
#include "battle/PanelResult.hpp"

#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"
#include "core/Global.hpp"
#include "core/ItemIcons.hpp"
#include "core/UIHelper.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>

namespace PanelResult {
namespace {

// Plays the drops of a battle result into the panel's slots and reports through `done` when the
// reveal is over. normalizeDropList turns the server-style JSON into entries; revealDrops fills
// the slots, schedules the boxes and starts the experience bar, which runs independently of them.
// The last box to finish leads to boxesOpened: a normal battle goes on with the flies, then
// `done`, then the hero popups and the level-up, while other kinds call `done` right there. One
// shared Reveal carries the state through these delayed callbacks, and its box counter decides
// when the next stage starts.
constexpr std::size_t kSlots = 10;
constexpr float kBoxDelay = 1.f;
constexpr float kFinishDelay = 2.f;
constexpr float kBarTick = 0.025f;
// The fly effect is drawn 576 units long, pointing down.
constexpr float kFlyLength = 576.f;

// The folder, the export file and the armature share one name, so a single string locates them.
// Movement 0 starts at once; a caller that wants another one plays it afterwards, as fillSlot does
// for its box.
engine::ArmaturePtr effect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    return armature;
}

void playSound(const char* id)
{
    // An unknown id or a row without a path stays silent.
    if (const auto* row = Global::AudioCsv.find(id); row && !row->Path.empty())
        engine::Audio::getInstance().playEffect(row->Path, false);
}

struct Fly {
    bool diamond = false;
    int slot = 0;  // 1..10
    long long amount = 0;
};

// One reveal in progress; kept alive by the actions and handlers that wait on it.
struct Reveal : std::enable_shared_from_this<Reveal> {
    CCBNodePtr panel;
    Kind kind = Kind::Normal;
    std::vector<DropEntry> list;
    std::function<void()> done;
    // Filled by fillSlot in slot order; the first one also times the end of the reveal.
    std::vector<Fly> flies;
    std::vector<std::string> heroes;
    // Both run parallel to `list`: fillSlot pushes one element to each per entry, even when the
    // panel lacks the slot, so index i means the same drop in all three.
    std::vector<engine::NodePtr> icons, placeholders;
    // Boxes scheduled but not yet finished; whoever brings it to zero calls boxesOpened.
    int boxesRunning = 0;
    bool finished = false;

    void callDone()
    {
        if (auto d = std::move(done)) {
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            // This happens before the call, so a nested callDone finds nothing and `done` runs at
            // most once.
            done = nullptr;
            d();
        }
    }
};
using RevealPtr = std::shared_ptr<Reveal>;

// The index counts from zero while the outlets count from one: i = 0 gives "Drop1".
engine::NodePtr slot(const Reveal& r, std::size_t i) { return r.panel->outlet("Drop" + std::to_string(i + 1)); }

// An icon is drawn at the size of its slot's frame, so the count it carries stays inside that frame.
void fitToSlotFrame(const Reveal& r, std::size_t i, engine::Node& icon)
{
    const auto frame = engine::findNodeByName(r.panel->node(), "slotbg" + std::to_string(i + 1));
    const engine::Size f = frame ? frame->getContentSize() : engine::Size{}, s = icon.getContentSize();
    // The icon is shrunk but never enlarged. An 80x80 frame and a 160x100 icon give min(1,
    // min(0.5, 0.8)) = 0.5, while a 40x40 icon stays at 1. The size checks also prevent a division
    // by zero and leave the scale alone when the frame is missing.
    if (f.width > 0.f && s.width > 0.f && s.height > 0.f)
        icon.setScale(std::min(1.f, std::min(f.width / s.width, f.height / s.height)));
}

// A campaign battle that raised the player's level celebrates it once.
void celebrateLevel(Kind kind)
{
    if (kind == Kind::Normal && PlayerData::mLevel > PlayerData::mLevelCompose)
        Global::upGrugeTowerEffect();
}

// The heroes, one popup after the other, then the level-up.
void greetHeroes(const RevealPtr& r, std::size_t next)
{
    // The popup's callback calls this again with the next index, so two heroes go through 0, 1 and
    // 2, and index 2 falls through to the level-up. When no popup handler is linked, the heroes
    // are skipped and the level-up follows directly.
    if (next < r->heroes.size() && links.showGetTowerEffect) {
        links.showGetTowerEffect(r->heroes[next], [r, next] { greetHeroes(r, next + 1); });
        return;
    }
    celebrateLevel(r->kind);
}

void finish(const RevealPtr& r)
{
    // The first fly's frame event schedules this call and could fire more than once; the flag lets
    // the ending run a single time.
    if (r->finished)
        return;
    r->finished = true;
    r->callDone();
    if (r->kind == Kind::Normal)
        greetHeroes(r, 0);
}

// Stretches a trail between the counter and the slot, and updates the counter when the trail's
// frame event arrives. `total` is the running sum of this currency including this fly, and `first`
// marks the fly that ends the reveal.
void launchFly(const RevealPtr& r, const Fly& fly, long long total, bool first)
{
    const std::string icon = fly.diamond ? "DiamondIcon" : "GoldIcon";
    const std::string label = fly.diamond ? "Diamondnumber" : "goldnumber";
    auto counter = r->panel->outlet(icon);
    auto target = slot(*r, static_cast<std::size_t>(fly.slot - 1));
    auto scene = engine::Director::getInstance().getRunningScene();
    // With a node missing no frame event will come, so the first fly has to finish the reveal here
    // or `done` would never be called. A later fly is simply skipped.
    if (!counter || !target || !scene) {
        if (first)
            finish(r);
        return;
    }
    // Counter and slot sit under different parents, so both anchor points are taken to world space
    // before they are compared.
    const engine::Vec2 from = counter->convertToWorldSpaceAR({});
    const engine::Vec2 to = target->convertToWorldSpaceAR({});
    auto layer = engine::Layer::create();
    scene->addChild(layer, 100000);
    auto trail = effect("eff_ui_Gold_rising");
    trail->setPosition(from);
    // At rotation 0 the trail points down; angles are clockwise.
    const float dx = to.x - from.x, dy = to.y - from.y;
    // Both signs are flipped to measure from straight down. A slot directly below the counter
    // gives atan2(0, positive) = 0 degrees; one directly to its left (dx = -100, dy = 0) gives 90,
    // which is a clockwise quarter turn from down to left.
    trail->setRotation(std::atan2(-dx, -dy) * 180.f / 3.14159265f);
    trail->setScaleX(1.8f);
    // The length is scaled to the distance: 288 units give 288 / 576 = 0.5.
    trail->setScaleY(std::hypot(dx, dy) / kFlyLength);
    layer->addChild(trail);
    target->setVisible(false);
    // The callback is stored in the trail, which the layer owns; a strong pointer to the layer
    // would form a cycle and keep both alive.
    std::weak_ptr<engine::Layer> weakLayer = layer;
    std::weak_ptr<engine::Node> weakCounter = counter;
    const bool diamond = fly.diamond;
    trail->getAnimation().setFrameEventCallFunc(
        [r, weakLayer, weakCounter, label, diamond, total, first](engine::Armature&, const std::string& event, int) {
            if (event != "onEffect")
                return;
            playSound(diamond ? "sound_getdynamic" : "Gold");
            auto layer = weakLayer.lock();
            auto counter = weakCounter.lock();
            if (layer && counter) {
                auto spark = effect("eff_ui_Gold_rising_02");
                spark->setPosition(layer->convertToNodeSpace(counter->convertToWorldSpaceAR({})));
                spark->getAnimation().setMovementEventCallFunc(
                    [weakLayer](engine::Armature&, engine::MovementEventType type, const std::string&) {
                        if (type != engine::MovementEventType::Complete)
                            return;
                        // Once the spark has played, the whole layer goes, and the trail with it.
                        if (auto l = weakLayer.lock())
                            l->runAction(engine::RemoveSelf::create());
                    });
                layer->addChild(spark, 100);
            }
            if (auto text = r->panel->outlet<engine::Label>(label)) {
                // Several flies can hit the same counter in quick succession. Stopping the earlier
                // pop and restoring the scale keeps two scale actions from pulling on one label.
                text->stopAllActions();
                text->setScale(1.f);
                text->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.2f, 1.f)}));
                text->setString("+" + std::to_string(total));
            }
            // The reveal ends two seconds after the first fly's event, whatever the number of
            // flies.
            if (first)
                r->panel->node()->runAction(engine::Sequence::create({
                    engine::DelayTime::create(kFinishDelay),
                    engine::CallFunc::create([r] { finish(r); }),
                }));
        });
}

void startFlies(const RevealPtr& r)
{
    // Drops that pay neither gold nor diamonds launch nothing, so the reveal ends immediately.
    if (r->flies.empty()) {
        finish(r);
        return;
    }
    long long gold = 0, diamonds = 0;
    for (std::size_t i = 0; i < r->flies.size(); ++i) {
        const Fly& fly = r->flies[i];
        // Each currency keeps its own running total. Gold 100, diamonds 5 and gold 50 launch with
        // 100, 5 and 150, so the gold counter reads "+100" and then "+150".
        long long& total = fly.diamond ? diamonds : gold;
        total += fly.amount;
        launchFly(r, fly, total, i == 0);
    }
}

// Flies are collected for other kinds too, but just the normal kind launches them.
void boxesOpened(const RevealPtr& r)
{
    if (r->kind == Kind::Normal)
        startFlies(r);
    else
        r->callDone();
}

void openBox(const RevealPtr& r, std::size_t i)
{
    auto target = slot(*r, i);
    if (!target) {
        // A box without a slot still has to be counted off, otherwise the counter never reaches
        // zero and the reveal hangs.
        if (--r->boxesRunning == 0)
            boxesOpened(r);
        return;
    }
    auto chest = effect("eFF_ui_chest");
    chest->setScale(2.f);
    // Slot children stack as placeholder 999, icon 1000, chest 1001, so the chest covers the swap
    // behind it.
    target->addChild(chest, 1001);
    playSound("GameChest");
    std::weak_ptr<engine::Node> weakPlaceholder = r->placeholders[i];
    std::weak_ptr<engine::Node> weakIcon = r->icons[i];
    // The chest's own frame events time the swap: the placeholder starts fading at the first one,
    // and at the second the icon appears and whatever is left of the placeholder is hidden.
    chest->getAnimation().setFrameEventCallFunc([weakPlaceholder, weakIcon](engine::Armature&, const std::string& event, int) {
        auto placeholder = weakPlaceholder.lock();
        if (event == "onItem1FadeOut" && placeholder)
            placeholder->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
        if (event == "onItem2FadeIn") {
            if (auto icon = weakIcon.lock())
                icon->setVisible(true);
            if (placeholder)
                placeholder->setVisible(false);
        }
    });
    chest->getAnimation().setMovementEventCallFunc([r](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        a.runAction(engine::RemoveSelf::create());
        // The reveal ends with the last box that opens: entries shown at once open none.
        if (--r->boxesRunning == 0)
            boxesOpened(r);
    });
}

// The placeholder and the hidden icon of one entry; the counter flies it pays.
void fillSlot(const RevealPtr& r, std::size_t i)
{
    const DropEntry& entry = r->list[i];
    engine::NodePtr placeholder, icon;
    // The bonus table is asked first. When it knows the id, the amount comes from its row and the
    // entry's own count is not used. Type 2 pays diamonds, type 4 gives an item without a fly, and
    // other types pay gold.
    if (const auto* bonus = Global::BonusCsv.find(entry.drop_id)) {
        placeholder = engine::Sprite::createWithSpriteFrameName(bonus->picture);
        if (bonus->Bonustype == 2) {
            icon = Global::showDiamondIcon(bonus->Bonuscount);
            // Fly slots count from one, so the index is raised here and lowered again in
            // launchFly.
            r->flies.push_back({true, static_cast<int>(i + 1), bonus->Bonuscount});
        } else if (bonus->Bonustype == 4) {
            icon = Global::showItemIcon(bonus->BonusToolID, bonus->Bonuscount);
        } else {
            icon = Global::showGoldIcon(bonus->Bonuscount);
            r->flies.push_back({false, static_cast<int>(i + 1), bonus->Bonuscount});
        }
    } else {
        if (const auto* drop = Global::TollgateDrop.find(entry.drop_id)) {
            auto box = effect("eff_box_prompt");
            static const char* const kByStar[] = {"Play", "Play", "Play_luse", "Play_lanse", "Play_zise", "Play_Chengse"};
            // The range check guards the array: Star 3 picks "Play_lanse", while 0, 1, 6 or a
            // negative value falls back to "Play" without an out-of-range read.
            box->getAnimation().play(drop->Star >= 2 && drop->Star <= 5 ? kByStar[drop->Star] : "Play");
            box->setScale(1.25f);
            placeholder = box;
        } else if (entry.drop_id == "Diamonds") {
            r->flies.push_back({true, static_cast<int>(i + 1), entry.count});
            placeholder = engine::Sprite::createWithSpriteFrameName("shopIconDiamond_N.png");
        } else if (entry.drop_id == "gold") {
            r->flies.push_back({false, static_cast<int>(i + 1), entry.count});
            placeholder = engine::Sprite::createWithSpriteFrameName("shopIconGold_L.png");
        } else {
            placeholder = engine::Sprite::createWithSpriteFrameName("gameBox.png");
        }
        icon = Global::showItemIcon(entry.drop_id, entry.count);
    }
    if (!icon) {
        // An id no icon exists for still takes its slot, so the reveal and its presses line up.
        engine::logError("PanelResult: no icon for the drop " + entry.drop_id);
        icon = engine::Sprite::createWithSpriteFrameName("gameBox.png");
    }
    fitToSlotFrame(*r, i, *icon);
    // Stored before the slot lookup, so a panel without this slot does not shift the indices of
    // later entries.
    r->placeholders.push_back(placeholder);
    r->icons.push_back(icon);
    if (auto target = slot(*r, i)) {
        target->addChild(placeholder, 999);
        target->addChild(icon, 1000);
    }
    // It stays hidden until the chest's frame event shows it, or revealDrops does so for an entry
    // without a box.
    icon->setVisible(false);
}

// The experience bar: from the share before the gain, level by level, to the share now.
struct ExpRun : std::enable_shared_from_this<ExpRun> {
    std::shared_ptr<engine::ProgressTimer> bar;
    std::shared_ptr<engine::Label> level;
    // Level-ups the bar still has to pass through. It is subtracted from the present level for
    // display: at level 12 with 2 to go the label reads 10, then 11, then 12.
    int levels = 0;
    float counter = 0;
    long long gain = 0;

    void showLevel()
    {
        if (level)
            level->setString(std::to_string(PlayerData::mLevel - levels));
    }
    void tick(const engine::NodePtr& owner)
    {
        if (bar)
            bar->setPercentage(counter);
        // Two percent per step. From 90 with one level to gain and 4 percent now, the bar shows 90
        // to 98, wraps to 0 as `levels` drops to 0, shows 0 and 2, and stops at exactly 4.
        counter += 2.f;
        if (counter >= 100.f) {
            counter = 0.f;
            --levels;
            showLevel();
        }
        // The level condition matters while levels remain: 90 is already above 4, yet the bar must
        // fill up and wrap first.
        if (counter >= PlayerData::mExpPercent && levels <= 0) {
            // The bar ends on the player's experience, also when it has just wrapped to a new level.
            if (bar)
                bar->setPercentage(static_cast<float>(PlayerData::mExpPercent));
            // Stopping by tag leaves the other actions on the panel's node, such as the box
            // delays, untouched.
            owner->stopActionByTag(kTag);
        }
    }
    static constexpr int kTag = 0x45787052;
};

// Depth-first search that tests the node itself before its children and returns the first progress
// timer, or null when there is none.
std::shared_ptr<engine::ProgressTimer> findBar(const engine::NodePtr& node)
{
    if (!node)
        return nullptr;
    if (auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(node))
        return bar;
    for (const auto& child : node->getChildren())
        if (auto bar = findBar(child))
            return bar;
    return nullptr;
}

void runExperience(const CCBNodePtr& panel)
{
    // The effect node is required: without it neither the bar nor the level label is touched.
    auto effectNode = panel->outlet("ExpAddEffectNode");
    if (!effectNode)
        return;
    const auto* row = TollgateData::getCurrentCsv();
    auto run = std::make_shared<ExpRun>();
    run->gain = row ? row->RoleExp : 0;
    run->bar = findBar(panel->outlet("BarNode1"));
    run->level = panel->outlet<engine::Label>("level");
    // The account already includes the gain, so this works backwards to the levels climbed and the
    // percentage held before it. The bar shows that older state while the glow plays.
    const PlayerData::ExpGain before = PlayerData::calcPlayerExpByLevelUp(run->gain);
    run->levels = before.levels;
    run->showLevel();
    if (run->bar)
        run->bar->setPercentage(static_cast<float>(before.percent));
    effectNode->removeAllChildren();
    auto glow = effect("eff_ui_experience_progress");
    glow->setPosition(0.f, 4.f * Global::scaleFactor);
    effectNode->addChild(glow);
    std::weak_ptr<engine::Node> weakOwner = panel->node();
    auto barRun = [run, weakOwner] {
        auto owner = weakOwner.lock();
        if (!owner)
            return;
        // Calculated afresh when the run begins, after the glow, so the start values match the
        // player's data at that moment.
        const PlayerData::ExpGain again = PlayerData::calcPlayerExpByLevelUp(run->gain);
        run->levels = again.levels;
        run->counter = static_cast<float>(again.percent);
        run->showLevel();
        std::weak_ptr<engine::Node> weak = owner;
        auto repeat = engine::RepeatForever::create(engine::Sequence::create({
            engine::CallFunc::create([run, weak] {
                if (auto o = weak.lock())
                    run->tick(o);
            }),
            engine::DelayTime::create(kBarTick),
        }));
        repeat->setTag(ExpRun::kTag);
        owner->runAction(repeat);
    };
    // Without the glow's art the bar runs at once.
    if (glow->getAnimation().getMovementCount() == 0) {
        Global::reportMissingFrameEvent("eff_ui_experience_progress's end");
        glow->removeFromParent();
        barRun();
        return;
    }
    glow->getAnimation().setMovementEventCallFunc(
        [barRun](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.runAction(engine::RemoveSelf::create());
            barRun();
        });
}

}  // namespace

std::vector<DropEntry> normalizeDropList(const engine::Json& list)
{
    std::vector<DropEntry> out;
    if (!list.is_array())
        return out;
    for (const auto& item : list) {
        // A malformed entry is logged and skipped, and the rest of the list is still used. A
        // result that is not an array gives an empty list.
        if (!item.is_object() || !item.contains("drop_id") || !item["drop_id"].is_string()) {
            engine::logError("PanelResult: a drop_list entry without a drop_id: " + item.dump());
            continue;
        }
        DropEntry entry;
        entry.drop_id = item["drop_id"].get<std::string>();
        if (item.contains("count") && item["count"].is_number())
            entry.count = item["count"].get<long long>();
        if (item.contains("type") && item["type"].is_number_integer())
            entry.type = item["type"].get<int>();
        if (item.contains("effect") && item["effect"].is_number_integer())
            entry.effect = item["effect"].get<int>();
        // The type overrides the id that was sent, yielding the exact spellings that fillSlot
        // compares with. The entry still needs a drop_id string to get this far.
        if (entry.type == 3)
            entry.drop_id = "gold";
        else if (entry.type == 10)
            entry.drop_id = "Diamonds";
        out.push_back(std::move(entry));
    }
    return out;
}

void revealDrops(const CCBNodePtr& panel, std::vector<DropEntry> list, Kind kind, std::function<void()> done)
{
    if (!panel) {
        if (done)
            done();
        return;
    }
    // The panel has ten slots; entries beyond the tenth are dropped, also from the flies and hero
    // popups.
    if (list.size() > kSlots)
        list.resize(kSlots);
    if (list.empty()) {
        // Nothing to open, but the experience still shows and a level gained is still celebrated.
        if (done)
            done();
        runExperience(panel);
        celebrateLevel(kind);
        return;
    }
    auto r = std::make_shared<Reveal>();
    r->panel = panel;
    r->kind = kind;
    r->list = std::move(list);
    r->done = std::move(done);
    // A drop whose id is in the tower table is a hero and is queued for a popup, in list order.
    for (const DropEntry& entry : r->list)
        if (Global::TowerCsv.find(entry.drop_id))
            r->heroes.push_back(entry.drop_id);
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/Nshop.plist", "ui/CommonIcon.plist", "ui/target.plist"})
        cache.addSpriteFramesWithFile(sheet);
    for (std::size_t i = 0; i < r->list.size(); ++i)
        fillSlot(r, i);
    for (std::size_t i = 0; i < r->list.size(); ++i) {
        if (r->list[i].effect == 0) {
            r->icons[i]->setVisible(true);
            continue;
        }
        // The counter is complete before the first box can open, because each one waits behind its
        // delay. Effects 1, 0, 1 give a count of 2, and the second entry's icon shows at once.
        ++r->boxesRunning;
        panel->node()->runAction(engine::Sequence::create({
            engine::DelayTime::create(kBoxDelay),
            engine::CallFunc::create([r, i] { openBox(r, i); }),
        }));
    }
    runExperience(panel);
    // With no box to count down, the next stage has to be started from here.
    if (r->boxesRunning == 0)
        boxesOpened(r);
}

}  // namespace PanelResult
