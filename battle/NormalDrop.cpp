// Treasure boxes from the server's seed: the count left to drop and the spill at a win.
#include "battle/NormalDrop.hpp"

#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "core/Global.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Sprite.hpp"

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

}  // namespace

void create(long long seed_, int count, const std::optional<std::vector<int>>& starList)
{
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

void dropOneBoxByStar(engine::Vec2 /*position*/, int /*star*/)
{
    if (mRemaining > 0)
        --mRemaining;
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

int collectedBoxes() { return mCollected; }

void reset()
{
    seed = 0;
    dropList.clear();
    dropNumber = 0;
    mRemaining = 0;
    mCollected = 0;
}

}  // namespace NormalDrop
