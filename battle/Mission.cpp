// Missions and bonuses made from the tollgate row, the judged mission kinds and the stars they give.
#include "battle/Mission.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/GameScene.hpp"
#include "battle/SerialKill.hpp"
#include "engine/Clock.hpp"

#include <algorithm>
#include "battle/TerminalMng.hpp"
#include "core/GlobalText.hpp"
#include "battle/GameBattleMain.hpp"
#include "core/CCBResource.hpp"
#include "core/ScriptError.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace {

// Infinite and special battles carry no missions or bonuses. The lists are left as they were in
// such battles, so the entry points below ask this first and do not judge leftovers of an earlier
// tollgate.
bool hasObjectives() { return !GameScene::IsInfinite() && !GameScene::IsSpecial(); }

// Reads a table parameter as a number. Empty, non-numeric or out-of-range text gives 0 instead of
// an exception, so a counting mission with such a limit is achieved by its first event.
double number(const std::string& text)
{
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Without a terminal manager the HP reads as 0, which the HP missions take as lost health.
double terminalHp() { return GameScene::terminalMng ? GameScene::terminalMng->HP : 0; }

// The text of a parameter: a hero's name for a hero id, else the parameter.
std::string nameOf(const std::string& prop) { return Global::getTowerNameByString(prop).value_or(prop); }

}  // namespace

// The description of a mission or bonus key: its "_Describe" text, formatted (safely: the texts
// come from the tables) with the names of the parameters given.
std::string describe(const std::string& id, const std::string& prop1, const std::string& prop2)
{
    const std::string text = Global::getMessage(id + "_Describe");
    // The second parameter counts only when the first is present: with prop1 empty the text comes
    // back unformatted, even if prop2 is set.
    if (prop1.empty())
        return text;
    if (prop2.empty())
        return string::format(text, {nameOf(prop1)});
    return string::format(text, {nameOf(prop1), nameOf(prop2)});
}

// Shows an achieved mission or bonus in the first free toast place of the battle HUD. With no HUD,
// no battle instance or no free place the toast is dropped without waiting; the callers set their
// Achieved flag regardless.
void showObjectiveToast(const std::string& words, const std::string& picture)
{
    auto& slots = GameBattleMain::missionUseCounts;
    auto hud = GameBattleMain::mCCB;
    const auto free = std::find(slots.begin(), slots.end(), 0);
    if (!hud || !GameBattleMain::mInstance || free == slots.end())
        return;
    // Slots count from 0 but the outlets from 1: the first slot belongs to CleanupNode1. The slot
    // is marked used only after the outlet is found, since an early return past that mark would
    // leave it taken for good.
    const size_t n = static_cast<size_t>(free - slots.begin());
    auto holder = hud->outlet("CleanupNode" + std::to_string(n + 1));
    if (!holder)
        return;
    *free = 1;
    auto toast = CCBNode::create(CCBResource::UI::BLOCKCLEANUP);
    if (auto label = toast->outlet<engine::Label>("Label"))
        label->setString(words);
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/target.plist");
    frames.addSpriteFramesWithFile("ui/cleanup.plist");
    if (auto place = toast->outlet("PictureNode"); place && !picture.empty())
        place->addChild(engine::Sprite::createWithSpriteFrameName(picture));
    holder->addChild(toast->node());
    // The timer runs on the battle instance, not on the toast, so it holds only a weak reference:
    // the node may already be gone after the 3 seconds, and the slot is freed either way.
    std::weak_ptr<engine::Node> weak = toast->node();
    // Each toast frees its own slot when its time is up.
    GameBattleMain::mInstance->runAction(engine::Sequence::create({
        engine::DelayTime::create(3.f),
        engine::CallFunc::create([weak, n] {
            GameBattleMain::missionUseCounts[n] = 0;
            if (auto node = weak.lock())
                node->removeFromParent();
        }),
    }));
}


