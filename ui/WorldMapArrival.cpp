// The world map's arrival sequence: what the last first clear opened (a caged hero freed, the elite
// mode, a finished world's share panel, the clouds over the world reached, the next level button)
// plays before the player can act, and ends by opening the level-start panel.
#include "ui/WorldMapArrival.hpp"

#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Sprite.hpp"
#include "host/Host.hpp"
#include "ui/WorldMap.hpp"

namespace WorldMapArrival {
namespace {

// The mask is put back to this opacity whenever a sequence ends, hidden or not, because the
// sequences below set their own (0 or 128) when they show it.
constexpr uint8_t kIdleMaskOpacity = 110;
constexpr uint8_t kDimMaskOpacity = 128;
// The fade and the break delay start in the same call, so the cage bursts 1 s in, while the bars
// still have 1.3 s of their fade left.
constexpr float kCageFadeSeconds = 2.3f;
constexpr float kCageBreakDelay = 1.f;

// Folder, file and armature share one name, so "eff_ui_Defensive_towers" loads
// "Eff/UI/eff_ui_Defensive_towers/eff_ui_Defensive_towers.ExportJson". The first movement is
// started here, but the armature has no parent yet: the caller adds it to a node and attaches its
// callbacks in the same step.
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
            // Some callers capture the armature itself in `done`, so through this handler it holds
            // a reference to itself. Emptying the handler ends that cycle and keeps a later
            // Complete event from counting again.
            a.getAnimation().setMovementEventCallFunc({});
            if (done)
                done();
        });
}

// The effect's frame event "onSoundCB" plays `file`.
void soundOnCue(const engine::ArmaturePtr& armature, std::string file)
{
    armature->getAnimation().setFrameEventCallFunc([file = std::move(file)](engine::Armature&, const std::string& event, int) {
        if (event == "onSoundCB")
            engine::Audio::getInstance().playEffect(file, false);
    });
}

// Ends the blocking of the map and drops the touch handlers of the unlock run, so the next user of
// the mask does not inherit them. Children and running actions of the mask are left alone;
// sequences that add effects to it remove them themselves.
void idleMask()
{
    if (auto& mask = WorldMap::mMaskLayer) {
        mask->setVisible(false);
        mask->setOpacity(kIdleMaskOpacity);
        mask->clrTouchFunc();
    }
}

// State of one arrival. The delayed callbacks hold it by weak pointer, and `pending` tells them
// whether the opening is still due: whoever opens the button sets it to 0, and the others then
// leave it alone.
struct Run {
    int pending = 0;  // u: the index to open, 0 once opened or skipped
    long long tollgate = 0;
};
// The lasting owner of the current run. Replacing or resetting it expires the weak pointers of the
// older callbacks, which then do not open a button on a map that has moved on.
std::shared_ptr<Run> mRun;
// The share panel while it is shown, and its buttons' table.
std::shared_ptr<CCBNode> mPanel;
std::shared_ptr<engine::LayoutCallbackTable> mOwner;

// Button u drawn open and current, the marker on it.
void openButton(Run& run)
{
    // The current tollgate is set before the redraw so that the buttons are drawn from the new
    // state. `pending` is zeroed last, so pending() still returns the index while the redraw runs.
    TollgateData::setTollgate(run.tollgate);
    WorldMap::redraw();
    run.pending = 0;
}

// Walks the avatar to the button, plays the opening effect there, then opens the button and the
// level-start panel. Callers make sure `pending` is not 0. A touch may finish the job earlier
// through the "UnlockButton" handler, so the end of the effect checks `pending` again.
void levelUnlock(const std::shared_ptr<Run>& run)
{
    const int u = run->pending;
    auto button = WorldMap::button(u);
    auto holder = WorldMap::mLayerWay ? WorldMap::mLayerWay->outlet("Level" + std::to_string(u)) : nullptr;
    const auto* row = Global::TollgateScv.find(run->tollgate);
    // With nothing to animate on, or no table row to choose the effect, the button is opened at
    // once so that progress is still shown and the mask does not stay up.
    if (!button || !holder || !row) {
        openButton(*run);
        idleMask();
        return;
    }
    WorldMap::clearAperture();
    auto avatar = WorldMap::avatar();
    std::weak_ptr<Run> weak = run;
    // TollgateTap picks the effect: a value of 2 plays "eff_ui_ButtonOpen_2".
    auto open = [weak, holder, tap = row->TollgateTap] {
        auto opening = effect("eff_ui_ButtonOpen_" + std::to_string(tap));
        holder->addChild(opening, 5);
        whenComplete(opening, [weak, opening] {
            opening->removeFromParent();
            auto r = weak.lock();
            if (!r || r->pending == 0)
                return;
            // The mask is idled before the level-start panel opens, since that panel uses the same
            // mask; the other way round, idleMask would hide it beneath the open panel.
            const long long t = r->tollgate;
            openButton(*r);
            idleMask();
            if (const auto* sound = Global::AudioCsv.find("S_NewStage"))
                engine::Audio::getInstance().playEffect(sound->Path, false);
            if (WorldMap::openLevelStart)
                WorldMap::openLevelStart(t);
        });
    };
    // The effect is chained behind the one-second walk as an action of the avatar, so stopping the
    // avatar's actions also cancels the effect. Without an avatar it starts directly.
    if (avatar) {
        avatar->runAction(engine::Sequence::create(
            {engine::MoveTo::create(1.f, WorldMap::avatarPointOf(u)), engine::CallFunc::create(open)}));
    } else {
        open();
    }
}

