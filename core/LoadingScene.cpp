// The loading scene: queues, the direct switch, the loading screen with its downloads and loads,
// and the pinning of the first-start and weapon sheets.
#include "core/LoadingScene.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBPool.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "core/Timer.hpp"
#include "core/UITouchLayer.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Random.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "host/Host.hpp"

#include <algorithm>
#include <set>

namespace LoadingScene {
namespace {

// Collects what the next scene needs in file-level queues, then switches to it. start() replaces
// the scene directly when the queues are empty; otherwise startLoading() puts up a screen whose
// Loading object goes through downloadStep(), loadStep(), count() and finish() in that order.
// World packs are fetched one after another, while sheets and armatures are requested together and
// counted as they call back. Both routes end with a fade to the new scene, the onShown callback
// and one refreshWeaponSheets() pass. Files must be queued before start(), since an empty queue
// there skips the loading screen.
constexpr float kFadeSeconds = 0.5f;

const std::vector<std::string> kFirstStartSheets = {
    "newui/character.plist", "ui/CommonIcon.plist", "ui/CommonButton.plist",
    "ui/Nmain.plist",        "ui/icon_player.plist", "ui/towerAtlas.plist",
};

// The three queues outlive a single start(): loadStep() empties the sheets and armatures,
// downloadStep() the worlds.
std::vector<std::string> mSheets;
std::vector<std::string> mArmatures;
std::vector<int> mWorlds;
bool mFirstStartDone = false;
std::set<std::string> mPinOnLoad;              // first-start sheets still to pin when they arrive
// Sheet path to state. Between two refreshes the stored states are all 2, so a sheet the team no
// longer names is recognised by having kept that value.
std::map<std::string, int> mWeaponSheets;

// Marks the team's sheets, acts on the marks, then resets them to 2. If the last team used sheets
// A and B and the new one uses B and C, A keeps 2 and is unpinned and erased, B becomes 3 and is
// left as it is, and C becomes 1 and is loaded and pinned. Without the teamWeaponSheets link
// nothing is marked, so the sheets pinned earlier are released.
void refreshWeaponSheets()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    // In an assignment C++17 evaluates the right side first, so count() looks at the map before
    // operator[] inserts the sheet.
    if (links.teamWeaponSheets)
        for (const auto& sheet : links.teamWeaponSheets())
            mWeaponSheets[sheet] = mWeaponSheets.count(sheet) ? 3 : 1;
    for (auto it = mWeaponSheets.begin(); it != mWeaponSheets.end();) {
        if (it->second == 1) {
            cache.addSpriteFramesWithFile(it->first);
            cache.pinSheet(it->first);
        } else if (it->second == 2) {
            cache.unpinSheet(it->first);
            // erase() returns the next iterator, so the loop must skip the increment below or it
            // would jump over an entry.
            it = mWeaponSheets.erase(it);
            continue;
        }
        ++it;
    }
    for (auto& [sheet, state] : mWeaponSheets)
        state = 2;
}

// One loading screen from its first frame to the fade into the new scene.
struct Loading : std::enable_shared_from_this<Loading> {
    struct Item {
        // True for a sprite sheet, false for an armature file; request() picks the loader by it.
        bool sheet = true;
        std::string path;
        bool done = false;
    };

    engine::ScenePtr target;          // kept alive while it is off stage
    std::function<void()> onShown;
    CCBNodePtr ccb;
    std::shared_ptr<engine::ProgressTimer> bar;
    std::vector<int> worlds;
    // One-based number of the world being fetched, so the world itself is worlds[k - 1] and the
    // value can be shown as it stands, as in "2/3".
    size_t k = 1;
    // Filled once by loadStep() and not resized afterwards, so the indices that the callbacks
    // carry stay valid.
    std::vector<Item> items;
    size_t loaded = 0;
    bool started = false;
    bool loading = false;
    bool finished = false;
    // Seconds since a file was last counted, not since the screen opened: slow but steady loading
    // does not trigger the dialog.
    float sinceProgress = 0.f;
    bool askingAgain = false;

    void text(const std::string& outlet, const std::string& value) const
    {
        if (auto label = ccb->outlet<engine::Label>(outlet))
            label->setString(value);
    }
    void setPercent(float p) const
    {
        if (bar)
            bar->setPercentage(p);
    }
    std::string worldCount() const { return std::to_string(k) + "/" + std::to_string(worlds.size()); }

