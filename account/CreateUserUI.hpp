// Account creation for a new account: a nickname (typed, or drawn from batches the server proposes)
// and one of 14 avatars, committed to the server before the player data is loaded.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/EditBox.hpp"

#include <string>
#include <vector>

namespace CreateUserUI {

// Loads the module: the name batch starts afresh.
void load();

// Shows account creation on the running scene with the server's proposed name and avatar; a
// committed name goes on with LoginScene::createUserComplete.
void show(const std::string& proposedName, int proposedAvatar);

// The layout's actions.
void onClickStartGame();
void onClickRandom();
// Avatar n (1 to 14); 15 is ignored.
void onClickChoose(int n);
// The name timeline's end: the next name of the batch into the name box.
void onCompleted();

// Characters of a name as the name rule counts them: a byte 1..127 is one character, any other
// byte starts a character three bytes long.
[[nodiscard]] int countNameCharacters(const std::string& text);
// The longest start of `text` of at most `maxBytes` bytes that ends on a whole character.
[[nodiscard]] std::string cutToBytes(const std::string& text, size_t maxBytes);

// State, for tests.
[[nodiscard]] int selectedAvatar();
[[nodiscard]] const std::vector<std::string>& nameBatch();
[[nodiscard]] int batchPosition();
[[nodiscard]] std::shared_ptr<engine::EditBox> getNameBox();
[[nodiscard]] CCBNodePtr getLayout();

void reset();

}  // namespace CreateUserUI