// The last stage, reached directly or after the cage or the share panel: clouds first, then the
// pending button. `requested` is opened only where no button is pending; otherwise levelUnlock
// opens the panel of the newly unlocked tollgate.
void unlockRun(const std::shared_ptr<Run>& run, std::optional<long long> requested)
{
    auto& mask = WorldMap::mMaskLayer;
    const auto clouds = WorldMap::cloudsToBlow();
    if ((run->pending == 0 && clouds.empty()) || !mask) {
        if (requested && WorldMap::openLevelStart)
            WorldMap::openLevelStart(*requested);
        return;
    }
    mask->setVisible(true);
    // Visible at opacity 0, the mask takes the touches without darkening the map, so the clouds
    // and the avatar's walk can be seen clearly.
    mask->setOpacity(0);
    // The wait before the clouds runs as an action on mMap, so stopping the map's actions cancels
    // it when the touch comes early. Stopping the scroll view leaves the map where the touch found
    // it.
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
        // The skip gives the end state of the walk: the avatar stands at the new button, and its
        // queued opening effect is dropped with its actions.
        if (auto avatar = WorldMap::avatar()) {
            avatar->stopAllActions();
            avatar->setPosition(WorldMap::avatarPointOf(r->pending));
        }
        WorldMap::clearAperture();
        openButton(*r);
    });
    auto afterWait = [weak, clouds, requested] {
        if (clouds.empty()) {
            // Checked again because a touch during the wait may already have opened the button.
            if (auto r = weak.lock(); r && r->pending != 0)
                levelUnlock(r);
            return;
        }
        // The level unlock waits for the last cloud to have gone; with none to open, the map is free.
        auto left = std::make_shared<size_t>(clouds.size());
        for (const auto& [cloud, type] : clouds) {
            std::weak_ptr<engine::Armature> weakCloud = cloud;
            // All cloud callbacks share one counter. With two clouds, the first to finish takes it
            // from 2 to 1 and returns; the second takes it to 0 and goes on. The cloud is captured
            // weakly because it stores this callback itself.
            whenComplete(cloud, [weak, weakCloud, left, requested] {
                if (auto c = weakCloud.lock())
                    c->removeFromParent();
                if (--*left != 0)
                    return;
                auto r = weak.lock();
                if (r && r->pending != 0) {
                    levelUnlock(r);
                } else if (WorldMap::mMaskLayer && WorldMap::mMaskLayer->isVisible()) {
                    // Reached when only clouds were to be shown. A mask already hidden means the
                    // player skipped the sequence, and then the requested panel is not opened.
                    idleMask();
                    if (requested && WorldMap::openLevelStart)
                        WorldMap::openLevelStart(*requested);
                }
            });
            // Started after the callback is in place, so its completion is counted. Type 2 plays
            // "Yun_2_Activation".
            cloud->getAnimation().play("Yun_" + std::to_string(type) + "_Activation");
        }
    };
    // Run on the map node so that the "CancelMask" handler can stop it.
    if (WorldMap::mMap)
        WorldMap::mMap->runAction(engine::Sequence::create({engine::DelayTime::create(1.f), engine::CallFunc::create(afterWait)}));
}