// Takes the kind from the mission table and sets the starting flag and progress text from it.
Mission::Mission(std::string id, std::string prop1, std::string prop2) :
    id_(std::move(id)), prop1_(std::move(prop1)), prop2_(std::move(prop2))
{
    if (const auto* row = Global::MissionCsv.find(id_)) {
        kind_ = row->type;
        progress_ = row->Progress;
    }
    // Holding is for conditions that must not be broken, such as a tower limit: they count as a
    // star from the start until something fails them. The other kinds begin UnderWay and earn
    // their star by an event.
    switch (kind_) {
    case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 16: flag_ = Holding; break;
    default: flag_ = UnderWay; break;
    }
    switch (kind_) {
    case 15: text_ = "10/10"; break;
    case 16: text_ = std::to_string(TollgateData::getTimeout()) + "/" + prop1_; break;
    case 1: case 5: case 6: case 7: case 9: case 17: case 18: case 19: case 21: text_ = "0/" + prop1_; break;
    // Kinds 10 and 20 count towards prop2, because their prop1 holds something else: the hero to
    // count for kind 10, the time window in seconds for kind 20.
    case 10: case 20: text_ = "0/" + prop2_; break;
    default: break;
    }
}

double Mission::p1() const { return number(prop1_); }

std::string Mission::getPicture() const
{
    const auto* row = Global::MissionCsv.find(id_);
    return row ? row->picture : std::string();
}

std::string Mission::getMissionWords() const { return describe(id_, prop1_, prop2_); }

// One step of a counting mission. With prop1 "3" the first two calls return 0 and show "1/3" and
// "2/3"; the third sets "3/3" and achieves it.
int Mission::countTowards()
{
    ++counter_;
    text_ = std::to_string(counter_) + "/" + prop1_;
    if (static_cast<double>(counter_) >= p1())
        return achieve();
    return 0;
}

int Mission::achieve()
{
    showObjectiveToast(getMissionWords(), getPicture());
    flag_ = Achieved;
    return Achieved;
}

// Unlike achieve(), a failure shows no toast; it is seen only through the item's refreshed detail.
int Mission::fail()
{
    flag_ = Failed;
    return Failed;
}

