// The build menu: its row of hero icons, prices, cooldowns and build limits.
#include "Tower/TowerSelect.hpp"

#include "Tower/TowerMenuNodes.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/Grid.hpp"
#include "battle/RoadGrid.hpp"
#include "battle/TouchLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "Monster/MonsterWave.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace TowerSelect {
namespace {

// Shows a row of hero icons beside the tapped build cell, takes gold for the chosen one, places
// its tower and makes that icon wait before it can be used again. create builds the icons and
// their records, showTowerSelect places and prices the row, and a tap runs clickmage, which pays,
// builds, hides the row and starts the cooldown. The tapped cell is read from
// TouchLayer::clickGrid at each step and not kept here. Icons find their record in cdTime by hero
// id. reset, endCooldowns and clickNextWave only alter a record's percent; the icon becomes ready
// again in its own next cooldownTick.
const char* const kFocusSound = "music/Game_S_Focus.mp3";
const char* const kQuitSound = "music/Game_S_Quit.mp3";
const char* const kCdRefresh = "eff_CD_Refresh";
const char* const kCdRefreshFile = "Eff/UI/eff_CD_Refresh/eff_CD_Refresh.ExportJson";
const char* const kBackgrounds[] = {"T01", "T02", "T03", "T04", "T05"};
// A cell's mark on the battle HUD carries this base plus the cell's ID as its tag, so cell 7 has
// tag 137; showTowerSelect removes it by that sum.
constexpr int kMarkTagBase = 130;
// The key is the same for all icons. The scheduler tells their timers apart by the target passed
// with it, the icon's address, so both must match when unscheduling.
const std::string kCooldownKey = "TowerSelect.cooldown";

using TowerMenu::setText;
using TowerMenu::show;

// A one-shot armature that removes itself when its movement completes.
engine::ArmaturePtr oneShot(const std::string& file, const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    auto a = engine::Armature::create(name);
    a->getAnimation().setMovementEventCallFunc([](engine::Armature& self, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        // Leaving the parent may release the last other reference while this callback is still
        // running on the armature, so it is held until the return.
        auto keep = self.shared_from_this();
        if (self.getParent())
            self.removeFromParent();
    });
    a->getAnimation().playWithIndex(0);
    return a;
}

GridPtr tappedCell() { return TouchLayer::clickGrid; }

long long gold() { return GameBattleMain::getGold(); }

}  // namespace

// --- icon -----------------------------------------------------------------------------------------

TowerIcon::TowerIcon(OwnedTowerPtr h, int i, bool a) : hero(std::move(h)), index(i), assist(a) {}

// The timer and the ring's exit callback both know the icon by its bare address. The ring may
// outlive the icon in the node tree, and its callback would then cancel by an address that a newer
// icon could have taken over.
TowerIcon::~TowerIcon()
{
    engine::Director::getInstance().getScheduler().unschedule(kCooldownKey, this);
    if (ring)
        ring->setOnExitCallback(nullptr);
}

// Looks up without inserting, so an unknown hero gives null instead of an empty record. Callers
// must test the result, since clear and create empty cdTime while an icon may still be held
// elsewhere.
std::shared_ptr<CdRecord> TowerIcon::record() const
{
    auto it = cdTime.find(hero->towerID);
    return it == cdTime.end() ? nullptr : it->second;
}

// The layout asks for callbacks by name while build loads it. The callback holds the icon weakly,
// so a button that outlives its icon does nothing.
engine::LayoutCallback TowerIcon::resolveCallback(const std::string& name)
{
    if (name != "clickmage")
        return {};
    std::weak_ptr<TowerIcon> weak = weak_from_this();
    return [weak](engine::Node*, int) {
        if (auto self = weak.lock())
            self->clickmage();
    };
}

