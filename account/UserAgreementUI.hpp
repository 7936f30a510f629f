// The user agreement of the very first run: the terms in a scrolling text, an acceptance box, and a
// start button that works only once the box is ticked.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Scene.hpp"

namespace UserAgreementUI {

// Shows the agreement over a dimmed copy of the login screen on `scene`; accepting it stores
// "firstLogin" = 1 and starts the login (LoginScene::login).
void show(const engine::ScenePtr& scene);

// The layout's two actions.
void onClickChooseButton();
void onClickStartButton();

[[nodiscard]] bool isAccepted();
// The agreement's layout while it is shown (null otherwise).
[[nodiscard]] CCBNodePtr getLayout();
// The black layer that holds it (null once it is gone).
[[nodiscard]] engine::NodePtr getLayer();

void reset();

}  // namespace UserAgreementUI
