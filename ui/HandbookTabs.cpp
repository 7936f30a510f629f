// The handbook's monster, equipment and prop tabs: the classes met with their models, skills,
// weaknesses and movement; every hero in its best items with the upgrade chain of each slot and
// its two sets; the battle props met, group by group.
#include "account/Fates.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/TextTables.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/HandbookParts.hpp"
#include "ui/ItemView.hpp"
#include "ui/ShownArea.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>

namespace HandbookUI {
namespace {

using detail::fill;

// A name plate's padding beside its name, and the least room between two plates.
constexpr float kNamePadding = 12.5f;
constexpr float kNameGap = 10.f;

// The share of the row between two neighbours (the whole row for one alone).
float spacing(const std::vector<float>& at) { return at.size() > 1 ? at[1] - at[0] : 1.f; }

// A member's name on its plate, kept out of its neighbours' way however many stand in the row:
// `room` is the row's width a member has.
void nameOnPlate(const CCBNodePtr& ccb, const std::string& index, const std::string& text, float room)
{
    // The width limit goes in before the text, and the plate comes last because it is fitted to
    // the finished label. With a scale factor of 1 and a room of 100 the name may take 100 - 25 -
    // 10 = 65.
    if (auto name = ccb->outlet<engine::Label>("TTFLabel" + index))
        name->setMaxWidth(room - 2.f * kNamePadding * Global::scaleFactor - kNameGap);
    setOutletText(ccb, "TTFLabel" + index, text);
    detail::fitBackground(ccb, "TTFLabel" + index, "BGLabel" + index, kNamePadding * Global::scaleFactor,
                          7.5f * Global::scaleFactor);
}

// Monster tab -------------------------------------------------------------------------------------

struct MonsterEntry {
    // The key in MonsterCsv of the record v points to; the table owns that record.
    std::string k;
    const Global::MonsterCsvRecord* v = nullptr;
};

using MonsterReady = std::function<void(engine::NodePtr, bool)>;

engine::LayoutCallbackTable mMonsterOwner;
std::vector<MonsterEntry> mFullList;
// The first member of each run of one class in mFullList; the grid pages through it and the stored
// selection indexes it.
std::vector<MonsterEntry> mGridList;
// Callbacks waiting for a model, keyed by ModelID, so monsters or views that share a model share
// one load.
std::map<std::string, std::shared_ptr<std::vector<MonsterReady>>> mMonsterPending;
// The skill ids behind icon slots 1 to 3, index 0 for slot 1. It may hold more than three, but the
// rest have no slot.
std::vector<std::string> mClassSkills;
// The digits of BeiKe behind icon slots 4 to 6, index 0 for slot 4.
std::vector<int> mWeakness;

CCBNodePtr monsterContent() { return content(kMonsterTab); }

// Hands `ready` a node of its own: a stopped armature with true, or the lock sprite with false
// when the model is not there after the load. An unknown id or an empty callback ends without a
// call. The answer may come late or not at all, so callers must check that their target is still
// wanted.
void loadMonsterModel(const std::string& monsterId, MonsterReady ready)
{
    const auto* row = Global::MonsterCsv.find(monsterId);
    if (!row || !ready)
        return;
    const std::string key = row->ModelID;
    // A load of this model is under way: join its list instead of starting a second one.
    if (auto it = mMonsterPending.find(key); it != mMonsterPending.end()) {
        it->second->push_back(std::move(ready));
        return;
    }
    auto list = std::make_shared<std::vector<MonsterReady>>();
    list->push_back(std::move(ready));
    // Entered before the load starts, because the completion looks the list up by key.
    mMonsterPending[key] = list;
    const int opening = detail::opening();
    engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(row->ModelFile, [opening, key, list](bool) {
        if (opening != detail::opening() || !layout())
            return;
        auto it = mMonsterPending.find(key);
        // The list is the load's identity. After a page change has cleared the map, a new load may
        // stand under the same key, and this older completion must leave it alone.
        if (it == mMonsterPending.end() || it->second != list)
            return;
        // Taken out before the callbacks run, so one that asks for the same model starts a new
        // entry instead of growing the list being walked.
        mMonsterPending.erase(it);
        for (auto& callback : *list) {
            if (engine::ArmatureDataManager::getInstance().hasArmature(key)) {
                // Created inside the loop, since a node has one parent and the grid cell and the
                // detail may both be waiting.
                auto model = engine::Armature::create(key);
                model->getAnimation().stop();
                callback(model, true);
            } else {
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("newui/Activitylevels.plist");
                callback(engine::Sprite::createWithSpriteFrameName("ActivityLock.png"), false);
            }
        }
    });
}

// The share of its own scale a class member's model may keep to stand inside the detail's well:
// below its top, within its own share of the row (`room` wide) and clear of the movement mark in
// the corner (1 when it stands there whole). Boss and elite models are drawn larger than the well
// is high.
// How wide the well's picture draws its frame.
constexpr float kWellFrame = 6.f;

// Measures the picture at its present scale in NodeBase's space and returns the factor that brings
// overstepping edges back to their limits, with the foot as the fixed point. The tightest limit
// wins. The picture must already be in its holder: without a parent, a NodeBase or a measured area
// the result is 1.
float wellFit(const CCBNodePtr& ccb, const engine::NodePtr& picture, float room)
{
    auto base = ccb->outlet("NodeBase");
    auto holder = picture ? picture->getParent() : nullptr;
    const auto area = base && holder ? ShownArea::of(*picture, *base) : std::nullopt;
    if (!area)
        return 1.f;
    const float margin = 8.f * Global::scaleFactor;
    const engine::Vec2 foot = base->convertToNodeSpace(holder->convertToWorldSpace({0.f, 0.f}));
    // The share of a reach from the foot that ends at `limit`.
    auto share = [](float limit, float from, float to) { return to != from ? (limit - from) / (to - from) : 1.f; };
    float fit = 1.f;
    // Below the well's frame line with a margin of parchment, where a crown or a raised weapon
    // would otherwise touch the frame.
    float top = base->getContentSize().height - margin;
    if (auto well = base->getChildByName("bg"))
        top = std::min(top, well->getBoundingBox().getMaxY() - kWellFrame * Global::scaleFactor - margin);
    // With the foot at 20, the limit at 80 and the head at 120, the share is (80 - 20) / (120 -
    // 20) = 0.6.
    if (area->getMaxY() > top)
        fit = std::min(fit, share(top, foot.y, area->getMaxY()));
    // Half the member's strip on either side of the foot, less the margin: a room of 100 and a
    // margin of 8 leave 42.
    const float half = room / 2.f - margin;
    if (area->getMaxX() > foot.x + half)
        fit = std::min(fit, share(foot.x + half, foot.x, area->getMaxX()));
    if (area->getMinX() < foot.x - half)
        fit = std::min(fit, share(foot.x - half, foot.x, area->getMinX()));
    for (int t = 1; t <= 4; ++t) {
        auto mark = ccb->outlet("NodeType" + std::to_string(t));
        const auto box = mark && mark->isVisible() ? ShownArea::of(*mark, *base) : std::nullopt;
        if (!box)
            continue;
        // The area as it would be with the fit found so far, shrunk about the foot, so a model
        // that already clears the mark is not shrunk further.
        const engine::Rect scaled(foot.x + (area->getMinX() - foot.x) * fit, foot.y + (area->getMinY() - foot.y) * fit,
                                  area->size.width * fit, area->size.height * fit);
        if (scaled.intersection(*box).size.width <= 0.f)
            continue;
        // Clear of the mark below it or beside it, whichever keeps the model larger.
        const float below = share(box->getMinY() - margin, foot.y, area->getMaxY());
        const float beside = box->getMidX() > foot.x ? share(box->getMinX() - margin, foot.x, area->getMaxX())
                                                     : share(box->getMaxX() + margin, foot.x, area->getMinX());
        // Either way out clears the mark, hence the larger of the two: 0.4 below and 0.7 beside
        // give 0.7, which then competes with the limits found before.
        fit = std::min(fit, std::max(below, beside));
    }
    // A limit at or beyond the foot gives a share of zero or less; the floor of 0.1 keeps the
    // model from vanishing or turning over.
    return std::clamp(fit, 0.1f, 1.f);
}

// The class members placed so far in the detail, each at its type's scale times one share that
// fits them all, so a boss or elite keeps standing larger than the ordinary member beside it.
struct Placed {
    // Weak, because the slot's picture may be replaced while this entry waits for the next
    // showClass.
    std::weak_ptr<engine::Node> picture;
    float scale = 1.f;
};
std::vector<Placed> mPlaced;
// It can fall with each member placed and goes back to 1 when showClass starts on a class.
float mPlacedFit = 1.f;

void placeInWell(const CCBNodePtr& ccb, const engine::NodePtr& picture, float scale, float room)
{
    // Models arrive one by one, so a later one may shrink those already standing: a boss at 1.4
    // that fits alone keeps 1.4, then a member needing 0.5 brings the boss to 0.7 and itself, at
    // scale 1, to 0.5. The new picture must have its bare type scale when it is measured, or the
    // share would count twice.
    mPlacedFit = std::min(mPlacedFit, wellFit(ccb, picture, room));
    mPlaced.push_back({picture, scale});
    for (const auto& placed : mPlaced)
        if (auto p = placed.picture.lock())
            p->setScale(placed.scale * mPlacedFit);
}

// A still of the idle pose.
void idleStill(const engine::NodePtr& picture)
{
    // The lock sprite is no armature, so the cast gives null and it stays as it is.
    if (auto model = std::dynamic_pointer_cast<engine::Armature>(picture)) {
        model->getAnimation().play("Daiji");
        model->getAnimation().stop();
    }
}

void buildMonsters()
{
    mFullList.clear();
    mGridList.clear();
    for (const auto& entry : Global::MonsterCsv)
        if (entry.record->IsAtlas == "1" && isMet(entry.record->Occur, false))
            mFullList.push_back({entry.key, entry.record.get()});
    std::stable_sort(mFullList.begin(), mFullList.end(), [](const MonsterEntry& a, const MonsterEntry& b) { return a.v->Queue < b.v->Queue; });
    // Compares neighbours, so it relies on Queue keeping a class together: classes A, A, B give
    // two entries, while A, B, A would give three.
    for (size_t i = 0; i < mFullList.size(); ++i)
        if (i == 0 || mFullList[i].v->Class != mFullList[i - 1].v->Class)
            mGridList.push_back(mFullList[i]);
}

const MonsterEntry* storedMonster()
{
    const auto [page, c] = selection(kMonsterTab);
    // Page and cell count from 1, so page 2, cell 3 is index kCells + 2. A negative result wraps
    // to a huge index, which the bounds check turns into null like one past the end.
    const size_t index = static_cast<size_t>((page - 1) * kCells + c - 1);
    return index < mGridList.size() ? &mGridList[index] : nullptr;
}

// Icons in the slots from `first`, centred on the x of `centre`; `count` of them, w apart.
void placeIcons(const CCBNodePtr& ccb, int first, size_t count, const std::string& centre)
{
    auto mid = ccb->outlet(centre);
    auto one = ccb->outlet("Icon" + std::to_string(first));
    if (!mid || !one || count == 0)
        return;
    // The step is the drawn width of the first icon, so the icons must be filled in before. With w
    // = 40 three stand at -40, 0 and 40, two at -20 and 20, and one at 0.
    float w = 0.f;
    if (!one->getChildren().empty()) {
        const auto& sprite = one->getChildren().front();
        w = sprite->getContentSize().width * sprite->getScaleX();
    }
    const float offsets3[] = {-w, 0.f, w};
    const float offsets2[] = {-w / 2.f, w / 2.f};
    for (size_t i = 0; i < count && i < 3; ++i) {
        const float offset = count == 3 ? offsets3[i] : count == 2 ? offsets2[i] : 0.f;
        if (auto node = ccb->outlet("NodeIcon" + std::to_string(first + static_cast<int>(i))))
            node->setPositionX(mid->getPositionX() + offset);
    }
}

void enableButton(const CCBNodePtr& ccb, const std::string& name, bool on)
{
    if (auto button = ccb ? ccb->outlet<engine::ControlButton>(name) : nullptr)
        button->setEnabled(on);
}

void showSkills(const CCBNodePtr& ccb, const std::vector<const Global::MonsterCsvRecord*>& members)
{
    for (int i = 1; i <= 3; ++i)
        setOutletShown(ccb, "NodeIcon" + std::to_string(i), false);
    std::vector<std::string> ids;
    for (const auto* m : members) {
        const std::string& value = m->Skill;
        if (value.size() <= 1)
            continue;
        size_t from = 0;
        // An id counts when a ';' closes it: "11;12;" yields 11 and 12. Ids shared by several
        // members are taken once, in the order first met.
        for (size_t at = value.find(';'); at != std::string::npos; at = value.find(';', from)) {
            std::string id = value.substr(from, at - from);
            from = at + 1;
            if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    mClassSkills.clear();
    std::vector<std::string> icons;
    for (const auto& id : ids) {
        const auto* skill = Global::MonsterSkillCsv.find(id);
        // Skills with the same icon would look like doubles, so the first id stands for them; ids
        // without a row are dropped here.
        if (!skill || std::find(icons.begin(), icons.end(), skill->Icon) != icons.end())
            continue;
        icons.push_back(skill->Icon);
        mClassSkills.push_back(id);
    }
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/Monsterskills.plist");
    frames.addSpriteFramesWithFile("ui/Monsterskills_Activity.plist");
    // A heading over an empty row reads as a fault: it stands only over skills shown.
    setOutletShown(ccb, "SkillTitle", !mClassSkills.empty());
    if (mClassSkills.empty()) {
        for (int i = 1; i <= 3; ++i)
            enableButton(ccb, "ButtonIcon" + std::to_string(i), false);
        return;
    }
    for (size_t i = 0; i < 3; ++i) {
        const std::string s = std::to_string(i + 1);
        if (i >= mClassSkills.size()) {
            enableButton(ccb, "ButtonIcon" + s, false);
            setOutletShown(ccb, "NodeIcon" + s, false);
            continue;
        }
        // The find cannot fail, as an id enters mClassSkills after a successful find in the same
        // table.
        auto sprite = engine::Sprite::createWithSpriteFrameName(Global::MonsterSkillCsv.find(mClassSkills[i])->Icon);
        sprite->setScale(0.8f);
        fill(ccb, "Icon" + s, sprite);
        setOutletShown(ccb, "NodeIcon" + s, true);
        enableButton(ccb, "ButtonIcon" + s, true);
    }
    placeIcons(ccb, 1, std::min<size_t>(3, mClassSkills.size()), "SpMonsterSkill");
}

void showWeakness(const CCBNodePtr& ccb, const Global::MonsterCsvRecord& first)
{
    for (int i = 4; i <= 6; ++i)
        setOutletShown(ccb, "NodeIcon" + std::to_string(i), false);
    mWeakness.clear();
    setOutletShown(ccb, "FearTitle", first.BeiKe != 0);
    if (first.BeiKe == 0) {
        for (int i = 4; i <= 6; ++i)
            enableButton(ccb, "ButtonIcon" + std::to_string(i), false);
        return;
    }
    // One weakness per decimal digit: 135 gives 1, 3 and 5, drawn with damage_sort_1.png,
    // damage_sort_3.png and damage_sort_5.png in slots 4 to 6.
    for (char digit : std::to_string(first.BeiKe))
        mWeakness.push_back(digit - '0');
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icn_attribute.plist");
    for (size_t i = 0; i < 3; ++i) {
        const std::string s = std::to_string(i + 4);
        if (i >= mWeakness.size()) {
            enableButton(ccb, "ButtonIcon" + s, false);
            setOutletShown(ccb, "NodeIcon" + s, false);
            continue;
        }
        auto sprite = engine::Sprite::createWithSpriteFrameName("damage_sort_" + std::to_string(mWeakness[i]) + ".png");
        sprite->setScale(0.8f);
        fill(ccb, "Icon" + s, sprite);
        setOutletShown(ccb, "NodeIcon" + s, true);
        enableButton(ccb, "ButtonIcon" + s, true);
    }
    placeIcons(ccb, 4, std::min<size_t>(3, mWeakness.size()), "SpTowerFear");
}

// Fills the detail for the class of the stored selection: names and buttons at once, models as
// their loads finish, then the skills of all members and the weakness of the first.
void showClass()
{
    const auto* entry = storedMonster();
    auto ccb = monsterContent();
    if (!entry || !ccb)
        return;
    std::vector<const MonsterEntry*> members;
    for (const auto& m : mFullList)
        if (m.v->Class == entry->v->Class)
            members.push_back(&m);
    static const std::vector<float> at3 = {0.25f, 0.5f, 0.75f}, at2 = {0.32f, 0.68f}, at1 = {0.5f};
    // There are places for one to three members; with any other count a warning is logged and the
    // detail stays as it was.
    const std::vector<float>* at = members.size() == 3 ? &at3 : members.size() == 2 ? &at2 : members.size() == 1 ? &at1 : nullptr;
    if (!at) {
        engine::logWarning("Error-HandBookUI------>showMonsterSelected------>length of classIds = " + std::to_string(members.size()));
        return;
    }
    auto base = ccb->outlet("NodeBase");
    const float width = base ? base->getContentSize().width : 0.f;
    // Models come in late, so the slots are emptied first; otherwise the former class would stand
    // under the new names.
    for (int i = 1; i <= 3; ++i) {
        fill(ccb, "NodePos_" + std::to_string(i), nullptr);
        setOutletShown(ccb, "Label" + std::to_string(i), false);
        enableButton(ccb, "ButtonMonster" + std::to_string(i), false);
    }
    // The movement mark first: the models placed below keep clear of it.
    const auto& first = *members.front()->v;
    // The first member decides for the class, and Boss goes before movement: a boss with IsFlight
    // 1 gets mark 1, another monster with IsFlight 1 gets mark 2, with 2 mark 4, and otherwise
    // mark 3.
    const int mark = first.Type == "Boss" ? 1 : first.IsFlight == 1 ? 2 : first.IsFlight == 2 ? 4 : 3;
    for (int t = 1; t <= 4; ++t)
        setOutletShown(ccb, "NodeType" + std::to_string(t), t == mark);
    // Reset before the loads below, whose callbacks add to the list and lower the share.
    mPlaced.clear();
    mPlacedFit = 1.f;
    const auto sel = selection(kMonsterTab);
    const int opening = detail::opening();
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string s = std::to_string(i + 1);
        const float x = width * (*at)[i];
        const std::string& type = members[i]->v->Type;
        const float scale = type == "Boss" ? 1.4f : type == "Elite" ? 1.2f : 1.f;
        // At a width of 400, three members have 100 each, two have 144 and a single one the whole
        // 400.
        const float room = width * spacing(*at);
        // Captures copies and not the entries, since mFullList may be rebuilt before the model
        // arrives. By then another cell or opening may be on show, which stillSelected tells.
        loadMonsterModel(members[i]->k, [s, x, scale, room, sel, opening](engine::NodePtr picture, bool) {
            if (!detail::stillSelected(kMonsterTab, sel, opening))
                return;
            auto c = monsterContent();
            auto holder = c ? c->outlet("NodePos_" + s) : nullptr;
            if (!holder)
                return;
            holder->setPositionX(x);
            // Scale, pose and parent come before placeInWell, because wellFit measures the picture
            // as it stands in its holder.
            picture->setScale(scale);
            idleStill(picture);
            fill(c, "NodePos_" + s, picture);
            placeInWell(c, picture, scale, room);
        });
        if (auto label = ccb->outlet("Label" + s)) {
            label->setVisible(true);
            label->setPositionX(x);
        }
        nameOnPlate(ccb, s, Global::getMessage("MonsterName_" + members[i]->k), width * spacing(*at));
        if (auto button = ccb->outlet("ButtonMonster" + s)) {
            button->setPositionX(x);
            enableButton(ccb, "ButtonMonster" + s, true);
        }
    }
    setOutletShown(ccb, "Arrow", false);
    std::vector<const Global::MonsterCsvRecord*> rows;
    for (const auto* m : members)
        rows.push_back(m->v);
    showSkills(ccb, rows);
    showWeakness(ccb, first);
}

void displayMonsterPage()
{
    detail::pageHighlight();
    // Loads of the page left behind find no entry when they finish and do nothing. This has to
    // come before the new requests, those of showClass included, or it would drop them too.
    mMonsterPending.clear();
    // Cells reappear one by one as their pictures arrive; those past the end of a short page stay
    // hidden.
    for (int k = 1; k <= kCells; ++k)
        cell(k)->node()->setVisible(false);
    const auto [first, n] = detail::pageSpan();
    const int opening = detail::opening();
    for (size_t j = 0; j < n; ++j) {
        const int k = static_cast<int>(j) + 1;
        auto c = cell(k);
        loadMonsterModel(mGridList[first + j].k, [c, k, opening](engine::NodePtr picture, bool isModel) {
            if (opening != detail::opening())
                return;
            detail::setSelectable(k, isModel);
            if (isModel) {
                picture->setScale(0.8f);
                idleStill(picture);
                // Lowers the model's origin by 40 per cent of the cell's height, 40 units for a
                // cell 100 high.
                picture->setPositionY(picture->getPositionY() - 0.4f * c->node()->getContentSize().height);
            } else {
                picture->setAnchorPoint({0.5f, 0.5f});
            }
            c->node()->setVisible(true);
            fill(c, "NodePos", picture);
            if (isModel)
                detail::fitInCell(c, picture);
            detail::popIn(c);
        });
    }
    // Follows the grid's requests; where a cell is still waiting for the same model, the detail
    // joins that load.
    showClass();
    detail::pageIndicator();
}

void bindMonsterCallbacks()
{
    for (int i = 1; i <= 3; ++i)
        mMonsterOwner.set("onClickIcon" + std::to_string(i), [i] {
            if (static_cast<size_t>(i) > mClassSkills.size())
                return;
            if (auto at = monsterContent() ? monsterContent()->outlet("Icon" + std::to_string(i)) : nullptr)
                CommonFunc::showToast(at, Global::getMessage("MonsterSkillDescription_" + mClassSkills[static_cast<size_t>(i - 1)]));
        });
    for (int i = 4; i <= 6; ++i)
        mMonsterOwner.set("onClickIcon" + std::to_string(i), [i] {
            // Slots 4 to 6 map to indexes 0 to 2: slot 5 needs two digits and reads mWeakness[1].
            if (static_cast<size_t>(i - 3) > mWeakness.size())
                return;
            ItemView::showDamageSort(std::to_string(mWeakness[static_cast<size_t>(i - 4)]));
        });
}

// Equipment tab -----------------------------------------------------------------------------------

struct EquipSet {
    const Global::fateCsvRecord* csv = nullptr;
    bool isTrigger = false;
};

engine::LayoutCallbackTable mEquipOwner;
engine::LayoutCallbackTable mTipOwner;
std::array<std::string, 6> mChain;
// The chain item on show, 1 to 6, or 0 before the first one in this opening.
int mChainShown = 0;
std::array<EquipSet, 2> mSets;
// Set by showOverview; showSlot and showSet work on it, so the overview has to run before them.
std::string mEquipHero;
CCBNodePtr mTip;

CCBNodePtr equipContent() { return content(kEquipTab); }

std::string storedEquipHero()
{
    const auto [page, c] = selection(kEquipTab);
    const size_t index = static_cast<size_t>((page - 1) * kCells + c - 1);
    const auto& heroes = detail::heroIds();
    return index < heroes.size() ? heroes[index] : std::string{};
}

void findSets(const std::string& prototype)
{
    // Cleared first, so a hero with fewer sets does not keep those of the one before.
    mSets = {};
    const auto* row = Global::TowerCsv.find(prototype);
    if (!row)
        return;
    size_t n = 0;
    // Reads up to the first empty fate and takes those of Type 2, two at most. If Fate1 has
    // another type and Fate2 and Fate3 have Type 2, those become mSets[0] and mSets[1].
    for (const std::string* fateId : {&row->Fate1, &row->Fate2, &row->Fate3, &row->Fate4}) {
        if (fateId->empty())
            break;
        const auto* fate = Global::fateCsv.find(*fateId);
        if (!fate || fate->Type != 2 || n >= 2)
            continue;
        mSets[n++] = {fate, PlayerData::FateData.count(*fateId) > 0};
    }
}

void showSet(const CCBNodePtr& ccb, int m, const EquipSet& set)
{
    // An absent set leaves the outlets as they are, which is why showOverview hides both FateNodes
    // before calling.
    if (!set.csv)
        return;
    const std::string s = std::to_string(m);
    setOutletShown(ccb, "FateNode" + s, true);
    const std::array<const std::string*, 3> items = {&set.csv->Equip1, &set.csv->Equip2, &set.csv->Equip3};
    for (size_t i = 0; i < 3; ++i) {
        const std::string slot = s + "_" + std::to_string(i + 1);
        const std::string& item = *items[i];
        fill(ccb, "EqupIcon" + slot, Global::EquipCsv.find(item) ? Global::showEquipmentIcon(item) : nullptr);
        // The dark cover lies on an item while the set is not triggered and the hero does not wear
        // that item.
        setOutletShown(ccb, "black" + slot, !set.isTrigger && !PlayerData::judgeTowerEquipedID(mEquipHero, item));
    }
    showFateProps(ccb, *set.csv, m);
}

void showChainItem(int p, bool toast)
{
    auto ccb = equipContent();
    if (!ccb || p < 1 || p > 6)
        return;
    const std::string& id = mChain[static_cast<size_t>(p - 1)];
    const auto* item = Global::EquipCsv.find(id);
    setOutletText(ccb, "TTF_EquipName", Global::getMessage("EquipName_" + id));
    setOutletText(ccb, "TTF_EquipTip", Global::getMessage("TowerSkillDescription_" + (item ? item->Skill : std::string{})));
    auto holder = ccb->outlet("NodeEquip" + std::to_string(p));
    if (auto arrow = ccb->outlet("Arrow"); arrow && holder)
        arrow->setPosition(holder->getPositionX(), holder->getPositionY() + 25.f * Global::scaleFactor);
    const auto* skill = item ? Global::TowerSkillCsv.find(item->Skill) : nullptr;
    engine::NodePtr picture;
    if (skill) {
        picture = engine::Sprite::createWithSpriteFrameName(skill->SkillFile);
        picture->setScale(0.8f);
    }
    fill(ccb, "NodeEquipSkill", picture);
    if (toast && holder)
        CommonFunc::showToast(holder, Global::getMessage("EquipName_" + id + "Describe"));
    // Kept for the set's icons, whose taps find their set by this number.
    mChainShown = p;
    // Places 4 and 6 of slotChain are the S4T1 and S4T2 items. Item 4 shows mSets[0] and item 6
    // mSets[1], both in FateNode1.
    if (p == 4 || p == 6)
        showSet(ccb, 1, mSets[p == 4 ? 0 : 1]);
    else
        setOutletShown(ccb, "FateNode1", false);
}

void showSlot(int s)
{
    auto ccb = equipContent();
    if (!ccb || mEquipHero.empty())
        return;
    setOutletShown(ccb, "NodeTab1", false);
    setOutletShown(ccb, "NodeTab2", true);
    mChain = slotChain(mEquipHero, s);
    for (size_t i = 0; i < 6; ++i) {
        auto icon = Global::EquipCsv.find(mChain[i]) ? Global::showEquipmentIcon(mChain[i]) : nullptr;
        if (icon)
            icon->setAnchorPoint({0.5f, 0.5f});
        // A null icon empties the place, so an id without an EquipCsv row leaves nothing behind
        // from the slot shown before.
        fill(ccb, "NodeEquip" + std::to_string(i + 1), icon);
    }
    showChainItem(1, false);
}

void showOverview()
{
    auto ccb = equipContent();
    mEquipHero = storedEquipHero();
    if (!ccb || mEquipHero.empty())
        return;
    setOutletShown(ccb, "NodeTab2", false);
    setOutletShown(ccb, "NodeTab1", true);
    const auto best = bestItems(mEquipHero);
    for (size_t i = 0; i < 3; ++i) {
        auto icon = Global::EquipCsv.find(best[i]) ? Global::showEquipmentIcon(best[i]) : nullptr;
        if (icon)
            icon->setAnchorPoint({0.5f, 0.5f});
        fill(ccb, "NodeBest" + std::to_string(i + 1), icon);
    }
    const auto sel = selection(kEquipTab);
    const int opening = detail::opening();
    // Emptied now, because the new model arrives through a callback and the former hero must not
    // stand here until then.
    fill(ccb, "NodeTower", nullptr);
    loadTowerModel(mEquipHero, best, [sel, opening](engine::ArmaturePtr model) {
        if (!detail::stillSelected(kEquipTab, sel, opening))
            return;
        model->setScale(1.8f);
        model->getAnimation().playWithIndex(0);
        fill(equipContent(), "NodeTower", model);
    });
    // A new tip is made for the selected hero and its outlet hidden, so a tip left open closes
    // when the selection changes.
    mTip = CCBNode::create(CCBResource::UI::HANDBOOK_TAB_EQUIPTIP, &mTipOwner);
    fill(ccb, "TipsNode", mTip->node());
    setOutletShown(ccb, "TipsNode", false);
    setOutletText(mTip, "TTF1", Global::getMessage("HintFateEquip"));
    setOutletShown(mTip, "FateNode1", false);
    setOutletShown(mTip, "FateNode2", false);
    findSets(mEquipHero);
    showSet(mTip, 1, mSets[0]);
    showSet(mTip, 2, mSets[1]);
}

void displayEquipPage()
{
    detail::pageHighlight();
    // Comes before the requests of the cells and of showOverview, so that it cannot take those
    // with it.
    detail::dropModelLoads();
    for (int k = 1; k <= kCells; ++k)
        cell(k)->node()->setVisible(false);
    const auto [first, n] = detail::pageSpan();
    const int opening = detail::opening();
    for (size_t j = 0; j < n; ++j) {
        auto c = cell(static_cast<int>(j) + 1);
        const std::string hero = detail::heroIds()[first + j];
        loadTowerModel(hero, bestItems(hero), [c, opening](engine::ArmaturePtr model) {
            if (opening != detail::opening())
                return;
            c->node()->setVisible(true);
            model->setScale(1.2f);
            fill(c, "NodePos", model);
            detail::fitInCell(c, model);
            detail::popIn(c);
        });
    }
    showOverview();
    detail::pageIndicator();
}

void bindEquipCallbacks()
{
    mEquipOwner.set("onClickGainPath", [] {
        if (auto tips = equipContent() ? equipContent()->outlet("TipsNode") : nullptr)
            tips->setVisible(!tips->isVisible());
    });
    const std::pair<const char*, int> slots[] = {{"onClickMain", 1}, {"onClickOff", 2}, {"onClickHead", 3}};
    // The slot number is copied into the handler, which outlives the loop and its array.
    for (const auto& [name, s] : slots)
        mEquipOwner.set(name, [s = s] { showSlot(s); });
    for (int p = 1; p <= 6; ++p)
        mEquipOwner.set("onClickEquip" + std::to_string(p), [p] {
            if (mChainShown != 0)
                showChainItem(p, true);
        });
    for (int b = 1; b <= 2; ++b)
        mEquipOwner.set("onClickIcon3_" + std::to_string(b), [b] {
            // Follows showChainItem: the first set is on show with item 4 and the second with item
            // 6; with other items there is nothing to explain.
            const EquipSet* set = mChainShown == 4 ? &mSets[0] : mChainShown == 6 ? &mSets[1] : nullptr;
            auto ccb = equipContent();
            if (set && set->csv && ccb)
                showPropToast(b == 1 ? set->csv->Prop1 : set->csv->Prop2, ccb->outlet("Icon3_" + std::to_string(b)));
        });
    mEquipOwner.set("onClickBack", [] {
        setOutletShown(equipContent(), "NodeTab2", false);
        setOutletShown(equipContent(), "NodeTab1", true);
    });
    mEquipOwner.set("onClickEquipSkill", [] {});
    mTipOwner.set("onClickClose", [] {
        Global::playButtonSound();
        setOutletShown(equipContent(), "TipsNode", false);
    });
    for (int m = 1; m <= 2; ++m) {
        for (int s = 1; s <= 3; ++s)
            mTipOwner.set("onClickEquipButton" + std::to_string(m) + "_" + std::to_string(s), [m, s] {
                // showSlot ends on item 1, so the jump has to follow it: the first set leads to
                // item 4, the second to item 6, in the chain of the tapped slot.
                showSlot(s);
                showChainItem(m == 1 ? 4 : 6, false);
            });
        for (int b = 1; b <= 2; ++b) {
            const std::string anchor = "Icon" + std::to_string(m) + "_" + std::to_string(b);
            mTipOwner.set("onClick" + anchor, [m, b, anchor] {
                // Looked up at the tap and not at binding, since findSets refills mSets for each
                // hero.
                const auto& set = mSets[static_cast<size_t>(m - 1)];
                if (set.csv && mTip)
                    showPropToast(b == 1 ? set.csv->Prop1 : set.csv->Prop2, mTip->outlet(anchor));
            });
        }
    }
}

// Prop tab ------------------------------------------------------------------------------------------

engine::LayoutCallbackTable mPropOwner;
std::vector<std::string> mProps;  // each group by its first listed row
// Keeps the group list for later visits to the tab; forgetTabs clears the flag, and buildProps
// then reads the table again.
bool mPropsBuilt = false;
std::vector<std::string> mShownMembers;

CCBNodePtr propContent() { return content(kPropTab); }

// True for "Supply" with exactly three characters after it: Supply101 passes, while Supply1 is cut
// to Supp and fails. The length test keeps the subtraction from wrapping.
bool isSupply(const std::string& id) { return id.size() > 3 && id.substr(0, id.size() - 3) == "Supply"; }

engine::NodePtr memberSprite(const std::string& id)
{
    const auto* row = Global::HandbookPropCsv.find(id);
    if (!row)
        return nullptr;
    auto sprite = engine::Sprite::createWithSpriteFrameName(row->ModelID);
    if (isSupply(id))
        sprite->setAnchorPoint({0.5f, 0.75f});
    return sprite;
}

engine::NodePtr groupPicture(const std::vector<std::string>& members)
{
    // A lone member keeps its full size and its own anchor; groups get the anchors below and a
    // scale of 0.8.
    if (members.size() == 1)
        return memberSprite(members[0]);
    // The anchors spread the pictures around one point: for a picture of 100 by 100, (0.65, 0.4)
    // puts its centre 15 to the left and 10 up, and (0.35, 0.6) does the opposite.
    static const std::vector<engine::Vec2> two = {{0.65f, 0.4f}, {0.35f, 0.6f}};
    static const std::vector<engine::Vec2> three = {{0.8f, 0.3f}, {0.2f, 0.5f}, {0.5f, 0.7f}};
    const auto& anchors = members.size() == 2 ? two : three;
    auto group = engine::Node::create();
    for (size_t i = 0; i < members.size() && i < anchors.size(); ++i)
        if (auto sprite = memberSprite(members[i])) {
            sprite->setAnchorPoint(anchors[i]);
            group->addChild(sprite);
        }
    group->setScale(0.8f);
    return group;
}

void buildProps()
{
    if (mPropsBuilt)
        return;
    mPropsBuilt = true;
    mProps = propGroups();
}

std::string storedProp()
{
    const auto [page, c] = selection(kPropTab);
    const size_t index = static_cast<size_t>((page - 1) * kCells + c - 1);
    return index < mProps.size() ? mProps[index] : std::string{};
}

void showPropDetail()
{
    auto ccb = propContent();
    const std::string id = storedProp();
    if (!ccb || id.empty())
        return;
    for (int i = 1; i <= 3; ++i)
        setOutletShown(ccb, "Node" + std::to_string(i), false);
    // Kept for the taps, whose button numbers index this list.
    mShownMembers = propMembers(id);
    static const std::vector<float> at3 = {0.25f, 0.5f, 0.75f}, at2 = {0.32f, 0.68f}, at1 = {0.5f};
    const auto& at = mShownMembers.size() == 3 ? at3 : mShownMembers.size() == 2 ? at2 : at1;
    auto base = ccb->outlet("NodeBase");
    const float width = base ? base->getContentSize().width : 0.f;
    for (size_t i = 0; i < mShownMembers.size() && i < 3; ++i) {
        const std::string s = std::to_string(i + 1);
        if (auto node = ccb->outlet("Node" + s)) {
            node->setVisible(true);
            node->setPositionX(width * at[i]);
        }
        auto sprite = memberSprite(mShownMembers[i]);
        if (sprite)
            sprite->setScale(1.2f);
        fill(ccb, "NodePos" + s, sprite);
        nameOnPlate(ccb, s, Global::getMessage(mShownMembers[i] + "_Name"), width * spacing(at));
    }
    const std::string family = propFamily(id);
    setOutletText(ccb, "TTF_Name", Global::getMessage(family + "_Name"));
    setOutletShown(ccb, "TTF_Desc", true);
    setOutletText(ccb, "TTF_Desc", Global::getMessage(family + "_Describe"));
}

void displayPropPage()
{
    detail::pageHighlight();
    for (int k = 1; k <= kCells; ++k)
        cell(k)->node()->setVisible(false);
    const auto [first, n] = detail::pageSpan();
    for (size_t j = 0; j < n; ++j) {
        auto c = cell(static_cast<int>(j) + 1);
        const auto members = propMembers(mProps[first + j]);
        auto picture = groupPicture(members);
        // The cells' holder stands low for the feet of monsters and heroes; a prop's picture is
        // centred on the cell's disc instead.
        auto holder = c->outlet("NodePos");
        // Undoes the holder's offset in the holder's own units, hence the division: at y -30 and
        // scale 0.5 the picture goes up 60, which is 30 in the cell. A scale of 0 is left out, as
        // it cannot be divided by.
        if (picture && holder && holder->getScaleY() != 0.f)
            picture->setPositionY(picture->getPositionY() - holder->getPositionY() / holder->getScaleY());
        if (picture && !members.empty() && isSupply(members[0]))
            picture->setPositionY(picture->getPositionY() - 15.f * Global::scaleFactor);
        fill(c, "NodePos", picture);
        c->node()->setVisible(true);
        detail::popIn(c);
    }
    showPropDetail();
    detail::pageIndicator();
}

void bindPropCallbacks()
{
    for (int i = 1; i <= 3; ++i)
        mPropOwner.set("onClickItem" + std::to_string(i), [i] {
            if (static_cast<size_t>(i) > mShownMembers.size())
                return;
            if (auto at = propContent() ? propContent()->outlet("NodePos" + std::to_string(i)) : nullptr)
                CommonFunc::showToast(at, Global::getMessage(mShownMembers[static_cast<size_t>(i - 1)] + "_Describe"));
        });
}

}  // namespace

namespace detail {

// The callbacks are bound before the content is created with their table, and the lists are built
// before openWith, which displays a page from them.
void openMonsters()
{
    bindMonsterCallbacks();
    auto ccb = showContent(kMonsterTab, CCBResource::UI::HANDBOOK_TAB_MONSTER, &mMonsterOwner);
    setOutletText(ccb, "SkillTitle", Global::getMessage("HintUiHandbook_7"));
    setOutletText(ccb, "FearTitle", Global::getMessage("HintUiHandbook_8"));
    // In the order of the NodeType marks that showClass picks: the boss first, then the three
    // kinds of movement.
    const char* types[] = {"HintUiHandbook_6", "HintUiOpition_Help_18", "HintUiOpition_Help_17", "HintUiOpition_Help_19"};
    for (int t = 1; t <= 4; ++t)
        setOutletText(ccb, "TypeTitle" + std::to_string(t), Global::getMessage(types[t - 1]));
    buildMonsters();
    TabOps ops;
    ops.count = [] { return mGridList.size(); };
    ops.displayPage = [] { displayMonsterPage(); };
    ops.showDetail = [] { showClass(); };
    // There is no bounds check, so the index has to be below count().
    ops.idAt = [](size_t i) { return mGridList[i].k; };
    openWith(kMonsterTab, std::move(ops));
}

void openEquipment()
{
    bindEquipCallbacks();
    mSets = {};
    auto ccb = showContent(kEquipTab, CCBResource::UI::HANDBOOK_TAB_EQUIP, &mEquipOwner);
    setOutletShown(ccb, "NodeTab2", false);
    setOutletShown(ccb, "NodeTab1", true);
    for (int i = 1; i <= 3; ++i)
        setOutletText(ccb, "SlotTitle" + std::to_string(i), Global::getMessage("SlotName_" + std::to_string(i)));
    setOutletText(ccb, "SetsTitle", Global::getMessage("HintUiHandbook_10"));
    setOutletText(ccb, "BackTitle", Global::getMessage("HintUiHandbook_9"));
    TabOps ops;
    ops.count = [] { return heroIds().size(); };
    ops.displayPage = [] { displayEquipPage(); };
    ops.showDetail = [] { showOverview(); };
    ops.idAt = [](size_t i) { return heroIds()[i]; };
    openWith(kEquipTab, std::move(ops));
}

void openProps()
{
    bindPropCallbacks();
    // The time stone and the frost come with the hub's own sheet.
    for (const char* sheet : {"killprop.plist", "ui/Nmain.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    // Comes before openWith, whose first page reads mProps.
    buildProps();
    showContent(kPropTab, CCBResource::UI::HANDBOOK_TAB_ITEM, &mPropOwner);
    TabOps ops;
    ops.count = [] { return mProps.size(); };
    ops.displayPage = [] { displayPropPage(); };
    ops.showDetail = [] { showPropDetail(); };
    ops.idAt = [](size_t i) { return mProps[i]; };
    openWith(kPropTab, std::move(ops));
}

void forgetTabs()
{
    // This also silences loads still running, as their completion finds no entry.
    mMonsterPending.clear();
    mFullList.clear();
    mGridList.clear();
    mClassSkills.clear();
    mWeakness.clear();
    mChain = {};
    mChainShown = 0;
    mSets = {};
    mEquipHero.clear();
    mTip.reset();
    mProps.clear();
    // Without this the next opening would keep the list emptied above.
    mPropsBuilt = false;
    mShownMembers.clear();
}

size_t pendingMonsterLoads()
{
    // Counts waiting callbacks and not models: a cell and the detail waiting for one model make 2.
    size_t n = 0;
    for (const auto& [key, list] : mMonsterPending)
        n += list->size();
    return n;
}

}  // namespace detail

// The rules ------------------------------------------------------------------------------------------

bool isMet(long long occur, bool prop)
{
    // Monsters with an occur of 1 and props below 10 count as met whatever the progress.
    if (!prop && occur == 1)
        return true;
    if (prop && occur < 10)
        return true;
    // Numbers above 2000 are compared with the hard progress, the rest with the normal one. Both
    // tests are strict: with getLastUnlock() at 12, an occur of 11 is met and 12 is not.
    if (occur > 2000)
        return occur < TollgateData::getLastUnlockHard();
    return occur < TollgateData::getLastUnlock();
}

std::vector<std::string> monsterClasses()
{
    // Rebuilds the monster tab's own lists as a side effect, so pointers into them do not survive
    // this call.
    buildMonsters();
    std::vector<std::string> out;
    for (const auto& m : mGridList)
        out.push_back(m.k);
    return out;
}

std::vector<std::string> propMembers(const std::string& propId)
{
    std::vector<std::string> out;
    if (propId.empty())
        return out;
    // The last character numbers the member: Supply102 has the stem Supply10, and Supply101,
    // Supply102 and Supply103 are tried in turn. Rows with Sort 0 are left out, so the result
    // holds three ids at most.
    const std::string stem = propId.substr(0, propId.size() - 1);
    for (const char* last : {"1", "2", "3"}) {
        const auto* row = Global::HandbookPropCsv.find(stem + last);
        if (row && row->Sort != 0)
            out.push_back(stem + last);
    }
    return out;
}

std::string propFamily(const std::string& propId)
{
    const auto members = propMembers(propId);
    // Going by the first listed member gives the members of one group the same key; an id without
    // members stands for itself.
    return Global::handbookFamilyKey(members.empty() ? propId : members.front());
}

std::vector<std::string> propGroups()
{
    std::vector<std::pair<int, std::string>> met;
    for (const auto& entry : Global::HandbookPropCsv)
        if (entry.record->Sort != 0 && isMet(entry.record->Occur, true))
            met.emplace_back(entry.record->Sort, entry.key);
    std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    // After the sort equal values are neighbours: Sort 1, 1, 2 gives the first and third id. Unmet
    // rows are gone by now, so a group is led by the first member met.
    for (size_t i = 0; i < met.size(); ++i)
        if (i == 0 || met[i].first != met[i - 1].first)
            out.push_back(met[i].second);
    return out;
}

// The class number of a prototype: its second and third characters without a leading zero.
std::string classNumber(const std::string& prototype)
{
    // The cast is needed because isdigit is undefined for negative char values.
    if (prototype.size() < 3 || !std::isdigit(static_cast<unsigned char>(prototype[1])) || !std::isdigit(static_cast<unsigned char>(prototype[2])))
        return {};
    // Going through a number drops the zero: the characters 0 and 7 give 7, while 1 and 2 give 12.
    return std::to_string((prototype[1] - '0') * 10 + (prototype[2] - '0'));
}

std::array<std::string, 3> bestItems(const std::string& prototype)
{
    const std::string n = classNumber(prototype);
    // Class 7 gives 7B1S4T1, 7B2S4T1 and 7B3S4T1, one per slot. A prototype without a class number
    // leaves the front empty, and showOverview checks the ids against EquipCsv before it draws
    // icons.
    return {n + "B1S4T1", n + "B2S4T1", n + "B3S4T1"};
}

std::array<std::string, 6> slotChain(const std::string& prototype, int slot)
{
    const std::string b = classNumber(prototype) + "B" + std::to_string(slot);
    // Class 12, slot 2 gives 12B2S1T1 up to 12B2S4T1, then 12B2S3T2 and 12B2S4T2. The order
    // matters: showChainItem ties the two sets to places 4 and 6.
    return {b + "S1T1", b + "S2T1", b + "S3T1", b + "S4T1", b + "S3T2", b + "S4T2"};
}

}  // namespace HandbookUI