    // Handles one world per call and is called again from the success callback, so the downloads
    // run in sequence. With no worlds queued, k is 1 and the size 0, and the first call goes
    // straight on to the files.
    void downloadStep()
    {
        if (k > worlds.size()) {
            text("Updateloading1", Global::getMessage("HintLoading"));
            auto status = ccb->outlet("Updateloading1");
            auto count = ccb->outlet("Updateloading3");
            // The status text takes the place of the world counter, which is hidden below together
            // with the percentage.
            if (status && count)
                status->setPositionX(count->getPositionX());
            if (auto percent = ccb->outlet("Updateloading2"))
                percent->setVisible(false);
            if (count)
                count->setVisible(false);
            mWorlds.clear();
            loadStep();
            return;
        }
        if (!links.downloadWorldRes) {
            // Nothing can fetch packs in this build: go on as if each had arrived.
            ++k;
            downloadStep();
            return;
        }
        // The callbacks may come after the screen is gone. With a weak pointer they then do
        // nothing, and they do not keep the Loading object alive.
        std::weak_ptr<Loading> weak = shared_from_this();
        links.downloadWorldRes(
            worlds[k - 1],
            [weak](bool ok) {
                auto self = weak.lock();
                if (!self)
                    return;
                if (ok) {
                    ++self->k;
                    self->text("Updateloading3", self->worldCount());
                    self->downloadStep();
                } else {
                    // k is not advanced on failure, so confirming the dialog asks for the same
                    // world again: a failure at 2/3 resumes at 2/3.
                    Global::showMessageConfirmWithID("HintDownloadResFail", [weak] {
                        if (auto again = weak.lock())
                            again->downloadStep();
                    });
                }
            },
            [weak](float p) {
                auto self = weak.lock();
                if (!self)
                    return;
                self->setPercent(p);
                self->text("Updateloading1", Global::getMessage("HintDownloading"));
                self->text("Updateloading2", string::fromNumber(p) + "/100");
            });
    }

    // Takes the queues over only now, after the downloads, so files queued while the worlds were
    // arriving are loaded as well.
    void loadStep()
    {
        for (const auto& s : mSheets)
            items.push_back({true, s, false});
        for (const auto& a : mArmatures)
            items.push_back({false, a, false});
        mSheets.clear();
        mArmatures.clear();
        if (items.empty()) {
            finish();
            return;
        }
        loading = true;
        // The list is complete before the first request goes out. A loader that calls back at once
        // therefore still counts against the full total and cannot finish the screen early.
        for (size_t i = 0; i < items.size(); ++i)
            request(i);
    }

    // Also used to ask again for a file that has not answered. Only the index is captured, so the
    // callback looks the item up afresh.
    void request(size_t i)
    {
        std::weak_ptr<Loading> weak = shared_from_this();
        const Item& item = items[i];
        if (item.sheet) {
            // The host takes the sheet's name without its extension's letters, ending in the dot.
            const std::string stem = item.path.size() > 5 ? item.path.substr(0, item.path.size() - 5) : item.path;
            Host::get().addImageAsync(stem, [weak, i](const std::string&) {
                if (auto self = weak.lock())
                    self->sheetArrived(i);
            });
        } else {
            engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(item.path, [weak, i](bool) {
                auto self = weak.lock();
                if (!self)
                    return;
                // An armature brings its own sheets, which are held for the new scene too. The
                // flag passed to this callback is not read: the item counts as done whatever it
                // says.
                for (const auto& sheet : engine::ArmatureDataManager::getInstance().sheetsOf(self->items[i].path))
                    self->hold(sheet);
                self->count(i);
            });
        }
    }

    void sheetArrived(size_t i)
    {
        // After a repeated request the same file can answer twice; the second answer stops here.
        if (items[i].done)
            return;
        auto& cache = engine::SpriteFrameCache::getInstance();
        cache.addSpriteFramesWithFile(items[i].path);
        // erase() returns 1 only for a first-start sheet still waiting to be pinned, so it is
        // pinned once and other sheets are left unpinned.
        if (mPinOnLoad.erase(items[i].path))
            cache.pinSheet(items[i].path);
        hold(items[i].path);
        count(i);
    }

    // What is loaded here is for the new scene, most of it for nodes it makes later (the waves'
    // monsters): it stays loaded through the scene changes until that scene is done with.
    void hold(const std::string& sheet) const
    {
        // finish() clears the target, and a late second answer for an armature reaches this point
        // before count() rejects it.
        if (target)
            target->holdTexture(engine::SpriteFrameCache::getInstance().sheetTexture(sheet));
    }

    void count(size_t i)
    {
        // Counting an item twice would make loaded reach the total while another file is still
        // missing.
        if (items[i].done || finished)
            return;
        items[i].done = true;
        sinceProgress = 0.f;
        ++loaded;
        // With 3 of 8 items done the bar stands at 37.5. The same bar showed the percentage of a
        // single world during the downloads.
        setPercent(static_cast<float>(loaded) * 100.f / static_cast<float>(items.size()));
        if (loaded == items.size())
            finish();
    }

    // A file that never calls back must not keep the player on this screen for ever.
    void watch(float dt)
    {
        // World downloads are not timed, because loading becomes true only in loadStep().
        // askingAgain keeps one dialog open instead of adding another on each tick.
        if (!loading || finished || askingAgain)
            return;
        sinceProgress += dt;
        if (sinceProgress < loadTimeoutSeconds)
            return;
        askingAgain = true;
        std::weak_ptr<Loading> weak = shared_from_this();
        Global::showMessageConfirmWithID("HintDownloadResFail", [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->askingAgain = false;
            // The wait starts anew, and only items not yet done are requested again; progress
            // already made is kept.
            self->sinceProgress = 0.f;
            for (size_t i = 0; i < self->items.size(); ++i)
                if (!self->items[i].done)
                    self->request(i);
        });
    }