// Must run after the icon is owned by a shared_ptr, because the callbacks made here use
// weak_from_this, which is empty inside the constructor. The record must already be in cdTime too,
// or the counter gets no redraw hook.
void TowerIcon::build()
{
    ccb = CCBNode::create(CCBResource::UI::Tower, this);
    const auto& row = csv();
    for (const char* name : {"TipBG", "TipNumberZero", "TipNumber", "Mask", "FootPrint"})
        show(outlet(name), false);
    for (const char* name : {"PriceBG", "Price1", "Price2"})
        show(outlet(name), true);
    const std::string price = std::to_string(row.NormalPrice);
    // Both labels carry the same text because refreshPrices later shows one or the other,
    // depending on whether the gold suffices.
    setText(outlet("Price1"), price);
    setText(outlet("Price2"), price);
    engine::NodePtr background;
    for (const char* name : kBackgrounds) {
        // When BackColor matches none of the names, all backgrounds stay hidden and the hero is
        // clipped to the default 84 by 84 box below.
        const bool mine = row.BackColor == name;
        show(outlet(name), mine);
        if (mine)
            background = outlet(name);
    }
    // The attack-kind badge carries the buff-cell prompt.
    const bool physical = row.AtkType == 1;
    show(outlet("PhysicalType"), physical);
    show(outlet("MageType"), !physical);
    const std::string promptName = physical ? "eff_ui_Placeality_Prompt" : "eff_ui_Placeality_Prompt02";
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + promptName + "/" + promptName + ".ExportJson");
    prompt = engine::Armature::create(promptName);
    prompt->getAnimation().playWithIndex(0);
    prompt->setVisible(false);
    if (auto badge = outlet(physical ? "PhysicalType" : "MageType")) {
        const auto size = badge->getContentSize();
        prompt->setPosition(size.width / 2, size.height / 2);
        badge->addChild(prompt, 1);
    }
    // The hero, dressed in all three slots, clipped by its background's box.
    if (auto place = outlet("TowerIcon")) {
        engine::Size box{84, 84};
        if (background)
            box = background->getContentSize();
        auto stencil = engine::LayerColor::create({{255, 255, 255}, 255}, box.width, box.height);
        // The layer is drawn from its corner, so it is shifted back by half its size to centre it
        // on the outlet: an 84 wide box then spans -42 to 42.
        stencil->setPosition(-box.width / 2, -box.height / 2);
        auto clip = engine::ClippingNode::create(stencil);
        clip->addChild(hero->createArmature(3), 0);
        place->addChild(clip, 0);
    }
    if (auto rec = record()) {
        std::weak_ptr<TowerIcon> weak = weak_from_this();
        // The record lives in cdTime apart from the icon, so the hook holds the icon weakly and
        // does nothing once it is gone.
        rec->upState = [weak] {
            if (auto self = weak.lock())
                self->drawCounter();
        };
    }
    drawCounter();
}

// With AtkType 1, a buff of type 1 shows the prompt and type 2 does not, while type 7 shows it for
// either kind of attack.
void TowerIcon::refreshRoadEffect(int t)
{
    if (prompt)
        prompt->setVisible(t == csv().AtkType || t > 2);
}

// With a limit of 2 the icon shows 2, then 1 after a build, then the Tipgantanhao sign at 0, and
// Tipposui from the third build on. The count only informs: clickmage does not refuse a build over
// the limit.
void TowerIcon::drawCounter()
{
    auto rec = record();
    for (const char* name : {"TipBG", "TipNumberZero", "Tipgantanhao", "Tipposui"})
        show(outlet(name), false);
    // clickmage lowers curNum even for heroes without a limit, so createNum must be tested here,
    // or their negative count would show as an exceeded limit.
    if (!rec || rec->createNum == 0)
        return;
    if (rec->curNum > 0) {
        show(outlet("TipBG"), true);
        show(outlet("TipNumberZero"), true);
        setText(outlet("TipNumberZero"), std::to_string(rec->curNum));
    } else if (rec->curNum == 0) {
        show(outlet("TipBG"), true);
        show(outlet("Tipgantanhao"), true);
    } else {
        show(outlet("Tipposui"), true);
    }
}

