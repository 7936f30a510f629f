// Missions and bonuses made from the tollgate row, the judged mission kinds and the stars they give.
#include "battle/Mission.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"

namespace {

bool hasObjectives() { return !GameScene::IsInfinite() && !GameScene::IsSpecial(); }

double number(const std::string& text)
{
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        return 0;
    }
}

double terminalHp() { return GameScene::terminalMng ? GameScene::terminalMng->HP : 0; }

// The text of a parameter: a hero's name for a hero id, else the parameter.
std::string nameOf(const std::string& prop) { return Global::getTowerNameByString(prop).value_or(prop); }

// Fills the first "%s" or "%d" of the text with each name in turn.
std::string fill(std::string text, const std::vector<std::string>& names)
{
    size_t from = 0;
    for (const auto& name : names) {
        size_t at = std::string::npos;
        for (const char* mark : {"%s", "%d"})
            at = std::min(at, text.find(mark, from));
        if (at == std::string::npos)
            break;
        text.replace(at, 2, name);
        from = at + name.size();
    }
    return text;
}

}  // namespace

Mission::Mission(std::string id, std::string prop1, std::string prop2) :
    id_(std::move(id)), prop1_(std::move(prop1)), prop2_(std::move(prop2))
{
    if (const auto* row = Global::MissionCsv.find(id_)) {
        kind_ = row->type;
        progress_ = row->Progress;
    }
    switch (kind_) {
    case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 16: flag_ = Holding; break;
    default: flag_ = UnderWay; break;
    }
    switch (kind_) {
    case 15: text_ = "10/10"; break;
    case 16: text_ = std::to_string(TollgateData::getTimeout()) + "/" + prop1_; break;
    case 1: case 5: case 6: case 7: case 9: case 17: case 18: case 19: case 21: text_ = "0/" + prop1_; break;
    case 10: case 20: text_ = "0/" + prop2_; break;
    default: break;
    }
}

double Mission::p1() const { return number(prop1_); }

std::string Mission::getMissionWords() const
{
    std::vector<std::string> names;
    if (!prop1_.empty()) {
        names.push_back(nameOf(prop1_));
        if (!prop2_.empty())
            names.push_back(nameOf(prop2_));
    }
    return fill(Global::getMessage(id_ + "_Describe"), names);
}

void Mission::countTowards()
{
    ++counter_;
    text_ = std::to_string(counter_) + "/" + prop1_;
    if (static_cast<double>(counter_) >= p1())
        achieve();
}

void Mission::judge(Event event, const std::string& towerID, long long amount)
{
    if (flag_ == Achieved || flag_ == Failed)
        return;
    const double hp = terminalHp();
    const double runOut = TollgateData::getRunout();
    switch (kind_) {
    case 1:
        if (event == Event::Victory && GameScene::IsDieCountDown())
            achieve();
        break;
    case 2:
        if (event == Event::Victory)
            achieve();
        break;
    case 3:
        if (event == Event::Victory && GameScene::isCastle())
            achieve();
        break;
    case 7:
        if (event == Event::NextWaveGold) {
            counter_ += amount;
            text_ = std::to_string(counter_) + "/" + prop1_;
            if (static_cast<double>(counter_) >= p1())
                achieve();
        }
        break;
    case 8:
        if (event == Event::Hurt && hp < runOut)
            fail();
        else if (event == Event::Victory && hp == runOut)
            achieve();
        break;
    case 15:
        if (event == Event::Hurt) {
            text_ = std::to_string(static_cast<long long>(hp)) + "/" + prop1_;
            if (hp <= p1())
                fail();
        } else if (event == Event::Victory && hp > p1()) {
            achieve();
        }
        break;
    case 16:
        if ((event == Event::Clock || event == Event::Hurt) && GameScene::IsDieCountDown()) {
            text_ = std::to_string(DieCountDown::count) + "/" + prop1_;
            if (DieCountDown::count < p1())
                fail();
        } else if (event == Event::Victory && flag_ == Holding) {
            achieve();
        }
        break;
    case 18:
        if (event == Event::Score || event == Event::Victory) {
            if (event == Event::Score)
                text_ = std::to_string(GameScene::getCurrScore()) + "/" + prop1_;
            if (static_cast<double>(GameScene::getCurrScore()) >= p1())
                achieve();
        }
        break;
    case 11:
        if (event == Event::TowerNumber && towerID == prop1_) {
            // Towers of that hero at level 3 standing on their own place.
            long long n = 0;
            for (auto node = TowerMng::towers.first(); node; node = node->mNext)
                if (const auto& t = node->mValue;
                    t && t->getTowerID() == towerID && t->getLevel() == 3 && t->getLocationFlag() == 1)
                    ++n;
            text_ = std::to_string(n) + "/" + prop2_;
            if (static_cast<double>(n) >= number(prop2_))
                achieve();
        }
        break;
    case 4:
        if (event == Event::BlockCleanUp) {
            achieve();
            BlockMng::mClearAllBlock = true;
        }
        break;
    case 17:
        if (event == Event::LevelUp)
            countTowards();
        break;
    case 21:
        if (event == Event::SkillUse)
            countTowards();
        break;
    default:
        break;
    }
}

