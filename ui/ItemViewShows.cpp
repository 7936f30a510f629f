// The shared views of many screens: a new hero's reveal, an arena player's card, the endless
// rank rewards and a lord's corps icon.
#include "ui/ItemView.hpp"

#include "account/AnswerValue.hpp"
#include "account/Lord.hpp"
#include "account/OwnedTower.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "core/CCBPool.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

namespace ItemView {
namespace {

using Handle = std::shared_ptr<std::weak_ptr<TipsLayer>>;

const std::string kRevealLayout = "ccbUI/buy_item_tab4.ccbi";
const std::string kPiecesNoteLayout = "ccbUI/Buy_item_message.ccbi";
const std::string kRankRewardLayout = "ccbUI/Newrank_reward.ccbi";

// Button callbacks are registered before the layer exists, so they capture a shared box and the
// layer is put into it afterwards. The pointer in the box is weak: it does not keep the layer
// alive, and a press after the layer has gone finds nothing to lock and does nothing.
void closeLayer(const Handle& handle)
{
    if (auto layer = handle->lock())
        layer->removeFromParent();
}

// The holder is emptied even when `piece` is null, so a layout that is filled again cannot keep an
// old picture. The scale goes on the piece, not on the holder. A layout without the outlet is left
// as it is.
void emptyAndAdd(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& piece, float scale = 1.f)
{
    auto holder = ccb->outlet(outlet);
    if (!holder)
        return;
    holder->removeAllChildren();
    if (!piece)
        return;
    piece->setScale(scale);
    holder->addChild(piece);
}

// "237;120;40;" as a colour; missing parts stay white.
engine::Color3B colourOf(const std::string& text)
{
    std::array<int, 3> rgb{255, 255, 255};
    std::istringstream in(text);
    std::string part;
    // The loop stops after three parts. "237;120;40;" gives 237, 120 and 40, while "237;;40" keeps
    // 255 in the middle, because from_chars finds no number in an empty part.
    for (size_t i = 0; i < rgb.size() && std::getline(in, part, ';'); ++i) {
        int v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The whole part has to be a number, so "12a" leaves its channel at 255. The clamp must
        // come before the narrowing below: 300 becomes 255, where a bare cast to eight bits would
        // give 44.
        if (ec == std::errc() && end == part.data() + part.size())
            rgb[i] = std::clamp(v, 0, 255);
    }
    return {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
}

// Plays movement 0, then 3 up to the last, over and over.
void playRevealSequence(const engine::ArmaturePtr& armature)
{
    const auto& names = armature->getAnimation().getMovementNames();
    std::vector<int> order;
    if (!names.empty())
        order.push_back(0);
    // Six movements give the order 0, 3, 4, 5. With three or fewer only movement 0 is left, and it
    // repeats itself.
    for (int i = 3; i < static_cast<int>(names.size()); ++i)
        order.push_back(i);
    if (order.empty())
        return;
    // The callback outlives this function and its captures are read-only inside it, so the
    // position in the order sits behind a shared pointer.
    auto step = std::make_shared<size_t>(0);
    // A strong pointer in the callback would make the armature own itself through its own
    // animation, and it would never be freed.
    std::weak_ptr<engine::Armature> weak = armature;
    armature->getAnimation().setMovementEventCallFunc(
        [weak, order, step](engine::Armature&, engine::MovementEventType type, const std::string&) {
            // Start events are passed over, as answering one would leave a movement the moment it
            // began. LoopComplete counts as an end too, so a movement that loops by itself still
            // hands over to the next.
            if (type != engine::MovementEventType::Complete && type != engine::MovementEventType::LoopComplete)
                return;
            auto a = weak.lock();
            if (!a)
                return;
            *step = (*step + 1) % order.size();
            // With the order 0, 3, 4 the step runs 0, 1, 2 and wraps to 0, so movement 4 is
            // followed by movement 0.
            a->getAnimation().playWithIndex(order[*step], 0);
        });
    // The first movement starts only after the callback is in place, so that its end is noticed.
    armature->getAnimation().playWithIndex(order[0], 0);
}

engine::ArmaturePtr effect(const std::string& file, const std::string& name)
{
    // The armature data has to be registered first, because create() looks the armature up by
    // name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    return armature;
}

void popIn(const engine::NodePtr& node)
{
    // The node grows from nothing to 1.05 in 0.3 seconds, then settles to 0.98 and to 1 in 0.05
    // seconds each, so it stands at full size after 0.4 seconds.
    node->setScale(0.f);
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.05f), engine::ScaleTo::create(0.05f, 0.98f),
                                              engine::ScaleTo::create(0.05f, 1.f)}));
}