// All refusals come before the gold is touched, so a tap that builds nothing costs nothing. A tap
// during the cooldown is ignored without a hint.
void TowerIcon::clickmage()
{
    if (!ready)
        return;
    auto cell = tappedCell();
    const long long price = priceOf(*this, cell);
    const long long have = gold();
    // The gold test precedes the cell test, so the hint also plays when no cell is selected; the
    // price is then taken at factor 1.
    if (have < price) {
        if (auto place = outlet("Disable")) {
            auto flash = CCBNode::create(CCBResource::Effect::BUYTOWERDISABLE);
            setOutletCaptions(flash, {{"word", "HintUiBattle_2"}});
            place->addChild(flash->node(), 1);
            // The finished animation removes its node through a weak reference, so the stored
            // callback does not keep the node alive.
            std::weak_ptr<engine::Node> weak = flash->node();
            flash->playAnimation("Default Timeline", [weak] {
                if (auto n = weak.lock(); n && n->getParent())
                    n->removeFromParent();
            });
        }
        return;
    }
    if (!cell)
        return;
    GameBattleMain::setGold(have - price);
    GameData::addJellyConsume(price);
    // The assist builds its own record, never the player's hero of the same id.
    TowerMng::createTower(hero->towerID, {}, cell, 1, false, assist ? hero : nullptr);
    // The steps below still use this icon, so it holds itself in case closing the menu releases
    // other references to it.
    auto keep = shared_from_this();
    hideTowerSelect();
    Mission::judgeTowerUseComplete(csv().Prototype);
    Bonus::judgeTowerUseComplete(csv().Prototype);
    if (auto rec = record()) {
        // Counted before the redraw, so the counter shows the builds left after this one.
        rec->curNum -= 1;
        if (rec->upState)
            rec->upState();
    }
    startCooldown();
    // create appends the assist hero last, so its slot number equals the number of icons: with
    // four own heroes it is TowerBuild5. The namespace must be spelled out, as the icon's own ccb
    // hides the row's. reset shows the slot again.
    if (assist && ccb && TowerSelect::ccb)
        show(TowerSelect::ccb->outlet("TowerBuild" + std::to_string(towerIcon.size())), false);
}

void TowerIcon::startCooldown()
{
    ready = false;
    if (auto rec = record())
        rec->percent = 100;
    // The old ring goes before the new timer is scheduled, because its exit callback unschedules
    // the same key and would otherwise stop the new cooldown.
    if (ring && ring->getParent())
        ring->removeFromParent();
    ring = TowerMenu::createRing({84, 84}, 1.2f);
    if (auto place = outlet("TowerIcon"))
        place->addChild(ring, 100);
    // The timer runs on the engine's scheduler, not on the ring, so the battle's pause of the
    // display does not hold it: the tick itself asks for the pause. The ring's exit stops it.
    auto& scheduler = engine::Director::getInstance().getScheduler();
    scheduler.unschedule(kCooldownKey, this);
    std::weak_ptr<TowerIcon> weak = weak_from_this();
    scheduler.schedule([weak](float) {
        if (auto self = weak.lock())
            self->cooldownTick();
    }, this, 0.1f, engine::Scheduler::kRepeatForever, 0.f, kCooldownKey);
    // The address serves only as the scheduler's target and is never dereferenced, so the callback
    // needs no hold on the icon.
    const void* self = this;
    ring->setOnExitCallback([self] { engine::Director::getInstance().getScheduler().unschedule(kCooldownKey, self); });
}

// Tests for the end before subtracting, so the ring is drawn at 0 for one tick and the icon
// becomes ready on the next. That is also how a percent set to 0 from outside takes effect.
void TowerIcon::cooldownTick()
{
    if (GameScene::isPause() && !buildOverride)
        return;
    auto rec = record();
    // A missing record counts as finished, since otherwise the icon would stay locked with nothing
    // left to count down.
    if (!rec || rec->percent <= 0) {
        ready = true;
        engine::Director::getInstance().getScheduler().unschedule(kCooldownKey, this);
        if (ring) {
            auto gone = ring;
            ring.reset();
            // The timer is already cancelled, so the exit callback is dropped before the ring is
            // removed.
            gone->setOnExitCallback(nullptr);
            if (gone->getParent())
                gone->removeFromParent();
        }
        if (auto place = outlet("MageIcon"))
            place->addChild(oneShot(kCdRefreshFile, kCdRefresh), 1);
        return;
    }
    // The tick is a tenth of a second and the whole is 100, so each takes 100 * 0.1 / cd. A
    // cooldown of 8 seconds loses 1.25 a tick and reaches 0 after 80 ticks.
    rec->percent -= 10.0 / rec->cd;
    // The last step or an early wave can push percent below 0, so the ring's value is held at 0.
    if (ring)
        ring->setPercentage(static_cast<float>(std::max(rec->percent, 0.0)));
}