void Mission::create()
{
    missions.clear();
    Bonus::bonuses.clear();
    const auto* row = TollgateData::getCurrentCsv();
    if (!row || !hasObjectives())
        return;
    missions.push_back(std::make_shared<Mission>(row->Mission1, row->Mission1Prop1, row->Mission1Prop2));
    missions.push_back(std::make_shared<Mission>(row->Mission2, row->Mission2Prop1, row->Mission2Prop2));
    missions.push_back(std::make_shared<Mission>(row->Mission3, row->Mission3Prop1, row->Mission3Prop2));
    // A star won in an earlier victory stays won: 0 in the record means achieved.
    const StarFlags earlier = TollgateData::getMission();
    for (size_t i = 0; i < missions.size(); ++i)
        if (earlier[i] == 0)
            missions[i]->setFlag(Achieved);
    Bonus::bonuses.push_back(std::make_shared<Bonus>(row->Bonuses1, row->Bonuses1Prop1, row->Bonuses1Prop2));
    Bonus::bonuses.push_back(std::make_shared<Bonus>(row->Bonuses2, row->Bonuses2Prop1, row->Bonuses2Prop2));
    Bonus::bonuses.push_back(std::make_shared<Bonus>(row->Bonuses3, row->Bonuses3Prop1, row->Bonuses3Prop2));
    Bonus::initBonus(TollgateData::getBonus());
}

void Mission::failClear()
{
    if (!hasObjectives())
        return;
    for (auto& mission : missions)
        mission->setFlag(UnderWay);
}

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

void Mission::judgeScoreComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::Score);
}

void Mission::judgeDieCountRemainComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::Clock);
}

void Mission::judgeTollgateComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::Victory);
}

void Mission::judgeTerminalHpHurt()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::Hurt);
}

void Mission::judgeTowerNumberComplete(const std::string& towerID)
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::TowerNumber, towerID);
}

void Mission::judgeTowerLevelUpComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::LevelUp);
}

void Mission::judgeTowerSkillUseComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::SkillUse);
}

void Mission::judgeNextWaveGainMoneyComplete(long long gold)
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::NextWaveGold, {}, gold);
}

void Mission::judgeBlockCleanUpComplete()
{
    if (hasObjectives())
        for (auto& mission : missions)
            mission->judge(Event::BlockCleanUp);
}

void Bonus::judgeBlockCleanUpComplete()
{
    if (!hasObjectives())
        return;
    for (auto& bonus : bonuses) {
        const auto* row = Global::BonusCsv.find(bonus->getKind());
        if (!row || row->type != 2 || bonus->getFlag() == 1 || bonus->getFlag() == 2)
            continue;
        bonus->setFlag(1);
        BlockMng::mClearAllBlock = true;
    }
}

int Mission::judgeTowerUseMission(const std::string& prototype)
{
    if (flag_ == Achieved || flag_ == Failed)
        return -1;
    bool broken = false;
    switch (kind_) {
    case 9:
        ++counter_;
        text_ = std::to_string(counter_) + "/" + prop1_;
        broken = static_cast<double>(counter_) > p1();
        break;
    case 10:
        if (prototype != prop1_)
            return 0;
        ++counter_;
        text_ = std::to_string(counter_) + "/" + prop2_;
        broken = static_cast<double>(counter_) > number(prop2_);
        break;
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
    if (type_ == 5) {
        flag_ = Mission::Holding;
        text_ = "0/" + prop2_;
    }
}

std::string Bonus::getBonusWords() const { return Global::getMessage(kind_ + "_Describe"); }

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

void Bonus::initBonus(const StarFlags& earlier)
{
    for (size_t i = 0; i < bonuses.size() && i < earlier.size(); ++i)
        if (earlier[i] == 0)
            bonuses[i]->setFlag(Mission::Achieved);
}

int Bonus::judgeTowerUseMission(const std::string& prototype)
{
    if (flag_ == Mission::Achieved || flag_ == Mission::Failed || type_ != 5)
        return -1;
    if (prototype != prop1_)
        return 0;
    ++counter_;
    text_ = std::to_string(counter_) + "/" + prop2_;
    if (static_cast<double>(counter_) <= number(prop2_))
        return 0;
    flag_ = Mission::Failed;
    return Mission::Failed;
}

void Bonus::judgeTowerUseComplete(const std::string& prototype)
{
    if (!hasObjectives())
        return;
    for (size_t i = 0; i < bonuses.size(); ++i)
        if (bonuses[i]->judgeTowerUseMission(prototype) != -1)
            Condition::showBonusItemDetail(static_cast<int>(i) + 1, *bonuses[i]);
}
