// Treasure boxes from the server's seed: what the field shows, what has arrived at the counter and
// the spill at a win.
#include "battle/NormalDrop.hpp"

#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Armature.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>

namespace NormalDrop {
namespace {

// Arrivals so far, as shown on the display's counter; clearField leaves it alone, only create and
// reset zero it.
int mCollected = 0;
// Drops that have a node, lying or flying. dropNumber - mOnField is therefore what has not been
// shown yet: with 5 to collect and 2 on the field, 3 remain.
int mOnField = 0;
std::function<void()> mDone;   // set at victory, run when the last drop has arrived

constexpr float kWaitSeconds = 1.f;
constexpr float kFlightSeconds = 1.f;

// Matches by address and may release the last owner of the box, so a caller that goes on using the
// box must hold a reference of its own.
void forget(std::vector<DropBoxPtr>& list, const DropBox* box)
{
    std::erase_if(list, [box](const DropBoxPtr& p) { return p.get() == box; });
}

// Grades 0 and 1, and any value outside 2 to 5, get the plain movement.
const char* gradeMovement(int star)
{
    switch (star) {
    case 2: return "Play_luse";
    case 3: return "Play_lanse";
    case 4: return "Play_zise";
    case 5: return "Play_Chengse";
    default: return "Play";
    }
}

engine::NodePtr shopIcon(const std::string& name)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    // The sheet is loaded only when the frame is not cached yet.
    if (!cache.hasFrame(name))
        cache.addSpriteFramesWithFile("ui/Nshop.plist");
    auto sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setScale(0.6f);
    return sprite;
}

engine::NodePtr boxArmature(std::optional<int> star)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_box_prompt/eff_box_prompt.ExportJson");
    auto armature = engine::Armature::create("eff_box_prompt");
    armature->setScale(0.75f);
    armature->getAnimation().play(gradeMovement(star.value_or(0)));
    return armature;
}

// One drop has reached the counter; the last one ends the victory's wait.
void arrived()
{
    ++mCollected;
    GameBattleMain::setBoxNum(mCollected);
    dropNumber = std::max(0, dropNumber - 1);
    if (dropNumber == 0 && mDone) {
        // The callback is moved out and mDone cleared before the call, so a callback that starts a
        // new battle or sets another mDone does not have it wiped afterwards.
        auto done = std::move(mDone);
        mDone = nullptr;
        done();
    }
}

// Shows one drop near the map position; a second later it collects itself.
void show(engine::Vec2 position, DropKind kind, std::optional<int> star = std::nullopt)
{
    auto layer = MonsterManager::mLayer;
    if (!layer) {
        // Nowhere to show it: counted at once, so a win still sends its game end.
        engine::logError("NormalDrop: no monster layer to show a drop on; counted as collected");
        // mOnField has not been raised at this point, so arrived() alone keeps the counts right.
        arrived();
        return;
    }
    ++mOnField;
    engine::NodePtr node = kind == DropKind::Coin  ? shopIcon("shopIconGold_L.png")
                           : kind == DropKind::Gem ? shopIcon("shopIconDiamond_N.png")
                                                   : boxArmature(star);
    // Drops shown at one point are scattered by up to half a grid cell on each axis, so a spill
    // does not pile up on one spot.
    const int half = static_cast<int>(Global::gridWidth / 2);
    node->setPosition(position.x + static_cast<float>(engine::Random::nextInt(-half, half)),
                      position.y + static_cast<float>(engine::Random::nextInt(-half, half)));
    layer->addChild(node, Global::UNDER_ZORDER_MONSTER_MONEY);
    // The wait runs on its own node, so getDrop can end it without touching the actions of the
    // drop's node.
    auto timer = engine::Node::create();
    layer->addChild(timer);
    auto box = std::make_shared<DropBox>(kind, node, timer);
    // The box owns the timer and the timer's action holds this callback; a strong pointer here
    // would make a cycle.
    std::weak_ptr<DropBox> weak = box;
    timer->runAction(engine::Sequence::create({
        engine::DelayTime::create(kWaitSeconds),
        engine::CallFunc::create([weak] {
            if (auto b = weak.lock())
                b->getDrop();
        }),
    }));
    mTreasures.push_back(box);
}

// The display's "Box" node in the space of the layer the drop lies on.
engine::Vec2 counterPoint(const engine::Node& layer)
{
    // The label's position is in its parent's space, so it goes through world space to the
    // layer's. Without a label the target is a fixed screen point: (100, 540) on a 1000 x 600
    // window.
    if (auto box = GameBattleMain::label("Box"))
        if (auto* parent = box->getParent())
            return layer.convertToNodeSpace(parent->convertToWorldSpace(box->getPosition()));
    return layer.convertToNodeSpace({Global::winSize.width * 0.1f, Global::winSize.height * 0.9f});
}

}  // namespace

engine::Vec2 DropBox::getPosition() const { return node_ ? node_->getPosition() : engine::Vec2{}; }