// The caged hero of tollgate t goes free: the bars fade, the cage bursts, then the unlock run.
void cageOpening(const std::shared_ptr<Run>& run, long long t, std::optional<long long> requested)
{
    // Every way out that still has a run leads to unlockRun, so a missing cage, mask or layout
    // costs only the animation and not the unlock.
    auto& mask = WorldMap::mMaskLayer;
    auto cage = WorldMap::cageOf(t);
    if (!mask || !cage || !WorldMap::mLayerWay) {
        unlockRun(run, requested);
        return;
    }
    mask->setVisible(true);
    mask->setOpacity(kDimMaskOpacity);
    // For tollgate 12 these are the outlets "CageBG12" and "CageFG12". Hide follows the fade so
    // that the bars are also switched off, not just transparent.
    for (const char* part : {"CageBG", "CageFG"})
        if (auto bars = WorldMap::mLayerWay->outlet(part + std::to_string(t)))
            bars->runAction(engine::Sequence::create({engine::FadeOut::create(kCageFadeSeconds), engine::Hide::create()}));
    // Taken as a world point before the delay and turned into mask coordinates when the burst is
    // made, since the cage and the mask have different parents.
    const engine::Vec2 at = cage->convertToWorldSpace({0, 0});
    std::weak_ptr<MaskLayer> weakMask = mask;
    std::weak_ptr<Run> weak = run;
    mask->runAction(engine::Sequence::create({engine::DelayTime::create(kCageBreakDelay), engine::CallFunc::create([weakMask, weak, at, requested] {
        auto m = weakMask.lock();
        if (!m)
            return;
        auto burst = effect("eff_ui_Defensive_towers");
        burst->setPosition(m->convertToNodeSpace(at));
        burst->setScale(2.f);
        soundOnCue(burst, "music/Tower_unlock.mp3");
        m->addChild(burst, 1000);
        // The mask is emptied and hidden before unlockRun, which may return early without touching
        // it; a mask left visible would go on blocking the map.
        whenComplete(burst, [weakMask, weak, requested] {
            if (auto mm = weakMask.lock()) {
                mm->removeAllChildren();
                mm->setVisible(false);
            }
            if (auto r = weak.lock())
                unlockRun(r, requested);
        });
    })}));
}

// The share panel of finished world w (1 to 3); its OK goes on with the unlock run.
void showSharePanel(const std::shared_ptr<Run>& run, int w, std::optional<long long> requested)
{
    auto scene = WorldMap::mInstance;
    // A world of 0 means that no finished world was found; the run then continues without a panel.
    if (!scene || w < 1 || w > 3) {
        unlockRun(run, requested);
        return;
    }
    // Finishing world 1 names "WorldName2"; finishing world 3 gives 4, which has no name and takes
    // the closing text instead.
    const int reached = w + 1;
    // After the last world there is none to name: the panel tells of the whole campaign cleared.
    const std::string text = reached <= 3 ? string::format(Global::getMessage("ShareTemplate_T003"),
                                                           {Global::getMessage("WorldName" + std::to_string(reached))})
                                          : Global::getMessage("ShareTemplate_T004");
    // The panel gets a curtain of its own instead of mMaskLayer, so removing the curtain takes the
    // panel along and leaves the shared mask free for the unlock run.
    auto curtain = CommonFunc::createMaskLayer();
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    std::weak_ptr<MaskLayer> weakCurtain = curtain;
    std::weak_ptr<Run> weak = run;
    owner->set("onClickFlauntButton", [text] {
        Global::playButtonSound();
        Host::get().PlatformShare(Global::getMessage("ShareTitleUnlock"), text, [](bool) {});
    });
    owner->set("onClickOKButton", [weakCurtain, weak, requested] {
        Global::playButtonSound();
        auto c = weakCurtain.lock();
        // Once the curtain has left the scene, a second tap on OK stops here, so the unlock run is
        // started once.
        if (!c || !c->getParent())
            return;
        c->removeFromParent();
        mPanel.reset();
        if (auto r = weak.lock())
            unlockRun(r, requested);
    });
    auto panel = CCBNode::create(CCBResource::UI::SHARE_UNLOCK2, owner.get());
    // The panel was given only a raw pointer to the table, so the table must be kept alive here.
    // The OK handler releases mPanel but not this, because the handler itself is stored in the
    // table and is still running.
    mOwner = owner;
    mPanel = panel;
    // World 2 gives "level2/bg/Level2_Share.png" for the picture and
    // "level2/bg/Level2_Share_T.png" for the content.
    const std::string dir = "level" + std::to_string(w) + "/bg/Level" + std::to_string(w);
    if (auto layer = panel->outlet("Layer"))
        layer->addChild(engine::Sprite::create(dir + "_Share.png"));
    if (auto content = panel->outlet("Content"))
        content->addChild(engine::Sprite::create(dir + "_Share_T.png"));
    setOutletText(panel, "Title", Global::getMessage("ShareTitleUnlock"));
    setOutletText(panel, "ShareText", text);
    setOutletText(panel, "FlauntCaption", Global::getMessage("HintShareUnlock_Flaunt"));
    setOutletText(panel, "OkCaption", Global::getMessage("HintShareUnlock_OK"));
    // Without sharing, OK is the only button left and moves to the origin of its parent.
    if (!Config::AllowShare) {
        if (auto share = panel->outlet("ShareNode"))
            share->setVisible(false);
        if (auto ok = panel->outlet("OkNode"))
            ok->setPosition(0.f, 0.f);
    }
    panel->node()->setPosition(curtain->convertToNodeSpace(Global::centerPoint));
    curtain->addChild(panel->node());
    scene->addChild(curtain, 1000);
}