// The pieces note of a hero the player already had: only its Yes closes the reveal.
void showPiecesNote(const std::shared_ptr<TipsLayer>& layer, const Global::TowerCsvRecord& row,
                    const std::function<void()>& closeReveal)
{
    // The note takes the reveal's place inside the same layer. `closeReveal` removes that layer,
    // so it works for the note without change and still runs the caller's `closed`.
    layer->removeAllChildren();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickYes", closeReveal);
    auto ccb = CCBPool::allocAutoDealloc(kPiecesNoteLayout, owner.get(), [] {});
    setOutletCaptions(ccb, {{"YesCaption", "HintUiCharacter_10"}});
    // The number comes from the hero's table row, not from a server answer: 30 in the row reads
    // "*30".
    setOutletText(ccb, "Label", "*" + std::to_string(row.RegetTowerPieces));
    setOutletText(ccb, "MessageText", Global::getMessage("HintTowerPiece"));
    emptyAndAdd(ccb, "IconNode", Global::showTowerPieceIcon(row.UpgradeMaterial));
    auto node = ccb->node();
    // A pooled layout may still hang under an earlier parent, and a node can have only one, so it
    // is detached before it is added to the layer.
    node->removeFromParent();
    node->setPosition(Global::centerPoint);
    node->setScale(0.1f);
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.05f), engine::ScaleTo::create(0.1f, 1.f)}));
    layer->addChild(node);
}

// The id of a reward cell and its icon, or nothing for an empty one.
struct RewardCell {
    // This is what Global::showItemDetail receives when the cell is tapped: "gold", "Diamonds" or
    // the item's own id.
    std::string id;
    engine::NodePtr icon;
    float scale = 1.f;
};

RewardCell rewardCell(long long type, const std::string& toolsId)
{
    if (type == 1)
        return {"gold", Global::showGoldIcon(), 0.5f};
    if (type == 2)
        return {"Diamonds", Global::showDiamondIcon(), 0.5f};
    // Any type other than 1 and 2 is taken as an item. Without an id the cell comes back with a
    // null icon, which is what the caller tests to skip it.
    if (toolsId.empty())
        return {};
    return {toolsId, Global::showItemIcon(toolsId), 0.88f};
}

} // namespace

// New-hero reveal --------------------------------------------------------------------------------