// --- menu -----------------------------------------------------------------------------------------

int buildLimit(const Global::TowerCsvRecord& hero)
{
    const auto* row = TollgateData::getCurrentCsv();
    if (!row)
        return 0;
    const std::pair<const std::string*, const std::string*> bonuses[] = {
        {&row->Bonuses1Prop1, &row->Bonuses1Prop2},
        {&row->Bonuses2Prop1, &row->Bonuses2Prop2},
        {&row->Bonuses3Prop1, &row->Bonuses3Prop2},
    };
    for (const auto& [heroId, count] : bonuses) {
        if (heroId->empty())
            continue;
        const auto* limited = Global::TowerCsv.find(*heroId);
        // The bonus names a hero row by key, but the comparison is between that row's ID and the
        // Prototype, so rows sharing the Prototype share the limit. The first matching bonus wins,
        // and a count that is not a number reads as 0, meaning no limit.
        if (limited && limited->ID == hero.Prototype)
            return std::atoi(count->c_str());
    }
    return 0;
}

double priceFactor(const GridPtr& cell)
{
    auto buff = cell ? cell->getRoadGrid() : nullptr;
    return buff && buff->getType() == 7 ? buff->getEffect() : 1.0;
}

long long priceOf(const TowerIcon& icon, const GridPtr& cell)
{
    if (icon.assist)
        return 0;
    // Fractions round up, so 105 at factor 0.75 costs 79. The small subtraction absorbs
    // floating-point excess: 100 * 1.1 comes out just above 110 and would otherwise be charged as
    // 111.
    return static_cast<long long>(std::ceil(icon.csv().NormalPrice * priceFactor(cell) - 1e-9));
}

namespace {

// Lists the icons' nodes with their base prices from towerPrice, not scaled by a buff cell. create
// hands this function to Global::battleLink, so the list is made afresh at each call.
std::vector<Global::PriceIcon> priceIcons()
{
    std::vector<Global::PriceIcon> out;
    for (size_t i = 0; i < towerIcon.size(); ++i) {
        const auto& icon = towerIcon[i];
        out.push_back({icon->node(), i < towerPrice.size() ? towerPrice[i] : 0, icon->outlet("Price1"),
                       icon->outlet("Price2"), icon->outlet("Mask")});
    }
    return out;
}

void refreshPrices(const GridPtr& cell)
{
    auto buff = cell ? cell->getRoadGrid() : nullptr;
    const int t = buff ? buff->getType() : 0;
    const long long have = gold();
    for (const auto& icon : towerIcon) {
        // Uses the same rounding as priceOf and must stay in step with it, or the label would
        // differ from the gold taken.
        const long long price = static_cast<long long>(std::ceil(icon->csv().NormalPrice * priceFactor(cell) - 1e-9));
        const std::string text = icon->assist ? "0" : std::to_string(price);
        setText(icon->outlet("Price1"), text);
        setText(icon->outlet("Price2"), text);
        // Its look follows the computed price, the assist's too.
        const bool affordable = price <= have;
        show(icon->outlet("Price1"), affordable);
        show(icon->outlet("Price2"), !affordable);
        // The mask dims what the purse cannot pay for, as the gold-gain refresh lifts it.
        show(icon->outlet("Mask"), !affordable);
        icon->refreshRoadEffect(t);
    }
}

}  // namespace