// Chains star, beam and flash from level button 11 to the elite tab, each started by the end of
// the one before, then switches to elite mode. Unlike the cage and share paths it does not go on
// to unlockRun. If the mask or the tabs are missing, only the switch happens.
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
    // The tab is shown locked while the effects play; `finish` swaps lock and arrow back.
    if (lock)
        lock->setVisible(true);
    if (arrow)
        arrow->setVisible(false);
    auto hard = tabs->outlet("HardButton");
    auto eleven = WorldMap::mLayerWay ? WorldMap::mLayerWay->outlet("Level11") : nullptr;
    const engine::Vec2 a = eleven ? eleven->convertToWorldSpace({0, 0}) : Global::centerPoint;
    // Half the content size gives the middle of the button, where the beam is to end; a missing
    // node falls back to the screen's centre.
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
        WorldMap::playEliteAttention();
        WorldMap::onClickHardButton();
    };
    mask->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([weakMask, a, b, hard, finish] {
        auto m = weakMask.lock();
        if (!m)
            return;
        auto star = effect("eff_ui_unlock_Starlightarticle2");
        star->setPosition(m->convertToNodeSpace(a));
        star->setScale(1.5f);
        soundOnCue(star, "music/HardMode_unlock.mp3");
        m->addChild(star, 1000);
        whenComplete(star, [weakMask, star, a, b, hard, finish] {
            star->removeFromParent();
            auto mm = weakMask.lock();
            if (!mm)
                return;
            auto beam = effect("eff_ui_unlock_Starlightarticle");
            beam->setPosition(mm->convertToNodeSpace(a));
            // Stretches the beam from a to b. With a = (700, 100) and b = (350, 360) both factors
            // are 1; a target twice as far to the left doubles the first, and one to the right of
            // a makes it negative, which mirrors the beam.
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
                // Anchored at its lower left corner and placed on the button's lower left corner,
                // so the flash lies over the button.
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

// Picks one opening, in this order: cage, elite mode, share panel, plain unlock run. The cage and
// the share panel lead on to the unlock run by themselves, so each branch returns.
void start(int pendingIndex, std::optional<long long> requested)
{
    auto run = std::make_shared<Run>();
    mRun = run;
    run->pending = pendingIndex;
    run->tollgate = pendingIndex > 0 ? TollgateData::getSimpleTid(pendingIndex) : 0;
    // The world the clear finished, read before the mark goes: the one whose next index it opens.
    int world = 0;
    // The indices tested are 31, 61 and 91, the first ones after worlds 1, 2 and 3. With no match
    // `world` stays 0.
    for (int w = 1; w <= 3; ++w)
        if (TollgateData::isJustUnlock(30 * w + 1))
            world = w;
    // Cleared here, so an opening skipped or cut short by leaving does not come again.
    const bool justFinished = TollgateData::isJustFinishLevel();
    // The tollgate just cleared is the one before the pending index; its cage is the one to open.
    // Index 1 has none before it, so 0 stands for "no tollgate".
    const long long before = pendingIndex > 1 ? TollgateData::getSimpleTid(pendingIndex - 1) : 0;
    if (pendingIndex > 0 && WorldMap::cageOf(before)) {
        cageOpening(run, before, requested);
        return;
    }
    // Clearing tollgate 10, with index 11 pending, is what opens elite mode.
    if (pendingIndex > 0 && before == 10) {
        eliteUnlock(run);
        return;
    }
    if (justFinished) {
        showSharePanel(run, world, requested);
        return;
    }
    unlockRun(run, requested);
}

int pending() { return mRun ? mRun->pending : 0; }

// The parent check keeps a panel that has been taken off its curtain from being reported as shown.
std::shared_ptr<CCBNode> sharePanel() { return mPanel && mPanel->node()->getParent() ? mPanel : nullptr; }

// Only the handles are released; nothing is taken off the scene. Callbacks that lock the run find
// it gone, while the elite sequence depends on the mask's lifetime instead.
void reset()
{
    mRun.reset();
    mPanel.reset();
    mOwner.reset();
}

}  // namespace WorldMapArrival
