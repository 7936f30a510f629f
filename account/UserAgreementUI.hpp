// The user agreement of the very first run: the terms in a scrolling text, an acceptance box, and a
// start button that works only once the box is ticked.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UserAgreementUI {

// The most bytes of the agreement one label holds.
inline constexpr std::size_t kPieceBytes = 2048;

// `text` cut into pieces of at most `maxBytes` bytes, one label each: whole lines where they fit (the
// line break between two pieces is dropped), a longer line cut between characters.
[[nodiscard]] std::vector<std::string> textPieces(std::string_view text, std::size_t maxBytes);

// Shows the agreement over a dimmed copy of the login screen on `scene`; accepting it stores
// "firstLogin" = 1 and starts the login (LoginScene::login).
void show(const engine::ScenePtr& scene);

// The layout's two actions.
void onClickChooseButton();
void onClickStartButton();

[[nodiscard]] bool isAccepted();
// The agreement's layout while it is shown (null otherwise).
[[nodiscard]] CCBNodePtr getLayout();
// The scrolling list of the terms while it is shown.
[[nodiscard]] std::shared_ptr<engine::ScrollView> getTextList();
// The black layer that holds it (null once it is gone).
[[nodiscard]] engine::NodePtr getLayer();

void reset();

}  // namespace UserAgreementUI