// Does nothing while a menu exists; clear or the root's exit must come first. The order matters:
// the team table gives the layout its slot count, records come before icons, and each icon is
// built before its node is attached.
void create()
{
    if (mInstance)
        return;
    cdTime.clear();
    towerIcon.clear();
    towerPrice.clear();
    towerIDTable.clear();
    assistIndex = 0;
    openFlag = false;
    auto root = engine::Node::create();
    mInstance = root;
    std::weak_ptr<engine::Node> weakRoot = root;
    root->setOnExitCallback([weakRoot] {
        // A root that has been replaced must not wipe the records of the menu that followed it.
        // The capture is weak because a node holding itself through its own callback would never
        // be freed.
        if (mInstance != weakRoot.lock())
            return;
        for (auto& [id, rec] : cdTime) {
            rec->percent = 0;
            rec->curNum = rec->createNum;
            // The hooks are cut so that later changes to the records no longer redraw icons of a
            // closed scene.
            rec->upState = nullptr;
        }
        mInstance.reset();
    });

    for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
        if (hero && hero->csv)
            towerIDTable.push_back(hero);
    if (PlayerData::mAssistPlayer && PlayerData::mAssistPlayer->tower && PlayerData::mAssistPlayer->tower->csv) {
        towerIDTable.push_back(PlayerData::mAssistPlayer->tower);
        assistIndex = static_cast<int>(towerIDTable.size());
    }
    // The number picks the layout file, from towerbuild_1 to towerbuild_6. An empty team still
    // loads the first one, with no icons in it.
    const size_t n = std::clamp<size_t>(towerIDTable.size(), 1, 6);
    if (towerIDTable.size() > 6)
        towerIDTable.resize(6);
    ccb = CCBNode::create("ccbUI/towerbuild_" + std::to_string(n) + ".ccbi");
    // showTowerSelect puts the root one grid height below the cell, so this offset leaves the row
    // one grid height plus 20 above it.
    ccb->node()->setPosition(0, 2 * Global::gridHeight + 20);
    root->addChild(ccb->node(), 0);
    for (size_t i = 0; i < towerIDTable.size(); ++i) {
        const auto& hero = towerIDTable[i];
        towerPrice.push_back(hero->csv->NormalPrice);
        auto rec = std::make_shared<CdRecord>();
        rec->cd = hero->csv->TowerCD;
        rec->createNum = buildLimit(*hero->csv);
        rec->curNum = rec->createNum;
        cdTime[hero->towerID] = rec;
        auto icon = std::make_shared<TowerIcon>(hero, static_cast<int>(i + 1), static_cast<int>(i + 1) == assistIndex);
        towerIcon.push_back(icon);
    }
    // Records first: icons of one hero share the last one made.
    for (const auto& icon : towerIcon) {
        // The icon's node comes from the layout that build loads, so it is null before this call.
        icon->build();
        if (auto slot = ccb->outlet("TowerBuild" + std::to_string(icon->index)))
            slot->addChild(icon->node(), 0);
    }

    TowerMenu::park(root);
    chooseEff = CCBNode::create(CCBResource::Effect::CHOOSE);
    chooseEff->node()->setPosition(Global::initPoint);
    chooseEff->node()->setVisible(false);
    if (GameBattleMain::mInstance) {
        GameBattleMain::mInstance->addChild(root, -1);
        GameBattleMain::mInstance->addChild(chooseEff->node(), -1);
    }
    Global::battleLink.buildMenuIcons = priceIcons;
    MonsterWave::links.towerCooldownCut = clickNextWave;
}

