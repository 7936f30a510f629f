// The world map: the campaign's level selection, a scrolling picture of up to three worlds with one
// button per tollgate, in a normal and an elite mode. A scene of its own, built anew at each entry.
#pragma once
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace WorldMap {

inline engine::ScenePtr mInstance;
// Dims and blocks the map under the level-start panel (z 1000 of the scene, hidden when idle).
inline std::shared_ptr<MaskLayer> mMaskLayer;
// The top bar (null once it left the stage), the scroll container and the button layout.
inline std::shared_ptr<CCBNode> mUI;
inline engine::NodePtr mMap;
inline std::shared_ptr<CCBNode> mLayerWay;
// The tollgate's bonus flags (0 achieved) as they stood when its battle was entered or restarted:
// the reward panel lists a bonus only when this battle achieved it first.
inline std::array<int, 3> Bonuses = {1, 1, 1};

// Opens the level-start panel of a tollgate (set by the battle's start-up).
inline std::function<void(long long tollgateId)> openLevelStart;

// Makes the map scene with its mask and touch ripple (not yet shown).
[[nodiscard]] engine::ScenePtr create();
// Builds the map; `tollgateId` goes to the arrival sequence.
void show(std::optional<long long> tollgateId = std::nullopt);

// The index shown last: 30, 60 or 90 by the world packs present.
[[nodiscard]] int lastShownIndex();
// The level button of index i in the current mode, null when none.
[[nodiscard]] std::shared_ptr<CCBNode> button(int index);
// The button of index i of a mode (0 normal, 1 elite) if it has been made, shown or not.
[[nodiscard]] std::shared_ptr<CCBNode> button(int index, int mode);
// The index carrying the current-tollgate marker (0 none) and the one about to be unlocked (0 none).
[[nodiscard]] int markedIndex();
[[nodiscard]] int pendingIndex();
// Redraws the buttons of the current mode, the marker and the scroll (after a mode change).
void redraw();
// The view the map scrolls in.
[[nodiscard]] std::shared_ptr<engine::ScrollView> scrollView();
// The elite tab's call to look, repeated while tollgate 10 has a star and elite tollgate 1 is not
// cleared; nothing when those do not hold or it already plays.
void playEliteAttention();
// The elite tab's handling as its button runs it.
void onClickHardButton();
void onClickNormalButton();
// A tollgate was chosen elsewhere: the map follows the mode it is in, with the cloud transition
// when that mode changed meanwhile.
void onTollgateChosen();
// True from a mode switch's start until its cloud transition has gone.
[[nodiscard]] bool isSwitchingMode();
// The cage of a tollgate's caged hero (null when none was built) and the hero's id.
[[nodiscard]] engine::NodePtr cageOf(long long tollgateId);
[[nodiscard]] std::string cagedHero(long long tollgateId);
// The clouds over the world the last clear just reached, with their type (1 or 2), waiting for the
// arrival to blow them away.
struct CloudToBlow {
    engine::ArmaturePtr cloud;
    int type = 1;
};
[[nodiscard]] std::vector<CloudToBlow> cloudsToBlow();
// The top bar's back button.
void onSkipClicked();
// A world's television (1 to 3): its comic over the whole screen until a touch ends on it.
void onClickTelevision(int world);
// What the arrival sequence moves: the player's avatar, its place at button i, the marker's aperture
// (taken off the marked button) and the mode tabs.
[[nodiscard]] engine::NodePtr avatar();
[[nodiscard]] engine::Vec2 avatarPointOf(int index);
void clearAperture();
[[nodiscard]] std::shared_ptr<CCBNode> modeTabs();

void reset();

}  // namespace WorldMap