// Applies one event to this mission. The answer tells judgeAll what to do: -1 means the event does
// not concern the mission and its item is left alone; 0, Achieved or Failed has the item redrawn.
int Mission::judge(Event event, const std::string& towerID, long long amount)
{
    // Achieved and Failed are final: later events neither change the flag nor repeat the toast.
    // This also covers stars restored from the record.
    if (flag_ == Achieved || flag_ == Failed)
        return -1;
    const bool victory = event == Event::Victory;
    const double hp = terminalHp();
    const double runOut = TollgateData::getRunout();
    switch (kind_) {
    case 1:
        return victory && GameScene::IsDieCountDown() ? achieve() : -1;
    case 2:
        return victory ? achieve() : -1;
    case 3:
        return victory && GameScene::isCastle() ? achieve() : -1;
    case 4:
        if (event == Event::BlockCleanUp) {
            BlockMng::mClearAllBlock = true;
            return achieve();
        }
        break;
    case 5:
        if (event == Event::FeverUse)
            return countTowards();
        break;
    case 6:
        if (event == Event::BlockUse)
            return countTowards();
        break;
    case 7:
        if (event == Event::NextWaveGold) {
            // The event brings an amount of gold, so the counter grows by that sum rather than by
            // one as in countTowards().
            counter_ += amount;
            text_ = std::to_string(counter_) + "/" + prop1_;
            return static_cast<double>(counter_) >= p1() ? achieve() : 0;
        }
        break;
    case 8:
        if (event == Event::Hurt)
            return hp < runOut ? fail() : 0;
        if (victory)
            return hp == runOut ? achieve() : 0;
        break;
    case 11:
        if (event == Event::TowerNumber) {
            // The number is counted afresh from the tower list on each event, so it can also fall,
            // for instance when a tower has left the list. Events for other heroes return -1 and
            // leave the text as it is.
            if (towerID != prop1_)
                return -1;
            // Towers of that hero at level 3 standing on their own place.
            long long n = 0;
            for (auto node = TowerMng::towers.first(); node; node = node->mNext)
                if (const auto& t = node->mValue;
                    t && t->getTowerID() == towerID && t->getLevel() == 3 && t->getLocationFlag() == 1)
                    ++n;
            text_ = std::to_string(n) + "/" + prop2_;
            Condition::showMissionDetail();
            return static_cast<double>(n) >= number(prop2_) ? achieve() : 0;
        }
        break;
    case 15:
        if (event == Event::Hurt) {
            text_ = std::to_string(static_cast<long long>(hp)) + "/" + prop1_;
            // The limit itself already fails: with prop1 "5", an HP of 6 still holds and 5 does
            // not. The victory test uses the same border.
            return hp <= p1() ? fail() : 0;
        }
        if (victory)
            return hp > p1() ? achieve() : 0;
        break;
    case 16:
        if (event == Event::Clock || event == Event::Hurt) {
            if (!GameScene::IsDieCountDown())
                return -1;
            text_ = std::to_string(DieCountDown::count) + "/" + prop1_;
            // Here the limit itself still holds: with prop1 "30", a count of 30 passes and 29
            // fails. Battles without a countdown leave the mission untouched.
            return DieCountDown::count < p1() ? fail() : 0;
        }
        if (victory)
            return flag_ == Holding ? achieve() : 0;
        break;
    case 17:
        if (event == Event::LevelUp) {
            const int answer = countTowards();
            Condition::showMissionDetail();
            return answer;
        }
        break;
    case 18:
        if (event == Event::Score) {
            // The score is read as a running total, not added up here, so a missed event does no
            // harm; the victory tests it once more.
            text_ = std::to_string(GameScene::getCurrScore()) + "/" + prop1_;
            return static_cast<double>(GameScene::getCurrScore()) >= p1() ? achieve() : 0;
        }
        if (victory)
            return static_cast<double>(GameScene::getCurrScore()) >= p1() ? achieve() : 0;
        break;
    case 19:
        if (event == Event::SerialKill) {
            text_ = std::to_string(SerialKill::mKillCount) + "/" + prop1_;
            return SerialKill::mKillCount >= p1() ? achieve() : 0;
        }
        break;
    case 20:
        if (event == Event::SerialKill) {
            // W seconds, N kills: once N kill times are stored, a kill with at least N - 1 stored
            // times within W before it achieves it (the current one is not stored then).
            const double window = p1();
            // With prop1 "10" and prop2 "3", kills at 0, 2 and 4 seconds are only stored. The kill
            // at 11 finds three times, drops the one at 0 as 11 seconds old, and the two left plus
            // itself make 3: achieved. The clamp to 0 keeps a negative number out of the unsigned
            // cast.
            const auto kills = static_cast<size_t>(std::max(0.0, number(prop2_)));
            const double now = engine::Clock::nowPrecise();
            const size_t c = killTimes_.size();
            if (c >= kills) {
                size_t old = 0;
                // Times are appended as the kills happen, so the oldest stand in front and the
                // scan can stop at the first one inside the window.
                while (old < killTimes_.size() && now - killTimes_[old] > window)
                    ++old;
                killTimes_.erase(killTimes_.begin(), killTimes_.begin() + static_cast<std::ptrdiff_t>(old));
                if (killTimes_.size() + 1 >= kills)
                    return achieve();
            }
            killTimes_.push_back(now);
            text_ = std::to_string(c + 1) + "/" + prop2_;
            return 0;
        }
        break;
    case 21:
        if (event == Event::SkillUse)
            return countTowards();
        break;
    // The tower-use kinds 9, 10, 12, 13 and 14 end here. Only judgeTowerUseMission() can break
    // them; one that is unbroken at victory stays Holding and counts as a star without being
    // achieved.
    default:
        return -1;
    }
    // The kinds the victory does not decide are refreshed without change.
    return victory ? 0 : -1;
}

