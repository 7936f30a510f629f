// Treasure boxes from the server's seed: the count left to drop and the spill at a win.
#include "battle/NormalDrop.hpp"

#include "battle/GameBattleMain.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameScene.hpp"
#include "core/Global.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Armature.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <memory>

namespace NormalDrop {
namespace {

int mRemaining = 0;   // boxes not yet dropped
int mCollected = 0;

constexpr float kWaitSeconds = 1.f;
constexpr float kFlightSeconds = 0.5f;

// Where a flying box lands, in the under layer's space.
engine::Vec2 boxCounterPoint()
{
    if (GameScene::mLayerUnderMain)
        if (auto box = GameBattleMain::label("Box"))
            return GameScene::mLayerUnderMain->convertToNodeSpace(box->convertToWorldSpace({}));
    return {Global::winSize.width * 0.1f, Global::winSize.height * 0.9f};
}

void forget(std::vector<DropBoxPtr>& list, const DropBox* box)
{
    std::erase_if(list, [box](const DropBoxPtr& p) { return p.get() == box; });
}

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

}  // namespace

void DropBox::getDrop()
{
    if (timer_) {
        timer_->removeFromParent();
        timer_.reset();
    }
    auto self = shared_from_this();
    forget(mTreasures, this);
    mBoxList.push_back(self);
    if (!node_)
        return;
    const engine::Vec2 target = node_->getParent()
                                    ? node_->getParent()->convertToNodeSpace(
                                          GameScene::mLayerUnderMain
                                              ? GameScene::mLayerUnderMain->convertToWorldSpace(boxCounterPoint())
                                              : boxCounterPoint())
                                    : boxCounterPoint();
    std::weak_ptr<DropBox> weak = self;
    node_->runAction(engine::Sequence::create({
        engine::MoveTo::create(1.f, target),
        engine::CallFunc::create([weak] {
            auto box = weak.lock();
            if (!box)
                return;
            forget(mBoxList, box.get());
            ++mCollected;
            if (dropNumber > 0)
                --dropNumber;
            GameBattleMain::setBoxNum(mCollected);
            if (box->node_)
                box->node_->removeFromParent();
        }),
    }));
}

void DropBox::destroy()
{
    if (timer_)
        timer_->removeFromParent();
    if (node_) {
        node_->stopAllActions();
        node_->removeFromParent();
    }
    timer_.reset();
    node_.reset();
    forget(mTreasures, this);
    forget(mBoxList, this);
}

void clearField()
{
    for (auto& box : std::vector(mTreasures))
        box->destroy();
    for (auto& box : std::vector(mBoxList))
        box->destroy();
    mTreasures.clear();
    mBoxList.clear();
}

void create(long long seed_, int count, const std::optional<std::vector<int>>& starList)
{
    clearField();
    seed = seed_;
    if (starList) {
        dropList = *starList;
        mRemaining = static_cast<int>(dropList.size());
    } else {
        dropList.clear();
        mRemaining = count > 0 ? count : 0;
    }
    dropNumber = mRemaining;
    mCollected = 0;
}

int remainingBoxes() { return mRemaining; }

bool canDropStarBox() { return !dropList.empty(); }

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
    if (mRemaining <= 0)
        return;
    --mRemaining;
    auto layer = MonsterManager::mLayer;
    if (!layer)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_box_prompt/eff_box_prompt.ExportJson");
    auto armature = engine::Armature::create("eff_box_prompt");
    armature->setScale(0.75f);
    const int half = static_cast<int>(Global::gridWidth / 2);
    armature->setPosition(position.x + static_cast<float>(engine::Random::nextInt(-half, half)),
                          position.y + static_cast<float>(engine::Random::nextInt(-half, half)));
    layer->addChild(armature, Global::UNDER_ZORDER_MONSTER_MONEY);
    armature->getAnimation().play(gradeMovement(star));
    auto timer = engine::Node::create();
    layer->addChild(timer);
    auto box = std::make_shared<DropBox>(armature, timer);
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

void dropBox(engine::Vec2 position, std::function<void()> done)
{
    auto layer = GameScene::mLayerUnderMain;
    if (mRemaining <= 0 || !layer) {
        if (done)
            done();
        return;
    }
    const int spilled = mRemaining;
    mRemaining = 0;
    auto arrived = std::make_shared<int>(0);
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    const engine::Vec2 target = boxCounterPoint();
    for (int i = 0; i < spilled; ++i) {
        auto box = engine::Sprite::createWithSpriteFrameName("gameBox.png");
        box->setPosition(position);
        layer->addChild(box, Global::UNDER_ZORDER_MONSTER_MONEY);
        box->runAction(engine::Sequence::create({
            engine::DelayTime::create(kWaitSeconds),
            engine::MoveTo::create(kFlightSeconds, target),
            engine::CallFunc::create([arrived, finish, spilled] {
                ++mCollected;
                --dropNumber;
                GameBattleMain::setBoxNum(mCollected);
                if (++*arrived == spilled && *finish) {
                    auto fn = std::move(*finish);
                    *finish = nullptr;
                    fn();
                }
            }),
            engine::RemoveSelf::create(),
        }));
    }
}

void addDropCoin(engine::Vec2) { ++coinDrops; }
void addDropGem(engine::Vec2) { ++gemDrops; }
void addDropBox(engine::Vec2) { ++boxDrops; }

int collectedBoxes() { return mCollected; }

void reset()
{
    clearField();
    seed = 0;
    dropList.clear();
    dropNumber = 0;
    mRemaining = 0;
    mCollected = 0;
    coinDrops = gemDrops = boxDrops = 0;
}

}  // namespace NormalDrop