    void finish()
    {
        if (finished)
            return;
        // Set before anything else so that a callback arriving during the switch cannot run it a
        // second time.
        finished = true;
        loading = false;
        setPercent(100.f);
        // The touch layer is added unless a battle scene is reported; an unset link counts as no
        // battle.
        if (!links.battleSceneExists || !links.battleSceneExists())
            target->addChild(UITouchLayer::create(), 1001);
        engine::Director::getInstance().replaceScene(target, kFadeSeconds);
        // The callback is moved out and the target released before the callback runs, so this
        // object no longer holds either of them.
        auto shown = std::move(onShown);
        target.reset();
        if (shown)
            shown();
        refreshWeaponSheets();
    }
};

void startLoading(const engine::ScenePtr& scene, std::function<void()> onShown)
{
    auto loading = std::make_shared<Loading>();
    loading->target = scene;
    loading->onShown = std::move(onShown);
    loading->worlds = mWorlds;
    auto screen = engine::Scene::create();
    loading->ccb = CCBNode::create(CCBResource::UI::LOADING);
    loading->ccb->node()->setPosition(Global::centerPoint);
    screen->addChild(loading->ccb->node());

    if (auto holder = loading->ccb->outlet("LoadingBar")) {
        if (auto widget = engine::LayoutReader::loadWidget("UI/LoadingBar/LoadingBar_1.ExportJson")) {
            holder->addChild(widget);
            // The bar stays null if the widget fails to load or tag 1 is not a progress timer;
            // setPercent() then does nothing.
            loading->bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1));
        }
    }
    loading->setPercent(0.f);

    const int bear = engine::Random::nextInt(1, 2);
    const std::string name = "Loading_Bear_0" + std::to_string(bear);
    // The armature's data is registered before the armature is created from it. For 1 the file is
    // Eff/UI/Loading_Bear_01/Loading_Bear_01_Act.ExportJson.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + "_Act.ExportJson");
    auto armature = engine::Armature::create(name + "_Act");
    armature->getAnimation().playWithIndex(0);
    if (auto holder = loading->ccb->outlet("CCSNode"))
        holder->addChild(armature);

    loading->text("Updateloading3", loading->worldCount());

    // The screen holds its loading while it runs; the steps and callbacks keep a weak hold only.
    std::weak_ptr<Loading> weak = loading;
    screen->setOnEnterCallback([loading] {
        // Entering the stage again must not start a second run of downloads.
        if (loading->started)
            return;
        loading->started = true;
        loading->downloadStep();
    });
    screen->schedule([weak](float dt) {
        if (auto self = weak.lock())
            self->watch(dt);
    }, "loadWatch");

    engine::Director::getInstance().replaceScene(screen);
    // The lower bound of 1 keeps the random range valid when there are no tips; the key is then
    // "tips1".
    loading->text("Label", Global::getMessage("tips" + std::to_string(engine::Random::nextInt(1, std::max(1, Global::tipsNumber)))));
}

} // namespace

void loadPlist(const std::string& sheet) { mSheets.push_back(sheet); }

void loadCCS(const std::string& armatureFile) { mArmatures.push_back(armatureFile); }

void downLoad(int worldId)
{
    // Without the link the presence of the pack cannot be checked, so the world is queued.
    if (links.checkWorldResExist && links.checkWorldResExist(worldId))
        return;
    mWorlds.push_back(worldId);
}

void start(const engine::ScenePtr& scene, std::function<void()> onShown)
{
    // Returning here leaves the queues and the first-start flag untouched for the next call.
    if (!scene)
        return;
    // These sheets make the queue non-empty, so the first start takes the loading-screen route.
    // They are pinned as they arrive, in sheetArrived().
    if (!mFirstStartDone) {
        mFirstStartDone = true;
        for (const auto& sheet : kFirstStartSheets) {
            mSheets.push_back(sheet);
            mPinOnLoad.insert(sheet);
        }
    }
    mInstance = scene;
    if (links.tryDownload)
        links.tryDownload();
    CCBPool::clear();
    Timer::schedule(scene);
    if (mSheets.empty() && mArmatures.empty() && mWorlds.empty()) {
        refreshWeaponSheets();
        engine::Director::getInstance().replaceScene(scene, kFadeSeconds);
        if (onShown)
            onShown();
        return;
    }
    startLoading(scene, std::move(onShown));
}

const std::map<std::string, int>& weaponSheets() { return mWeaponSheets; }
size_t queuedSheets() { return mSheets.size(); }
size_t queuedArmatures() { return mArmatures.size(); }
const std::vector<int>& queuedWorlds() { return mWorlds; }
const std::vector<std::string>& firstStartSheets() { return kFirstStartSheets; }

// Besides the queues this restores the links and the timeout, which are public variables a test
// may have changed.
void reset()
{
    mInstance.reset();
    mSheets.clear();
    mArmatures.clear();
    mWorlds.clear();
    mFirstStartDone = false;
    mPinOnLoad.clear();
    mWeaponSheets.clear();
    links = {};
    loadTimeoutSeconds = 30.f;
}

}  // namespace LoadingScene