// Sends an event to each mission and redraws those it concerned. Judging comes first, because the
// redraw shows the flag and text it leaves behind. The items are numbered from 1.
void Mission::judgeAll(Event event, const std::string& towerID, long long amount)
{
    if (!hasObjectives())
        return;
    for (size_t i = 0; i < missions.size(); ++i)
        if (missions[i]->judge(event, towerID, amount) != -1)
            Condition::showMissionItemDetail(static_cast<int>(i) + 1, *missions[i]);
}

// Builds the mission of one slot from the current tollgate row. The slot must be 1 to 3 and the
// row must exist, which create() checks beforehand; an id absent from the mission table stops at
// the assertion.
std::shared_ptr<Mission> Mission::createOneMission(int slot)
{
    const auto* row = TollgateData::getCurrentCsv();
    const std::string* cells[3][3] = {{&row->Mission1, &row->Mission1Prop1, &row->Mission1Prop2},
                                      {&row->Mission2, &row->Mission2Prop1, &row->Mission2Prop2},
                                      {&row->Mission3, &row->Mission3Prop1, &row->Mission3Prop2}};
    const auto& c = cells[slot - 1];
    gameAssert(Global::MissionCsv.find(*c[0]) != nullptr, "id:" + *c[0]);
    return std::make_shared<Mission>(*c[0], *c[1], *c[2]);
}

void Mission::initMission(const StarFlags& flags)
{
    for (size_t i = 0; i < missions.size() && i < flags.size(); ++i)
        missions[i]->initMissionStar(flags[i]);
}

// Prepares a battle's objectives. The missions must exist before the recorded stars are laid over
// them, and the bonuses follow from the same row.
void Mission::create()
{
    if (!hasObjectives() || !TollgateData::getCurrentCsv())
        return;
    missions.clear();
    for (int slot = 1; slot <= 3; ++slot)
        missions.push_back(createOneMission(slot));
    // A star won in an earlier victory stays won: 0 in the record means achieved.
    initMission(TollgateData::getMission());
    Bonus::create();
}

// Number of stars to award. Battles without objectives get the full 3; elsewhere Achieved and
// still unbroken Holding missions count, so one of each beside a Failed one gives 2.
int Mission::getMissionStar()
{
    if (!hasObjectives())
        return 3;
    int n = 0;
    for (const auto& m : missions)
        n += m->getFlag() == Achieved || m->getFlag() == Holding;
    return n;
}

bool Mission::isAllComplete()
{
    if (missions.size() < 3)
        return false;
    return std::all_of(missions.begin(), missions.end(),
                       [](const auto& m) { return m->getFlag() == Achieved || m->getFlag() == Holding; });
}

// Puts all missions back to UnderWay, Holding and Achieved ones included, so that both star counts
// find none won. Bonuses are not touched.
void Mission::failClear()
{
    if (!hasObjectives())
        return;
    for (auto& mission : missions)
        mission->setFlag(UnderWay);
}

// The stars in the form of the record, where 0 is won and 1 is not: Achieved, Failed, Holding
// gives {0, 1, 0}. Battles without objectives report none won here, although getMissionStar()
// gives them 3.
StarFlags Mission::judgeMissionStar()
{
    StarFlags stars = {1, 1, 1};
    if (!hasObjectives())
        return stars;
    for (size_t i = 0; i < missions.size() && i < stars.size(); ++i) {
        const int flag = missions[i]->getFlag();
        stars[i] = flag == Achieved || flag == Holding ? 0 : 1;
    }
    return stars;
}

void Mission::judgeScoreComplete() { judgeAll(Event::Score); }

void Mission::judgeDieCountRemainComplete() { judgeAll(Event::Clock); }

void Mission::judgeTollgateComplete()
{
    if (!hasObjectives())
        return;
    // Missions go first: the all-missions bonus reads their flags, and a mission decided by the
    // victory would still be UnderWay the other way round. The bonuses' own victory event is not
    // sent here but by Bonus::judgeTollgateComplete().
    judgeAll(Event::Victory);
    Bonus::judgeAllMissionComplete();
}

void Mission::judgeBlockUseComplete() { judgeAll(Event::BlockUse); }

void Mission::judgeTerminalHpHurt() { judgeAll(Event::Hurt); }