void showTowerSelect()
{
    auto cell = tappedCell();
    if (!mInstance || !cell)
        return;
    if (auto hud = GameBattleMain::mInstance; hud && hud->getChildByTag(kMarkTagBase + cell->getID()))
        hud->removeChildByTag(kMarkTagBase + cell->getID());
    engine::Audio::getInstance().playEffect(kFocusSound, false);
    float x = cell->positionX + Global::diffX;
    float y = cell->positionY + Global::diffY;
    if (chooseEff) {
        chooseEff->node()->setPosition(x, y);
        chooseEff->node()->setVisible(true);
        chooseEff->playAnimation("Default Timeline");
    }
    // The row's frame reaches past its slots: the whole frame is what must stay inside.
    engine::Size frame = ccb ? ccb->node()->getContentSize() : engine::Size{};
    if (ccb)
        for (const auto& part : ccb->node()->getChildren())
            if (part->isVisible()) {
                // The frame grows to the largest visible child's size; hidden children do not
                // count.
                frame.width = std::max(frame.width, part->getBoundingBox().size.width);
                frame.height = std::max(frame.height, part->getBoundingBox().size.height);
            }
    const float w = ccb ? frame.width * ccb->node()->getScaleX() : 0.f;
    const float width = Global::winSize.width;
    // Keeps the row on screen by moving its centre. On a 640 wide screen a 400 wide row centred at
    // 500 would end at 700 and moves to 440; one centred at 100 would start at -100 and moves to
    // 200.
    if (x + w / 2 >= width - 1) {
        x = width - w / 2;
        const auto lastSlot = ccb ? ccb->outlet("TowerBuild" + std::to_string(towerIcon.size())) : nullptr;
        if (towerIcon.size() > 5 && lastSlot && lastSlot->isVisible())
            x -= 80 * Global::scaleFactor;
    } else if (x - w / 2 < 0) {
        x = w / 2;
    }
    // Above a cell of the top rows the row would leave the screen: it opens below instead.
    const float top = y + Global::gridHeight + 20 + frame.height * (ccb ? ccb->node()->getScaleY() : 1.f) / 2;
    // Two grid heights down turn the row's offset from one above the cell, plus 20, into one below
    // it, plus 20. Cells with gridY 11 take this path whatever the height.
    if (cell->gridY == 11 || top > Global::winSize.height)
        y -= 2 * Global::gridHeight;
    mInstance->setPosition(x, y - Global::gridHeight);
    mInstance->setVisible(true);
    // Gold and the cell's buff may have changed since the last opening, so prices are worked out
    // each time.
    refreshPrices(cell);
    openFlag = true;
}

// Returns false before the sound when the menu is already closed, so it can be called without
// checking first.
bool hideTowerSelect()
{
    if (!mInstance || !mInstance->isVisible())
        return false;
    engine::Audio::getInstance().playEffect(kQuitSound, false);
    if (chooseEff)
        chooseEff->node()->setVisible(false);
    TowerMenu::park(mInstance);
    openFlag = false;
    return true;
}

// The cooldown is not ended here directly: each waiting icon still needs one tick to drop its ring
// and become ready.
void reset()
{
    for (auto& [id, rec] : cdTime) {
        rec->percent = 0;
        rec->curNum = rec->createNum;
        if (rec->upState)
            rec->upState();
    }
    if (ccb && !towerIcon.empty())
        show(ccb->outlet("TowerBuild" + std::to_string(towerIcon.size())), true);
}

void clickNextWave(double pct)
{
    const double s = Formula::getNextWaveTowerCD(pct);
    // The seconds gained become a share of each hero's own cooldown: 4 seconds off a cooldown of
    // 20 takes 20 points. Records with no cooldown are skipped, as the division needs a positive
    // cd.
    for (auto& [id, rec] : cdTime)
        if (rec->cd > 0)
            rec->percent -= s * 100 / rec->cd;
}

void setBuildTower(bool flag) { buildOverride = flag; }

void endCooldowns()
{
    for (auto& [id, rec] : cdTime)
        rec->percent = 0;
}

// The first match wins, so when the assist is the same hero as one of the player's, the player's
// place is returned.
int getTowerIndex(const std::string& towerId)
{
    for (size_t i = 0; i < towerIDTable.size(); ++i)
        if (towerIDTable[i]->towerID == towerId)
            return static_cast<int>(i + 1);
    return 0;
}

void clear()
{
    // The root leaves the tree first, while the records its exit callback walks through still
    // exist. Dropping the icons afterwards lets their destructors cancel running timers.
    if (mInstance && mInstance->getParent())
        mInstance->removeFromParent();
    mInstance.reset();
    ccb.reset();
    chooseEff.reset();
    towerIcon.clear();
    towerPrice.clear();
    towerIDTable.clear();
    cdTime.clear();
    assistIndex = 0;
    openFlag = false;
    buildOverride = false;
}

}  // namespace TowerSelect
