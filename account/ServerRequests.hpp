// Every game-server request of the screens: account, battle and progress, heroes and equipment,
// economy, rewards, mail, friends and rankings, arena and expedition. Each names its path and
// fields and hands them to DoGameRequest (or, where marked silent, DoRequestSilence); none reads the
// answer itself. Ids are texts as the player model keeps them; digit-only ids travel as numbers
// inside JSON values, as the server sent them.
#pragma once
#include "account/Server.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Server {

using Ids = std::vector<std::string>;

// The JSON value of an id: a whole number when it is one, else the text.
[[nodiscard]] engine::Json idJson(const std::string& id);
[[nodiscard]] engine::Json idsJson(const Ids& ids);

// Account ----------------------------------------------------------------------------------------
void GetUserInfo(const std::vector<std::string>& sections, Callback callback);
void CreateUserClickRandom(Callback callback);
void commitDisnameIcon(const std::string& name, int icon, Callback callback);
// Silent; its answer is ignored.
void SyncGuildStep(const std::string& stepId, const FieldValue& value);

// Battle and progress ----------------------------------------------------------------------------
void enterTollgate(long long tollgateId, Callback callback);
void startEndless(Callback callback);
// `path` is "game_end", "endless_game_end" or "activity_game_end"; `report` the battle-end report.
void GameEnd(const std::string& path, const engine::Json& report, Callback callback);
void Raid(long long tollgateId, int count, Callback callback);
// Silent.
void GetActivityStage(SilentCallback callback);
void BuyTollgateChallengeChance(long long tollgateId, Callback callback);
void GetTollgateRank(long long tollgateId, Callback callback);
void CheckTollgateGift(const std::string& id, Callback callback);

// Heroes -----------------------------------------------------------------------------------------
void ChangeTower(const Ids& heroIds, Callback callback);
void CharacterUpgrade(const std::string& heroId, int count, Callback callback);
void CharacterAdvance(const std::string& heroId, Callback callback);
// `kind` "fee" asks the price, "normal" carries the upgrade out.
void CharacterAutoUpgrade(const std::string& kind, Callback callback);
void CharacterAutoUpgrade1(const std::string& heroId, Callback callback);
// The hero-table id of the type's first hero; a missing one is sent as an empty text.
void composeTower(const std::optional<std::string>& heroId, Callback callback);

// Equipment --------------------------------------------------------------------------------------
void replaceEquipment(const std::optional<std::string>& heroId, const std::string& wornUuid, const std::string& newUuid,
                      Callback callback);
// `consumed`: the uuids of the items used up.
void combine(const std::optional<std::string>& heroId, const std::string& uuid, const std::string& targetEquipId,
             const Ids& consumed, Callback callback);
// `cost`: material id to the count spent.
void UpgradeQuipment(const std::string& heroId, const std::string& uuid, const std::map<std::string, long long>& cost,
                     Callback callback);
void SellMaterial(const Ids& equipmentIds, const Ids& materialIds, Callback callback);
// `items`: {"1": [{item id: 1}, ...]}, sent as it is.
void sellItem(const engine::Json& items, Callback callback);

// Economy and shop -------------------------------------------------------------------------------
void BuyGoods(const std::string& goodsId, Callback callback);
// Kind 1 buys energy (value 0), kind 2 gold (value: purchases at once), kind 3 tollgate attempts.
void FastPurchase(int kind, long long value, Callback callback);
void GetLimitShop(int tutorialFlag, int useRefreshCard, Callback callback);
void BuyLimitShopItem(int tutorialFlag, const std::string& itemId, Callback callback);
void LotteryReward(const std::string& drawId, Callback callback);
void GetDailyEnergy(Callback callback);
void ExchangeCDKey(const std::string& code, Callback callback);
// The order of a goods id; `chargePoint` is "" on the iOS paths. The channel's extra data adds
// openid, openkey, pay_token, pf and pfkey when it has them.
void GetOrder(const std::string& goodsId, const std::string& chargePoint, Callback callback);
// Holds the overlay for `delaySeconds`, then asks "query_order". 20 s after asking, if no answer
// came, it lets go of its own hold (other requests keep theirs); a late answer still calls back.
// Leaving the scene before the delay is over sends nothing.
void QueryOrder(float delaySeconds, const std::string& billNo, Callback callback);
void BuyEnd(const std::string& receipt, Callback callback);

// Rewards ----------------------------------------------------------------------------------------
void GetTaskReward(const std::string& missionId, Callback callback);
void GetLoginReward(int day, Callback callback);
void GetAchievementReward(const std::string& groupId, const std::string& achievementId, Callback callback);
void GetActivityReward(int points, Callback callback);
void GetEndlessReward(Callback callback);

// Mail, notices and feedback ---------------------------------------------------------------------
void GetMail(Callback callback);
void GetMailAttach(const std::string& mailId, Callback callback);
// Kind 1 takes the attachments of all friend mails, 2 those of all system mails.
void GetMassAttachMail(int kind, Callback callback);
void GetNotice(Callback callback);
void SendFeedback(const std::string& text, Callback callback);

// Friends, assist players and rankings -----------------------------------------------------------
void GetFriendInfo(const Ids& userIds, Callback callback);
void SendFriendStrength(const Ids& userIds, Callback callback);
void GetRecommendFriend(Callback callback);
void QueryUser(const std::string& name, Callback callback);
void AddFriend(const Ids& userIds, Callback callback);
// `state` 0 accepts, -1 refuses.
void ReplyAddFriend(const std::string& userId, int state, Callback callback);
void DeleteFriends(const Ids& userIds, Callback callback);
// Silent; `done` hears whether the server took it (false for a refusal or a lost answer).
void SetGiftClose(int flag, std::function<void(bool taken)> done = {});
void RankRewardShow(const FieldValue& value, Callback callback);
void RequestAssistPlayerInfo(Callback callback);
// `kind` "tollgate", "pvp", "endless" or "activity"; `mode` "world" or "friend".
void GetRankList(const std::string& kind, const std::string& mode, long long first, long long last, Callback callback);
void getInfinityFriendRank(Callback callback);
void getInfinityWorldRank(Callback callback);

// Arena ------------------------------------------------------------------------------------------
void GetMainPvpInfo(int tutorialFlag, Callback callback);
void GetPvpEnemy(Callback callback);
void RefreshDailyPvpTimes(Callback callback);
void startBattle(int tutorialFlag, const std::string& enemyId, long long enemyRank, long long ownRank, Callback callback);
// `result`: the battle result object ({win, ...}).
void PVPResult(int tutorialFlag, const engine::Json& result, Callback callback);
void GetPvpReward(Callback callback);
void ChangeCorps(const Ids& lordIds, Callback callback);
void UpgradeCorps(const std::string& lordId, long long corpsLevel, Callback callback);
void GetPvpShopItems(int tutorialFlag, int useRefreshCard, Callback callback);
void BuyPvpShopItem(int tutorialFlag, const std::string& typeId, int count, Callback callback);
void GetCorpsRecoveryCD(Callback callback);
void FastRecovery(const std::string& corpsId, Callback callback);
void PvpAutoExchangeEquipment(int count, Callback callback);

// Expedition -------------------------------------------------------------------------------------
void GetExpeditionMapData(Callback callback);
void startCrusade(int stage, Callback callback);
void CrusadeResult(int stage, const engine::Json& result, Callback callback);
void GetExpeditionReward(int stage, Callback callback);

}  // namespace Server