std::shared_ptr<TipsLayer> showGetTowerEffect(const std::string& heroId, std::function<void()> closed)
{
    const auto* row = Global::TowerCsv.find(heroId);
    // An unknown hero still runs `closed`, so a chain of reveals goes on to its next one. The
    // caller then gets null instead of a layer.
    if (!row) {
        engine::logWarning("showGetTowerEffect: no hero row " + heroId);
        if (closed)
            closed();
        return nullptr;
    }
    // Decided now: the reveal of a hero the server has just delivered never says "pieces".
    const bool alreadyOwned = PlayerData::hasCatecgoryOfTower(row->Prototype) && !PlayerData::isLastUpdatedTower(heroId);

    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto closeReveal = [handle, closed = std::move(closed)] {
        auto layer = handle->lock();
        // The parent test lets `closed` run once only: after the first press the layer has no
        // parent, and a second press ends here.
        if (!layer || !layer->getParent())
            return;
        // The local `layer` holds the object through its own removal and until `closed` has
        // returned.
        layer->removeFromParent();
        if (closed)
            closed();
    };
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    // One button serves both endings. For an owned hero the pieces note comes up and its Yes runs
    // `closeReveal` later; in every other case, also when the row is no longer found, the reveal
    // closes at once.
    owner->set("onClickShare", [handle, alreadyOwned, heroId, closeReveal] {
        auto layer = handle->lock();
        const auto* hero = Global::TowerCsv.find(heroId);
        if (alreadyOwned && layer && hero)
            showPiecesNote(layer, *hero, closeReveal);
        else
            closeReveal();
    });
    auto ccb = CCBPool::allocAutoDealloc(kRevealLayout, owner.get(), [] {});
    setOutletCaptions(ccb, {{"ContinueCaption", "HintUiButton_1"}});
    auto node = ccb->node();
    node->removeFromParent();
    node->setPosition(Global::centerPoint);
    // The layer is black with an alpha of 180 out of 255, so about 29 percent of the scene behind
    // shows through.
    auto layer = TipsLayer::create(node, {0, 0, 0, 180});
    *handle = layer;
    // Only the reveal's own buttons close it.
    layer->getTouchListener()->onTouchEnded = [](engine::Touch&) {};

    if (auto label = ccb->outlet<engine::Label>("Label")) {
        label->setString(Global::getMessage("TowerName_" + heroId));
        label->setColor(colourOf(row->Color));
    }
    if (auto holder = ccb->outlet("NodeCharactor")) {
        holder->removeAllChildren();
        auto armature = Global::showTowerIconWithoutFrame(heroId, 2.f);
        // This one prototype plays at three quarters of the speed, so a movement of 3 seconds
        // takes 4. Other heroes keep the speed they come with.
        if (row->Prototype == "T0401")
            armature->getAnimation().setSpeedScale(0.75f);
        playRevealSequence(armature);
        holder->addChild(armature);
    }
    emptyAndAdd(ccb, "NodeTitle", effect("Eff/UI/eff_ui_NewRole/eff_ui_NewRole", "eff_ui_NewRole"));
    emptyAndAdd(ccb, "NodeEffect", effect("Eff/UI/eff_ui_NewRole_Light/eff_ui_NewRole_Light", "eff_ui_NewRole_Light"));
    emptyAndAdd(ccb, "xingxing", effect("Eff/UI/eff_ui_NewRole_xingxing/eff_ui_NewRole_xingxing", "eff_ui_NewRole_xingxing"));
    popIn(node);

    auto& audio = engine::Audio::getInstance();
    if (const auto* sound = Global::AudioCsv.find("TreasureHero"))
        audio.playEffect(sound->Path, false);
    audio.playEffect("music/" + row->ModelID + "_standby.mp3", false);
    return layer;
}

// Arena player card ------------------------------------------------------------------------------

