// The main scene's side buttons: two columns of animated icons ordered by a key, pressed by a touch
// that begins and ends on the same icon, with the rewards dot kept beside the rewards icon.
#pragma once
#include "engine/Armature.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using SideButtonDecorator = std::function<void(const std::shared_ptr<engine::Armature>&)>;

// What a caller gives to add an icon.
struct SideButtonDesc {
    std::string name;  // the armature, "Eff/UI/<name>/<name>"; also the icon's name for removal
    int ptag = 0;      // lower keys stand higher
    std::function<void()> func;
    SideButtonDecorator exfunc = {};  // optional, called with the new armature
};

// An icon in a column.
struct SideButton {
    int ptag = 0;
    std::string name;
    std::function<void()> onClick;
    std::shared_ptr<engine::Armature> effect;
    SideButtonDecorator exfunc;
};

namespace MainUIButton {

// The first column (slots Node1..) and the second (slots Node2_1..), top first.
inline std::vector<SideButton> mButtons;
inline std::vector<SideButton> mButtonsEx;

inline const std::string kNoviceIcon = "eff_ui_Interface_Geocaching02";
inline const std::string kRewardIcon = "eff_ui_Interface_haoyou";
inline const std::string kLimitGiftIcon = "eff_ui_Interface_limit_Gift";

// Empties both columns, hides the strip and installs its touch layer (at each build of the layout).
void init();
// Adds to the first column; animated: the others slide aside and the new icon fades in under the
// menu spotlight while the screen takes no touch.
void pushButton(const SideButtonDesc& desc, bool animated = false);
void removeButton(const std::string& name);
void pushButtonEx(const SideButtonDesc& desc);
void removeButtonEx(const std::string& name);
// After a starter-pack purchase: drops the pack icon once every pack is bought, else redraws it.
void hideNoviceIcon();

// The build's four first-column icons, each under its condition.
void pushMainButtons();
// The limited-offers answer: the gift icon while "LimitPackage" runs, dropped when it stops.
void showLimitGift();

void reset();

}  // namespace MainUIButton