engine::Size DropBox::getContentSize() const { return node_ ? node_->getContentSize() : engine::Size{}; }

void DropBox::getDrop()
{
    if (!node_)
        return;   // destroyed: nothing to collect
    // A tap before the second is up cancels the wait.
    if (timer_) {
        timer_->removeFromParent();
        timer_.reset();
    }
    // Taken before forget, since mTreasures may hold the only other strong reference.
    auto self = shared_from_this();
    forget(mTreasures, this);
    if (std::find(mBoxList.begin(), mBoxList.end(), self) != mBoxList.end())
        return;
    mBoxList.push_back(self);
    // Without a parent there is no space to fly in, so the drop counts at once and the victory's
    // wait can still end.
    if (!node_->getParent()) {
        arrive();
        return;
    }
    std::weak_ptr<DropBox> weak = self;
    node_->runAction(engine::Sequence::create({
        engine::MoveTo::create(kFlightSeconds, counterPoint(*node_->getParent())),
        engine::CallFunc::create([weak] {
            if (auto box = weak.lock())
                box->arrive();
        }),
    }));
}

void DropBox::arrive()
{
    auto self = shared_from_this();
    forget(mBoxList, this);
    if (node_) {
        node_->removeFromParent();
        node_.reset();
    }
    // Lowered before arrived(), which may run the victory callback. Both counts fall by one, so
    // the number not yet shown stays put: 5 - 2 and then 4 - 1 are both 3.
    mOnField = std::max(0, mOnField - 1);
    arrived();
}

// dropNumber is left as it is, so a drop destroyed on its own counts as not shown again.
void DropBox::destroy()
{
    if (timer_)
        timer_->removeFromParent();
    // The node doubles as the mark that the box is still counted on the field; a second destroy
    // does not lower mOnField twice.
    if (node_) {
        node_->stopAllActions();
        node_->removeFromParent();
        mOnField = std::max(0, mOnField - 1);
    }
    timer_.reset();
    node_.reset();
    forget(mTreasures, this);
    forget(mBoxList, this);
}

void clearField()
{
    // Loops over a copy, because destroy erases from the list itself; the copy also keeps each box
    // alive during the call.
    for (auto& box : std::vector(mTreasures))
        box->destroy();
    for (auto& box : std::vector(mBoxList))
        box->destroy();
    mTreasures.clear();
    mBoxList.clear();
    mOnField = 0;
}

// A given star list wins over `count` even when empty: {2, 3, 5} with a count of 8 makes 3 boxes,
// an empty list makes none.
void create(long long seed_, int count, const std::optional<std::vector<int>>& starList)
{
    clearField();
    seed = seed_;
    if (starList) {
        dropList = *starList;
        dropNumber = static_cast<int>(dropList.size());
    } else {
        dropList.clear();
        dropNumber = std::max(0, count);
    }
    mCollected = 0;
    mDone = nullptr;
}

bool canDropStarBox() { return !dropList.empty(); }

// Takes from the back, so {2, 3, 5} gives 5 first. dropNumber does not change, as the box is still
// to be collected.
std::pair<bool, int> getDropBoxFromBuffer()
{
    if (dropList.empty())
        return {false, 0};
    const int star = dropList.back();
    dropList.pop_back();
    return {true, star};
}

void dropOneBoxByStar(engine::Vec2 position, int star)
{
    if (dropNumber <= 0)
        return;
    show(position, DropKind::Box, star);
}

void dropOneBoxByID(engine::Vec2 position, const std::string& dropID)
{
    const auto* row = Global::TollgateDrop.find(dropID);
    // An unknown key still shows a box, with grade 0 and the plain movement.
    dropOneBoxByStar(position, row ? row->Star : 0);
}

void addDropBox(engine::Vec2 position)
{
    // Raised before show, which may count the drop as collected at once and lower it again.
    ++dropNumber;
    show(position, DropKind::Box);
}

void addDropCoin(engine::Vec2 position)
{
    ++dropNumber;
    show(position, DropKind::Coin);
}

void addDropGem(engine::Vec2 position)
{
    ++dropNumber;
    show(position, DropKind::Gem);
}

void dropBox(engine::Vec2 position, std::function<void()> done)
{
    if (dropNumber <= 0) {
        if (done)
            done();
        return;
    }
    // Stored before the loop, since without a layer show counts each box immediately and the last
    // one must find the callback.
    mDone = std::move(done);
    // The number is worked out once, because show changes both counts. With 5 left and 2 on the
    // field, 3 are spilled, without a star grade; the other 2 collect themselves.
    for (int n = dropNumber - mOnField; n > 0; --n)
        show(position, DropKind::Box);
}

int remainingBoxes() { return std::max(0, dropNumber - mOnField); }

int onField() { return mOnField; }

int collectedBoxes() { return mCollected; }

// A waiting victory callback is discarded without being run.
void reset()
{
    clearField();
    seed = 0;
    dropList.clear();
    dropNumber = 0;
    mCollected = 0;
    mDone = nullptr;
}

}  // namespace NormalDrop