void Mission::judgeTowerNumberComplete(const std::string& towerID) { judgeAll(Event::TowerNumber, towerID); }

void Mission::judgeTowerLevelUpComplete() { judgeAll(Event::LevelUp); }

void Mission::judgeTowerSkillUseComplete() { judgeAll(Event::SkillUse); }

void Mission::judgeFeverUseComplete() { judgeAll(Event::FeverUse); }

// Kind 19 reads SerialKill's count as it stands, so that count must be up to date before this
// call. Kind 20 keeps its own kill times and needs one call per kill.
void Mission::judgeSerialKillComplete() { judgeAll(Event::SerialKill); }

void Mission::judgeNextWaveGainMoneyComplete(long long gold) { judgeAll(Event::NextWaveGold, {}, gold); }

void Mission::judgeBlockCleanUpComplete() { judgeAll(Event::BlockCleanUp); }

// Judges the missions that restrict which heroes are used or how often. It returns -1 for other
// kinds and finished missions, 0 while the rule holds and Failed when this use breaks it.
int Mission::judgeTowerUseMission(const std::string& prototype)
{
    if (flag_ == Achieved || flag_ == Failed)
        return -1;
    bool broken = false;
    switch (kind_) {
    case 9:
        ++counter_;
        text_ = std::to_string(counter_) + "/" + prop1_;
        // The limit may be reached but not passed: with prop1 "5" the fifth tower shows "5/5" and
        // holds, the sixth fails the mission. Kind 10 does the same for one hero, with prop2 as
        // the limit.
        broken = static_cast<double>(counter_) > p1();
        break;
    case 10:
        if (prototype != prop1_)
            return 0;
        ++counter_;
        text_ = std::to_string(counter_) + "/" + prop2_;
        broken = static_cast<double>(counter_) > number(prop2_);
        break;
    // Kind 12 allows only the two named heroes, while 13 and 14 forbid the ones they name.
    case 12: broken = prototype != prop1_ && prototype != prop2_; break;
    case 13: broken = prototype == prop1_; break;
    case 14: broken = prototype == prop1_ || prototype == prop2_; break;
    default: return -1;
    }
    if (!broken)
        return 0;
    fail();
    return Failed;
}

void Mission::judgeTowerUseComplete(const std::string& prototype)
{
    if (!hasObjectives())
        return;
    for (size_t i = 0; i < missions.size(); ++i)
        if (missions[i]->judgeTowerUseMission(prototype) != -1)
            Condition::showMissionItemDetail(static_cast<int>(i) + 1, *missions[i]);
}

Bonus::Bonus(std::string kind, std::string prop1, std::string prop2) :
    kind_(std::move(kind)), prop1_(std::move(prop1)), prop2_(std::move(prop2))
{
    if (const auto* row = Global::BonusCsv.find(kind_))
        type_ = row->type;
    // Type 5 is a limit on the uses of one hero, so it starts as Holding and counts as won until
    // the limit is passed.
    if (type_ == 5) {
        flag_ = Mission::Holding;
        text_ = "0/" + prop2_;
    }
}

std::string Bonus::getBonusWords() const { return describe(kind_, prop1_, prop2_); }

std::string Bonus::getPicture() const
{
    const auto* row = Global::BonusCsv.find(kind_);
    return row ? row->picture : std::string();
}

int Bonus::achieve()
{
    showObjectiveToast(getBonusWords(), getPicture());
    flag_ = Mission::Achieved;
    return Mission::Achieved;
}

// The bonus counterpart of Mission::createOneMission(), with the same demands: slot 1 to 3, a
// current row and an id known to the bonus table.
std::shared_ptr<Bonus> Bonus::createOneBonus(int slot)
{
    const auto* row = TollgateData::getCurrentCsv();
    const std::string* cells[3][3] = {{&row->Bonuses1, &row->Bonuses1Prop1, &row->Bonuses1Prop2},
                                      {&row->Bonuses2, &row->Bonuses2Prop1, &row->Bonuses2Prop2},
                                      {&row->Bonuses3, &row->Bonuses3Prop1, &row->Bonuses3Prop2}};
    const auto& c = cells[slot - 1];
    gameAssert(Global::BonusCsv.find(*c[0]) != nullptr, "id:" + *c[0]);
    return std::make_shared<Bonus>(*c[0], *c[1], *c[2]);
}

