// Friends on the game server: energy gifts, requests and their answers, recommendations, the name
// search, deletion and another player's profile.
#pragma once
#include "server/ServerContext.hpp"

namespace localserver {

namespace ErrorKey {
inline constexpr std::string_view NotFriends = "HintNotFriends";
inline constexpr std::string_view HaveGiftEnergy = "HintHaveGiftEnergy";
inline constexpr std::string_view ClosedEnergyGift = "HintClosedEnergyGift";
inline constexpr std::string_view FriendListFull = "HintFriendListFull";
inline constexpr std::string_view AlreadyFriends = "HintAlreadyFriends";
inline constexpr std::string_view AddSelf = "HintAddSelfFriend";
inline constexpr std::string_view NoFriendRequest = "HintNoFriendRequest";
} // namespace ErrorKey

// "present_friend_strength" {friend_id: JSON list of uins}: every one a friend who takes gifts and
// was not given energy in the last day, else nothing is given.
[[nodiscard]] Answer presentFriendStrength(GameCall& call);
// "update_unaccepted_friend" {id, state 0 accept / -1 refuse}: only a request waiting for this player.
[[nodiscard]] Answer updateUnacceptedFriend(GameCall& call);
// "get_recommend_friend": a batch of players who are neither this player nor a friend.
[[nodiscard]] Answer getRecommendFriend(GameCall& call);
// "query_user" {name}: players whose name holds the text, taken literally.
[[nodiscard]] Answer queryUser(GameCall& call);
// "add_friend" {friends: JSON list of uins}: a request to each, never to oneself, a friend, or past
// the friend limit of either side.
[[nodiscard]] Answer addFriend(GameCall& call);
// "delete_friend" {ids: JSON list of uins}: only friends, both sides at once.
[[nodiscard]] Answer deleteFriend(GameCall& call);
// "get_user_basic_info" {users: {"id": [uins]}}: the profile of each named player.
[[nodiscard]] Answer getUserBasicInfo(GameCall& call);

} // namespace localserver
