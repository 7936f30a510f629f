// The map layout and wave counts of the four schedulers.
#include "Monster/WaveSchedulers.hpp"

#include "account/TollgateData.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"

namespace {

// Road tiles, obstacles (with fortresses, buff cells and preset towers) and the background.
void layOutMap()
{
    const std::string mapId = TollgateData::getMapID();
    GameMap::setRoadSprite(mapId);
    GameMap::initBlock();
    BackgroundLayer::setBackgroundID(mapId);
}

class Scheduler : public WaveDelegate {
public:
    void init() override
    {
        wave_ = 0;
        layOutMap();
        GameBattleMain::setWave(0);
    }
    void setNextWave(std::optional<engine::Vec2> /*position*/) override
    {
        ++wave_;
        GameBattleMain::setWave(static_cast<int>(wave_));
    }
    void update(float /*dt*/) override {}
    // No monster is planned, so none is still to come.
    bool isEnd() const override { return true; }
    void onMonsterDie(const MonsterPtr& /*monster*/) override {}
    long long getBlockLevel() const override { return TollgateData::getTollgateBlockLevel(); }
    long long wave() const { return wave_; }

protected:
    long long wave_ = 0;
};

class Castle : public Scheduler {
public:
    void init() override
    {
        Scheduler::init();
        pathsLeft_ = GameMap::getPathCount();
    }
    bool isEnd() const override { return pathsLeft_ <= 0; }
    void setPathEnd(int n) override { pathsLeft_ = n - 1; }

private:
    int pathsLeft_ = 0;
};

class Escort : public Scheduler {
public:
    void init() override
    {
        Scheduler::init();
        paths_ = GameMap::getPathCount();
        if (GameScene::terminalMng)
            GameScene::terminalMng->setOninGridVis(false);
    }
    void update(float dt) override
    {
        if (GameScene::terminalMng)
            GameScene::terminalMng->moveact(dt);
    }
    // An escort battle is won by the princess, never by clearing the monsters.
    bool isEnd() const override { return paths_ == 0; }

private:
    int paths_ = 0;
};

class Endless : public Castle {
public:
    // The endless run never ends by its waves.
    bool isEnd() const override { return false; }
};

std::shared_ptr<Scheduler> mNormal = std::make_shared<Scheduler>();
std::shared_ptr<Castle> mCastle = std::make_shared<Castle>();
std::shared_ptr<Escort> mEscort = std::make_shared<Escort>();
std::shared_ptr<Endless> mEndless = std::make_shared<Endless>();

}  // namespace

WaveDelegatePtr MonsterWave::get() { return mNormal; }
WaveDelegatePtr PointWave::get() { return mCastle; }
WaveDelegatePtr OnionGirlWave::get() { return mEscort; }
WaveDelegatePtr InfiniteWave::get() { return mEndless; }
long long InfiniteWave::getWaveIndex() { return mEndless->wave(); }
