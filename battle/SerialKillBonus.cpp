// Kill-type awards: counting by masks, the three groups, the 1 s window tick and the toasts.
#include "battle/SerialKillBonus.hpp"

#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "core/CCBResource.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Label.hpp"

namespace SerialKillBonus {
namespace {

// Counts kills against awards kept in three groups and pays score once a row's Number is met.
// build() sorts the table rows into the groups by timeType, and killJudgeEx() adds a kill to the
// awards whose two masks it meets. Whole-battle awards are paid on the spot, fever awards wait for
// feverTimeEnd() and window awards for the next tick(). pay() adds the score, then shows or queues
// a toast, and a toast that ends calls up the next one.
constexpr const char* kTick = "killTypeTick";

void build()
{
    for_ever.clear();
    fever_time.clear();
    time_limit.clear();
    timeCount = 0;
    timeCommonMultiple = 1;
    for (const auto& entry : Global::KilltypeCsv) {
        const auto& row = *entry.record;
        Award award{row.ID, 0, {}};
        const std::pair<int, int> masks{row.unitType, row.killType};
        if (row.timeType < 0) {
            for_ever[masks] = award;
        } else if (row.timeType == 0) {
            fever_time[masks] = award;
        } else {
            award.vArray.assign(static_cast<size_t>(row.timeType), 0);
            time_limit[masks] = award;
            // The product is a multiple of every window length, so timeCount can wrap at it
            // without a jump in any bucket index: windows of 3 and 5 give 15, and the step from 14
            // to 0 moves them from buckets 2 and 4 to bucket 0.
            timeCommonMultiple *= row.timeType;
        }
    }
}

bool matches(const std::pair<int, int>& masks, int unit, int kind)
{
    return (masks.first & unit) != 0 && (masks.second & kind) != 0;
}

engine::NodePtr toastHolder() { return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("LianSha") : nullptr; }

// Pays an award met with `count` kills.
void pay(const std::string& id, int count)
{
    const auto* row = Global::KilltypeCsv.find(id);
    if (!row || count < row->Number)
        return;
    // Kills above Number earn ExtraReward apiece: with Number 10, BasicReward 100 and ExtraReward
    // 5, 13 kills pay 115.
    const long long score =
        row->BasicReward + static_cast<long long>(count - row->Number) * row->ExtraReward;
    GameScene::increaseCurrScore(score);
    const Toast record{id, count, score};
    auto holder = toastHolder();
    if (holder && holder->getChildByTag(kToastTag))
        bonusEffectQueue.push(record);
    else
        createLianShaEffect(record);
}

void startTick() { GameBattleMain::startTicker(sprite, kTick, 1.f, [] { tick(); }); }

}  // namespace

void init()
{
    build();
    bonusEffectQueue = queue<Toast>::create();
    if (sprite)
        sprite->removeFromParent();
    sprite.reset();
    startTick();
}

void killJudgeEx(int unit, int kind, int count)
{
    if (Fever::flag)
        for (auto& [masks, award] : fever_time)
            if (matches(masks, unit, kind))
                award.value += count;
    for (auto& [masks, award] : for_ever)
        if (matches(masks, unit, kind)) {
            award.value += count;
            const auto* row = Global::KilltypeCsv.find(award.id);
            if (row && award.value >= row->Number) {
                pay(award.id, award.value);
                // The surplus was already paid through ExtraReward, so the count restarts from
                // zero.
                award.value = 0;
            }
        }
    for (auto& [masks, award] : time_limit)
        if (matches(masks, unit, kind) && !award.vArray.empty())
            award.vArray[static_cast<size_t>(timeCount) % award.vArray.size()] += count;
}

void killMonsterJudge(int kind, int count)
{
    // Turns the slot into mask bits: 1 and 2 share bit 1, and 3 becomes bit 2. Slots 4 and 5 pass
    // unchanged; 5 holds the bits 4 and 1, so it also meets awards that ask for bit 1.
    if (kind == 2)
        kind = 1;
    else if (kind == 3)
        kind = 2;
    killJudgeEx(1, kind, count);
}

void killBlockJudge(int kind, int count) { killJudgeEx(2, kind, count); }

void tick()
{
    if (!GameScene::isPlaying())
        return;
    timeCount = (timeCount + 1) % timeCommonMultiple;
    for (auto& [masks, award] : time_limit) {
        if (award.vArray.empty())
            continue;
        // timeCount now points at the window's oldest bucket, which still counts in this sum and
        // is emptied afterwards for the coming second. In a window of 3, the step from 4 to 5
        // selects bucket 2, last filled when timeCount was 2.
        award.value = 0;
        for (int n : award.vArray)
            award.value += n;
        const auto* row = Global::KilltypeCsv.find(award.id);
        if (row && award.value >= row->Number) {
            pay(award.id, award.value);
            award.value = 0;
            // All buckets are emptied, or the kills just paid would be summed again at the next
            // tick.
            award.vArray.assign(award.vArray.size(), 0);
        } else {
            award.vArray[static_cast<size_t>(timeCount) % award.vArray.size()] = 0;
        }
    }
}

void feverTimeEnd()
{
    for (auto& [masks, award] : fever_time) {
        if (const auto* row = Global::KilltypeCsv.find(award.id); row && award.value >= row->Number)
            pay(award.id, award.value);
        // Counts that fell short are dropped too, so nothing carries over into the next fever.
        award.value = 0;
    }
}

void reset()
{
    build();
    bonusEffectQueue = queue<Toast>::create();
    if (!sprite)
        startTick();
}

void clear()
{
    if (sprite)
        sprite->removeFromParent();
    sprite.reset();
    for_ever.clear();
    fever_time.clear();
    time_limit.clear();
    timeCount = 0;
    bonusEffectQueue = queue<Toast>::create();
}

std::string toastText(const std::string& id, int count)
{
    const std::string text = Global::getMessage("HintKilltype_" + id);
    const auto* row = Global::KilltypeCsv.find(id);
    if (row && row->timeType > 0)
        return string::format(text, {static_cast<long long>(row->timeType), static_cast<long long>(count)});
    return string::format(text, {static_cast<long long>(count)});
}

void createLianShaEffect(const Toast& record)
{
    auto holder = toastHolder();
    if (!holder)
        return;
    auto toast = CCBNode::create(CCBResource::UI::LianSha);
    if (!toast)
        return;
    if (auto score = toast->outlet<engine::Label>("FenShu"))
        score->setString(std::to_string(record.score));
    if (auto words = toast->outlet<engine::Label>("Dachengmouzhongjisha"))
        words->setString(toastText(record.id, record.count));
    auto node = toast->node();
    node->setTag(kToastTag);
    node->setOpacity(0);
    node->setScale(0);
    node->setCascadeOpacityEnabled(true);
    // The node owns the action, so a strong pointer in its callback would keep the node alive
    // through itself.
    std::weak_ptr<engine::Node> weak = node;
    node->runAction(engine::Sequence::create({
        engine::FadeIn::create(0.5f),
        engine::DelayTime::create(2.f),
        engine::FadeOut::create(0.5f),
        engine::CallFunc::create([weak] {
            // The old toast goes before the next is made, so that two nodes do not carry
            // kToastTag, the mark by which pay() decides to queue.
            if (auto n = weak.lock())
                n->removeFromParent();
            createNextEffectAuto();
        }),
    }));
    // Runs beside the fade and lasts as long: 0.3 + 2.4 + 0.3 and 0.5 + 2 + 0.5 both make 3
    // seconds.
    node->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, 1.f), engine::DelayTime::create(2.4f), engine::ScaleTo::create(0.3f, 0.f)}));
    holder->addChild(node);
}

void createNextEffectAuto()
{
    if (bonusEffectQueue.isEmpty())
        return;
    createLianShaEffect(bonusEffectQueue.pop());
}

}  // namespace SerialKillBonus