Shown showPvpPlayerInfo(const engine::Json& record, std::optional<bool> fight)
{
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    // Both values are copied out of the record now. `record` is a reference that may be gone by
    // the time the fight button is pressed, so the callback must not touch it.
    const std::string uin = AnswerValue::text(record, "uin");
    const long long rank = AnswerValue::whole(record, "rank", 0);
    owner->set("onClickCancel", [handle] { closeLayer(handle); });
    owner->set("infoButton", [uin, rank] {
        engine::logDebug("uin " + uin + " rank " + std::to_string(rank));
        // The link stays empty until the start-up sets it, and calling an empty std::function
        // throws.
        if (links.startPvpBattle)
            links.startPvpBattle(uin, rank);
    });
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/ItemView.plist");
    frames.addSpriteFramesWithFile("ui/Nmain.plist");
    // The lords' cells draw their lock and tick from the level-start sheet.
    frames.addSpriteFramesWithFile("ui/LevelStart.plist");
    auto ccb = CCBNode::create(CCBResource::UI::PVP_INFO, owner.get());
    setOutletText(ccb, "rankTitle", Global::getMessage("HintUiPvp_Main_1"));
    setOutletText(ccb, "infoButtonT", Global::getMessage("HintUiPvp_Tools_2"));
    // Only an explicit false hides the button; without a value the layout's own state stands. The
    // caption is a separate outlet and has to be hidden along with it.
    if (fight && !*fight) {
        setOutletShown(ccb, "infoButton", false);
        setOutletShown(ccb, "infoButtonT", false);
    }
    ccb->node()->setPosition(Global::centerPoint + engine::Vec2{0.f, 60.f});
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;

    emptyAndAdd(ccb, "SpriteNode1",
                HeadData::showIcon(AnswerValue::text(record, "avtar"),
                                   static_cast<int>(AnswerValue::whole(record, "icon", 0))));
    setOutletText(ccb, "name", AnswerValue::text(record, "dis_name"));
    setOutletText(ccb, "zhandouli", std::to_string(AnswerValue::whole(record, "pvp_atk", 0)));
    setOutletText(ccb, "Number1", std::to_string(rank));

    // A record without a formation array still gives a usable card, because picture, name,
    // strength and rank are already filled in above.
    const engine::Json* formation = record.is_object() && record.contains("formation") ? &record["formation"] : nullptr;
    if (!formation || !formation->is_array())
        return {layer, ccb};
    // Entry 0 goes into CCNode1 and entry 4 into CCNode5; a sixth entry is ignored. Each slot is
    // emptied before its lord is looked up, so an unknown lord leaves a blank slot and not an old
    // figure.
    for (size_t i = 0; i < formation->size() && i < 5; ++i) {
        const engine::Json& entry = (*formation)[i];
        const std::string outlet = "CCNode" + std::to_string(i + 1);
        auto holder = ccb->outlet(outlet);
        if (!holder)
            continue;
        holder->removeAllChildren();
        const auto* lord = Global::TowerCsv.find(AnswerValue::text(entry, "lord_no"));
        if (!lord)
            continue;
        // The model data and the hero's equipment sheet are loaded before the figure is built,
        // since create() finds the armature by its ModelID.
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(lord->ModelFile);
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tower/" + lord->Prototype + "/equip.plist");
        auto armature = engine::Armature::create(lord->ModelID);
        // `lord_equip` is an array of objects. Each object maps a uuid to an array whose first
        // element is the equipment id; the uuid and the other elements are not used here. Entries
        // of another shape are skipped one by one, so one bad piece does not cost the lord the
        // others.
        if (entry.is_object() && entry.contains("lord_equip") && entry["lord_equip"].is_array())
            for (const auto& equips : entry["lord_equip"]) {
                if (!equips.is_object())
                    continue;
                for (const auto& [uuid, pair] : equips.items()) {
                    if (!pair.is_array() || pair.empty())
                        continue;
                    const auto* equip = Global::EquipCsv.find(AnswerValue::idText(pair[0]));
                    // Slots 1 to 3 become the indexes 0 to 2 of mSlotName. This test must stay
                    // ahead of the lookup, or a table row with slot 0 would index with -1.
                    if (!equip || equip->Slot < 1 || equip->Slot > 3)
                        continue;
                    if (auto bone = armature->getBone(PlayerData::mSlotName[equip->Slot - 1])) {
                        // The piece becomes display 0 of its bone, and that display is then
                        // selected. If two pieces name the same slot, the later one is seen.
                        bone->addDisplay(equip->ModelID, 0);
                        bone->changeDisplayWithIndex(0);
                    }
                }
            }
        for (const char* boneName : {"Head", "Hand"})
            if (auto bone = armature->getBone(boneName)) {
                bone->addDisplay("bangdingdian_" + lord->ModelID + ".png", 0);
                bone->changeDisplayWithIndex(0);
            }
        // The card shows a still figure, unlike the reveal, which keeps its hero moving.
        armature->getAnimation().stop();
        // The round frame picture is the stencil. With a threshold of 0.5 the figure shows only
        // where the picture's alpha is above one half, so it is cut to the frame's shape and not
        // to its rectangle.
        auto clip = engine::ClippingNode::create(engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png"));
        clip->setAlphaThreshold(0.5f);
        clip->addChild(armature);

        auto tab = CCBNode::create(CCBResource::UI::CHANGETOWER_TAB);
        emptyAndAdd(tab, "TowerNode", clip);
        // emptyAndAdd does nothing when the outlet is missing, so both the outlet and its child
        // are tested before front() is called.
        if (auto held = tab->outlet("TowerNode"); held && !held->getChildren().empty()) {
            held->getChildren().front()->setLocalZOrder(777);
            held->getChildren().front()->setTag(777);
        }
        setOutletText(tab, "Number", std::to_string(AnswerValue::whole(entry, "corps_pvp_atk", 0)));
        setOutletShown(tab, "BG2", false);
        setOutletShown(tab, "BG1", true);
        setOutletShown(tab, "Selected", false);
        setOutletShown(tab, "StarBG1", false);
        setOutletText(tab, "lv1", "LV" + std::to_string(AnswerValue::whole(entry, "corps_level", 0)));
        setOutletShown(tab, "lv1", true);
        // The record has a single soldier count, which is written on both sides: 120 reads
        // "120/120".
        const std::string soldiers = std::to_string(AnswerValue::whole(entry, "corps_soldier_count", 0));
        setOutletText(tab, "power2", soldiers + "/" + soldiers);
        setOutletShown(tab, "power2", true);
        // The two conditions are opposites, so exactly one weapon sign is on: the sword for attack
        // type 1, the staff for any other.
        setOutletShown(tab, "Sword", lord->AtkType == 1);
        setOutletShown(tab, "Staff", lord->AtkType != 1);
        holder->addChild(tab->node(), 777, 777);
    }
    return {layer, ccb};
}

// Endless rank rewards ---------------------------------------------------------------------------

std::optional<EndlessRewardConfigRow> EndlessRewardConfigRow::read(const engine::Json& row)
{
    // The last reward sets the limit: for r = 2 it reads positions 11, 12 and 13. The reads below
    // do not check the size again, so a further column needs a higher number here.
    if (!row.is_array() || row.size() < 14)
        return std::nullopt;
    auto number = [&row](size_t i) -> std::optional<long long> {
        if (!AnswerValue::isNumber(row[i]))
            return std::nullopt;
        return AnswerValue::whole(row[i]);
    };
    const auto id = number(0), from = number(2), to = number(3);
    if (!id || !from || !to)
        return std::nullopt;
    EndlessRewardConfigRow out;
    out.ID = *id;
    out.RankingTag1 = *from;
    out.RankingTag2 = *to;
    // The rewards are triples that start at position 5: the first reads 5, 6 and 7, the second 8,
    // 9 and 10. A type or amount that is not a number becomes 0 and does not discard the row.
    for (size_t r = 0; r < 3; ++r) {
        out.rewards[r].type = number(5 + 3 * r).value_or(0);
        out.rewards[r].toolsId = AnswerValue::idText(row[6 + 3 * r]);
        out.rewards[r].amount = number(7 + 3 * r).value_or(0);
    }
    return out;
}

void setRankRewardCaptions(const CCBNodePtr& list, const RankTiers& tiers)
{
    // The pair {2, 2} takes the text for a single rank, {4, 10} the text for a range. A tier
    // without a value gets an empty caption, which wipes whatever the layout had there.
    for (size_t t = 0; t < tiers.size(); ++t) {
        std::string caption;
        if (const auto& ranks = tiers[t]; ranks && ranks->first == ranks->second)
            caption = string::format(Global::getMessage("HintUiRankReward_1"), {ranks->first});
        else if (ranks)
            caption = string::format(Global::getMessage("HintUiRankReward_2"), {ranks->first, ranks->second});
        setOutletText(list, "Tier" + std::to_string(t + 1), caption);
    }
    setOutletText(list, "Tier5", Global::getMessage("HintUiRankReward_3"));
    setOutletText(list, "PVPjiangli", Global::getMessage("HintUiRankReward_4"));
    setOutletText(list, "benzhoujiangli", Global::getMessage("HintUiRankReward_5"));
    setOutletText(list, "StartCaption", Global::getMessage("HintUiRankReward_6"));
}

Shown showWorldRandReward(const engine::Json& config)
{
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    // Tier (1-5) and reward (1-4) to the id its cell shows.
    auto remembered = std::make_shared<std::map<std::pair<int, int>, std::string>>();
    owner->set("onClickCancel", [handle] { closeLayer(handle); });
    // The button names carry the tier first and the reward second: onClickItem23 is reward 3 of
    // tier 2. The callbacks share the map and look into it when pressed, so it can be filled after
    // they are registered; a cell without an id stays silent.
    for (int t = 1; t <= 5; ++t)
        for (int r = 1; r <= ((t == 1 || t == 5) ? 4 : 3); ++r)
            owner->set("onClickItem" + std::to_string(t) + std::to_string(r), [remembered, t, r] {
                const auto it = remembered->find({t, r});
                if (it != remembered->end())
                    Global::showItemDetail(it->second);
            });
    owner->set("onClickStart", [] {
        Global::playButtonSound();
        for (int world = 1; world <= 3; ++world)
            LoadingScene::downLoad(world);
        GameScene::startInfinity();
        if (GuildHelper::needGuildEndless())
            GuildHelper::setGuildEndless();
    });
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    auto ccb = CCBNode::create(kRankRewardLayout, owner.get());
    ccb->node()->setPosition(Global::centerPoint + engine::Vec2{0.f, 60.f});
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;

    setOutletText(ccb, "TTFTip", Global::getMessage("HintUiWorldRank_Reward"));
    setOutletShown(ccb, "ButtonPvp", false);
    setOutletShown(ccb, "ButtonEndless", true);
    emptyAndAdd(ccb, "Sprite6", HeadData::showIcon());
    setOutletShown(ccb, "Sprite6", true);
    setOutletShown(ccb, "PVPjiangli", false);
    setOutletShown(ccb, "benzhoujiangli", true);

    const long long rank = PlayerData::getPlayerRankingByMode("endless");
    // Rank 0 is not written as a number; the HintList_1 text stands in its place.
    setOutletText(ccb, "mepaihang", rank == 0 ? Global::getMessage("HintList_1") : std::to_string(rank));

    std::vector<EndlessRewardConfigRow> rows;
    std::optional<EndlessRewardConfigRow> own;
    if (config.is_array())
        for (const auto& entry : config)
            if (auto row = EndlessRewardConfigRow::read(entry)) {
                // Both ends belong to the band, so 4 to 10 matches rank 4 as well as rank 10.
                // `own` is a copy because `rows` moves its elements while it grows and is sorted
                // afterwards.
                if (row->RankingTag1 <= rank && rank <= row->RankingTag2)
                    own = *row;
                rows.push_back(*row);
            }
    // The tiers follow the ID, not the order of the config: IDs 3, 1, 2 fill the tiers as 1, 2, 3.
    // Rows with equal IDs keep their config order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });

    auto fillTier = [&](int t, const EndlessRewardConfigRow& row) {
        for (int r = 1; r <= 3; ++r) {
            const auto& reward = row.rewards[r - 1];
            RewardCell cell = rewardCell(reward.type, reward.toolsId);
            if (!cell.icon)
                continue;
            (*remembered)[{t, r}] = cell.id;
            // The outlets carry the reward first and the tier second, the reverse of the button
            // names. Reward 3 of tier 2 is drawn in 1Drop32 but tapped through onClickItem23.
            const std::string suffix = std::to_string(r) + std::to_string(t);
            emptyAndAdd(ccb, "1Drop" + suffix, cell.icon, cell.scale);
            setOutletText(ccb, "ItemLevel" + suffix, "x" + std::to_string(reward.amount));
            setOutletShown(ccb, "ItemLevel" + suffix, true);
            auto count = ccb->outlet<engine::Label>("ItemLevel" + suffix);
            if (auto slot = ccb->outlet("Slot" + suffix); count && slot)
                Global::placeCountInSlot(*count, *slot);
        }
    };
    RankTiers tiers;
    // With two rows only tiers 1 and 2 are filled, and the captions of 3 and 4 come out empty.
    for (size_t i = 0; i < rows.size() && i < 4; ++i) {
        fillTier(static_cast<int>(i) + 1, rows[i]);
        tiers[i] = std::pair{rows[i].RankingTag1, rows[i].RankingTag2};
    }
    setRankRewardCaptions(ccb, tiers);
    if (own)
        fillTier(5, *own);

    if (GuildHelper::needGuildInenify())
        if (auto yes = ccb->outlet("MessageYes"))
            MainUI::showClipOnUI(yes);
    return {layer, ccb};
}

// Corps icon -------------------------------------------------------------------------------------

engine::NodePtr showCorpsElementClippingIcon(const Lord& lord, std::optional<int> level)
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Both sheets are loaded before the clip is made, because its stencil is created from a frame
    // name and needs that frame in the cache.
    frames.addSpriteFramesWithFile("ui/towerCorps.plist");
    frames.addSpriteFramesWithFile("ui/Nmain.plist");
    auto clip = engine::ClippingNode::create(engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png"));
    clip->setAlphaThreshold(0.5f);
    frames.addSpriteFramesWithFile("ui/Depot.plist");
    // The background is optional and goes in first; the icon is added at order 777 and so lies
    // over it. A lord without an icon still gives the clip with whatever background there is.
    if (frames.hasFrame("changeBG_2_3.png"))
        clip->addChild(engine::Sprite::createWithSpriteFrameName("changeBG_2_3.png"));
    if (auto icon = lord.getCorpsIcon(level))
        clip->addChild(icon, 777, 777);
    return clip;
}

engine::NodePtr teamSlotFigure(const OwnedTower& hero)
{
    // No sheet is loaded here, so the stencil's frame must already be in the frame cache when this
    // is called. A hero without a model gives an empty clip, not null.
    auto clip = engine::ClippingNode::create(engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png"));
    if (auto model = hero.createArmature(3)) {
        model->setScale(0.95f);
        model->setPosition(0.f, -40.f);
        clip->addChild(model);
    }
    return clip;
}

} // namespace ItemView
