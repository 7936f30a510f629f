// The player's bag counts (tools, hero pieces, materials) and the treasure-hunt state.
#pragma once
#include "engine/Json.hpp"

#include <map>
#include <string>
#include <string_view>

namespace PlayerData {

// Absolute counts as the server last reported them; a reported 0 stays as 0, an id never reported
// is absent and counts 0.
inline std::map<std::string, long long, std::less<>> toolsNumber;
inline std::map<std::string, long long, std::less<>> towerPiece;
inline std::map<std::string, long long, std::less<>> mMaterials;
// The treasure-hunt state as the server last sent it (its `single` below 1 makes a draw free).
inline engine::Json mLottery = engine::Json::object();

// The login's backpack: replaces the three count maps and adds its equipment to the bag.
void initBackpack(const engine::Json& backpack);
// An answer's update_backpack; nothing for none.
void updateBackpack(const engine::Json* section);
[[nodiscard]] long long getToolNumber(std::string_view toolId);
[[nodiscard]] long long getTowerPieceCount(std::string_view pieceId);
[[nodiscard]] long long getMaterialCount(std::string_view materialId);
void initLottery(const engine::Json* lottery);

void resetBackpack();

}  // namespace PlayerData
