// The world map's arrival sequence: what the last first clear opened (the elite mode, the next level
// button) plays before the player can act, and ends by opening the level-start panel.
#include "ui/WorldMapArrival.hpp"

#include "account/TollgateData.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Sprite.hpp"
#include "ui/WorldMap.hpp"

namespace WorldMapArrival {
namespace {

constexpr uint8_t kIdleMaskOpacity = 110;

engine::ArmaturePtr effect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    return armature;
}

// Runs `done` once when the armature's movement completes (start and loop events are not it).
void whenComplete(const engine::ArmaturePtr& armature, std::function<void()> done)
{
    armature->getAnimation().setMovementEventCallFunc(
        [done = std::move(done)](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            a.getAnimation().setMovementEventCallFunc({});
            if (done)
                done();
        });
}

void idleMask()
{
    if (auto& mask = WorldMap::mMaskLayer) {
        mask->setVisible(false);
        mask->setOpacity(kIdleMaskOpacity);
        mask->clrTouchFunc();
    }
}

struct Run {
    int pending = 0;  // u: the index to open, 0 once opened or skipped
    long long tollgate = 0;
};
std::shared_ptr<Run> mRun;

// Button u drawn open and current, the marker on it.
void openButton(Run& run)
{
    TollgateData::setTollgate(run.tollgate);
    WorldMap::redraw();
    run.pending = 0;
}

void levelUnlock(const std::shared_ptr<Run>& run)
{
    const int u = run->pending;
    auto button = WorldMap::button(u);
    auto holder = WorldMap::mLayerWay ? WorldMap::mLayerWay->outlet("Level" + std::to_string(u)) : nullptr;
    const auto* row = Global::TollgateScv.find(run->tollgate);
    if (!button || !holder || !row) {
        openButton(*run);
        idleMask();
        return;
    }
    WorldMap::clearAperture();
    auto avatar = WorldMap::avatar();
    std::weak_ptr<Run> weak = run;
    auto open = [weak, holder, tap = row->TollgateTap] {
        auto opening = effect("eff_ui_ButtonOpen_" + std::to_string(tap));
        holder->addChild(opening, 5);
        whenComplete(opening, [weak, opening] {
            opening->removeFromParent();
            auto r = weak.lock();
            if (!r || r->pending == 0)
                return;
            const long long t = r->tollgate;
            openButton(*r);
            idleMask();
            if (const auto* sound = Global::AudioCsv.find("S_NewStage"))
                engine::Audio::getInstance().playEffect(sound->Path, false);
            if (WorldMap::openLevelStart)
                WorldMap::openLevelStart(t);
        });
    };
    if (avatar) {
        avatar->runAction(engine::Sequence::create(
            {engine::MoveTo::create(1.f, WorldMap::avatarPointOf(u)), engine::CallFunc::create(open)}));
    } else {
        open();
    }
}

void unlockRun(const std::shared_ptr<Run>& run, std::optional<long long> requested)
{
    auto& mask = WorldMap::mMaskLayer;
    if (run->pending == 0 || !mask) {
        if (requested && WorldMap::openLevelStart)
            WorldMap::openLevelStart(*requested);
        return;
    }
    mask->setVisible(true);
    mask->setOpacity(0);
    mask->addTouchFunc("CancelMask", [] {
        idleMask();
        if (WorldMap::mMap)
            WorldMap::mMap->stopAllActions();
        if (auto view = WorldMap::scrollView())
            view->stopAllActions();
    });
    std::weak_ptr<Run> weak = run;
    mask->addTouchFunc("UnlockButton", [weak] {
        auto r = weak.lock();
        if (!r || r->pending == 0)
            return;
        if (auto avatar = WorldMap::avatar()) {
            avatar->stopAllActions();
            avatar->setPosition(WorldMap::avatarPointOf(r->pending));
        }
        WorldMap::clearAperture();
        openButton(*r);
    });
    if (WorldMap::mMap)
        WorldMap::mMap->runAction(engine::Sequence::create({engine::DelayTime::create(1.f), engine::CallFunc::create([weak] {
                                                                if (auto r = weak.lock(); r && r->pending != 0)
                                                                    levelUnlock(r);
                                                            })}));
}

void eliteUnlock(const std::shared_ptr<Run>& run)
{
    auto& mask = WorldMap::mMaskLayer;
    auto tabs = WorldMap::modeTabs();
    if (!mask || !tabs) {
        WorldMap::onClickHardButton();
        return;
    }
    mask->setVisible(true);
    mask->setOpacity(128);
    auto lock = tabs->outlet("LockPurple");
    auto arrow = tabs->outlet("ArrowPurple");
    if (lock)
        lock->setVisible(true);
    if (arrow)
        arrow->setVisible(false);
    auto hard = tabs->outlet("HardButton");
    auto eleven = WorldMap::mLayerWay ? WorldMap::mLayerWay->outlet("Level11") : nullptr;
    const engine::Vec2 a = eleven ? eleven->convertToWorldSpace({0, 0}) : Global::centerPoint;
    const engine::Vec2 b = hard ? hard->convertToWorldSpace({hard->getContentSize().width / 2.f, hard->getContentSize().height / 2.f})
                                : Global::centerPoint;
    std::weak_ptr<MaskLayer> weakMask = mask;
    auto finish = [weakMask, lock, arrow] {
        if (lock)
            lock->setVisible(false);
        if (arrow)
            arrow->setVisible(true);
        if (auto m = weakMask.lock()) {
            m->removeAllChildren();
            m->setVisible(false);
            m->setOpacity(kIdleMaskOpacity);
        }
        WorldMap::onClickHardButton();
    };
    mask->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([weakMask, a, b, hard, finish] {
        auto m = weakMask.lock();
        if (!m)
            return;
        auto star = effect("eff_ui_unlock_Starlightarticle2");
        star->setPosition(m->convertToNodeSpace(a));
        star->setScale(1.5f);
        m->addChild(star, 1000);
        whenComplete(star, [weakMask, star, a, b, hard, finish] {
            star->removeFromParent();
            auto mm = weakMask.lock();
            if (!mm)
                return;
            auto beam = effect("eff_ui_unlock_Starlightarticle");
            beam->setPosition(mm->convertToNodeSpace(a));
            beam->setScale((a.x - b.x) / 350.f, (b.y - a.y) / 260.f);
            mm->addChild(beam, 1000);
            whenComplete(beam, [weakMask, beam, hard, finish] {
                beam->removeFromParent();
                auto m3 = weakMask.lock();
                if (!m3 || !hard) {
                    finish();
                    return;
                }
                auto flash = engine::Sprite::createWithSpriteFrameName("08.png");
                flash->setAnchorPoint({0.f, 0.f});
                flash->setPosition(m3->convertToNodeSpace(hard->convertToWorldSpace({0, 0})));
                m3->addChild(flash, 2000);
                flash->runAction(engine::Sequence::create({engine::Blink::create(0.3f, 3), engine::CallFunc::create(finish)}));
            });
        });
    })}));
    (void)run;
}

}  // namespace

void start(int pendingIndex, std::optional<long long> requested)
{
    auto run = std::make_shared<Run>();
    mRun = run;
    run->pending = pendingIndex;
    run->tollgate = pendingIndex > 0 ? TollgateData::getSimpleTid(pendingIndex) : 0;
    // Cleared here, so an opening skipped or cut short by leaving does not come again.
    (void)TollgateData::isJustFinishLevel();
    const long long before = pendingIndex > 1 ? TollgateData::getSimpleTid(pendingIndex - 1) : 0;
    if (pendingIndex > 0 && before == 10) {
        eliteUnlock(run);
        return;
    }
    unlockRun(run, requested);
}

int pending() { return mRun ? mRun->pending : 0; }

void reset() { mRun.reset(); }

}  // namespace WorldMapArrival