void Bonus::create()
{
    bonuses.clear();
    for (int slot = 1; slot <= 3; ++slot)
        bonuses.push_back(createOneBonus(slot));
    initBonus(TollgateData::getBonus());
}

// Uses the record's form as well, 0 for won and 1 for not; an unbroken type 5 bonus counts as won.
StarFlags Bonus::judgeBonusStar()
{
    StarFlags flags = {1, 1, 1};
    if (!hasObjectives())
        return flags;
    for (size_t i = 0; i < bonuses.size() && i < flags.size(); ++i) {
        const int flag = bonuses[i]->getFlag();
        flags[i] = flag == Mission::Achieved || flag == Mission::Holding ? 0 : 1;
    }
    return flags;
}

// Marks bonuses won in an earlier victory through the flag alone, without a toast; judge() then
// skips them for the whole battle.
void Bonus::initBonus(const StarFlags& earlier)
{
    for (size_t i = 0; i < bonuses.size() && i < earlier.size(); ++i)
        if (earlier[i] == 0)
            bonuses[i]->setFlag(Mission::Achieved);
}

// Each bonus type answers to a single event and returns -1 for the rest. The other answers mean
// the same as in Mission::judge() and make judgeAll redraw the item.
int Bonus::judge(Event event, const std::string& prototype)
{
    if (flag_ == Mission::Achieved || flag_ == Mission::Failed)
        return -1;
    switch (type_) {
    case 1:
        if (event != Event::Victory)
            return -1;
        return terminalHp() == TollgateData::getRunout() ? achieve() : 0;
    case 2:
        if (event != Event::BlockCleanUp)
            return -1;
        BlockMng::mClearAllBlock = true;
        return achieve();
    case 3:
        if (event != Event::Victory)
            return -1;
        // Needs at least prop1 left on the countdown at victory: with "20", a count of 20 is
        // enough and 19 is not. A miss returns 0 and leaves the flag as it was.
        return static_cast<double>(DieCountDown::count) >= number(prop1_) ? achieve() : 0;
    case 4:
        if (event != Event::AllMissions)
            return -1;
        return Mission::isAllComplete() ? achieve() : 0;
    case 5:
        if (event != Event::TowerUse)
            return -1;
        if (prototype != prop1_)
            return 0;
        ++counter_;
        text_ = std::to_string(counter_) + "/" + prop2_;
        // With prop2 "2" the second use of the hero still holds and the third fails the bonus.
        // Uses of other heroes are not counted.
        if (static_cast<double>(counter_) <= number(prop2_))
            return 0;
        flag_ = Mission::Failed;
        return Mission::Failed;
    default:
        return -1;
    }
}

int Bonus::judgeTowerUseMission(const std::string& prototype) { return judge(Event::TowerUse, prototype); }

void Bonus::judgeAll(Event event, const std::string& prototype)
{
    if (!hasObjectives())
        return;
    for (size_t i = 0; i < bonuses.size(); ++i)
        if (bonuses[i]->judge(event, prototype) != -1)
            Condition::showBonusItemDetail(static_cast<int>(i) + 1, *bonuses[i]);
}

// These calls reach only the bonuses. Apart from the all-missions event, which
// Mission::judgeTollgateComplete() sends, the Mission functions of the same names do not pass
// their events on, so both classes must be told.
void Bonus::judgeTollgateComplete() { judgeAll(Event::Victory); }
void Bonus::judgeBlockCleanUpComplete() { judgeAll(Event::BlockCleanUp); }
void Bonus::judgeAllMissionComplete() { judgeAll(Event::AllMissions); }
void Bonus::judgeTowerUseComplete(const std::string& prototype) { judgeAll(Event::TowerUse, prototype); }
