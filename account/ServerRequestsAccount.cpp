// Game requests of the account, battles and progress, heroes and equipment.
#include "account/ServerRequests.hpp"

#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "engine/Clock.hpp"

#include <algorithm>
#include <cctype>

namespace Server {
namespace {

// A FieldValue holds only text or a number, so a list or object has to become JSON text before it
// can be a field. The functions below that send nested data pass it through here, and the
// resulting text then fills a single form field.
std::string json(const engine::Json& value) { return engine::toJsonText(value); }

}  // namespace

// Restores the number type that an id loses by being kept as text. "1024" gives the number 1024
// and "a7" stays a text, as do "" and "-5", because the sign is not a digit. Leading zeros are
// lost: "007" gives 7.
engine::Json idJson(const std::string& id)
{
    // The limit of 18 digits keeps std::stoll from throwing: 999999999999999999 still fits a long
    // long, while some 19-digit numbers do not, so longer ids stay texts. The unsigned char
    // parameter matters because std::isdigit is undefined for negative char values.
    const bool digits = !id.empty() && id.size() <= 18 &&
                        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    return digits ? engine::Json(std::stoll(id)) : engine::Json(id);
}

engine::Json idsJson(const Ids& ids)
{
    // Starting from array() makes an empty id list go out as [] and keeps the order of the ids.
    engine::Json list = engine::Json::array();
    for (const auto& id : ids)
        list.push_back(idJson(id));
    return list;
}

// Account ----------------------------------------------------------------------------------------

void GetUserInfo(const std::vector<std::string>& sections, Callback callback)
{
    // The sections are nested under "type", so {"a", "b"} is sent as info_type={"type":["a","b"]}
    // before encoding. RequestAssistPlayerInfo uses the same path and shape for one fixed section.
    DoGameRequest("get_user_info", {{"info_type", json({{"type", sections}})}}, std::move(callback));
}

// The names come in the language the player reads.
void CreateUserClickRandom(Callback callback)
{
    DoGameRequest("get_batch_rand_uname", {{"1", 1}, {"lang", Config::LanguageID}}, std::move(callback));
}

void commitDisnameIcon(const std::string& name, int icon, Callback callback)
{
    DoGameRequest("commit_disname_icon", {{"dis_name", name}, {"icon", icon}}, std::move(callback));
}

// A missing `value` drops step_val from the request and leaves step_id alone. The empty last
// argument means that nobody hears the outcome.
void SyncGuildStep(const std::string& stepId, const FieldValue& value)
{
    DoRequestSilence("sync_guide_step", {{"step_id", stepId}, {"step_val", value}}, {});
}

// Battle and progress ----------------------------------------------------------------------------

void enterTollgate(long long tollgateId, Callback callback)
{
    DoGameRequest("enter_tollgate", {{"tollgate_id", tollgateId}}, std::move(callback));
}

void startEndless(Callback callback) { DoGameRequest("get_endless_germ", {}, std::move(callback)); }

// `path` is passed on unchecked, so the caller must pick the right one. The report becomes one
// JSON text in game_data.
void GameEnd(const std::string& path, const engine::Json& report, Callback callback)
{
    // `ts` is the clock inside the signed part; the counter after the signature is another value.
    DoGameRequest(path, {{"ts", static_cast<long long>(engine::Clock::now())}, {"game_data", json(report)}},
                  std::move(callback));
}

void Raid(long long tollgateId, int count, Callback callback)
{
    // The tollgate goes out as "tid" here, but as "tollgate_id" in enterTollgate and
    // GetTollgateRank.
    DoGameRequest("tollgate_sweep", {{"tid", tollgateId}, {"count", count}}, std::move(callback));
}

void GetActivityStage(SilentCallback callback) { DoRequestSilence("get_activity_tollgate", {}, std::move(callback)); }

void BuyTollgateChallengeChance(long long tollgateId, Callback callback)
{
    // Sends the same request as FastPurchase(3, tollgateId, callback): for type 3 the value names
    // a tollgate and is no amount.
    DoGameRequest("fast_purchase", {{"type", 3}, {"value", tollgateId}}, std::move(callback));
}

void GetTollgateRank(long long tollgateId, Callback callback)
{
    DoGameRequest("get_tollgate_rank", {{"tollgate_id", tollgateId}}, std::move(callback));
}

void CheckTollgateGift(const std::string& id, Callback callback)
{
    DoGameRequest("check_tollgate_gift", {{"id", id}}, std::move(callback));
}

// Heroes -----------------------------------------------------------------------------------------

void ChangeTower(const Ids& heroIds, Callback callback)
{
    // Heroes "12" and "7" are sent as tower_team={"team":[12,7]}. The digit-only ids become
    // numbers through idsJson, and their order is kept.
    DoGameRequest("update_tower_team", {{"tower_team", json({{"team", idsJson(heroIds)}})}}, std::move(callback));
}

void CharacterUpgrade(const std::string& heroId, int count, Callback callback)
{
    DoGameRequest("upgrade_character", {{"id", heroId}, {"count", count}}, std::move(callback));
}

void CharacterAdvance(const std::string& heroId, Callback callback)
{
    DoGameRequest("advance_character", {{"id", heroId}}, std::move(callback));
}

void CharacterAutoUpgrade(const std::string& kind, Callback callback)
{
    DoGameRequest("upgrade_select_character", {{"type", kind}}, std::move(callback));
}

void CharacterAutoUpgrade1(const std::string& heroId, Callback callback)
{
    DoGameRequest("auto_one_character", {{"id", heroId}}, std::move(callback));
}

void composeTower(const std::optional<std::string>& heroId, Callback callback)
{
    // value_or("") gives a present, empty text, so object_id is still sent. A missing FieldValue
    // would drop the field altogether.
    DoGameRequest("compose_character", {{"object_id", heroId.value_or("")}}, std::move(callback));
}

// Equipment --------------------------------------------------------------------------------------

void replaceEquipment(const std::optional<std::string>& heroId, const std::string& wornUuid, const std::string& newUuid,
                      Callback callback)
{
    DoGameRequest("replace_equipment", {{"id", heroId.value_or("")}, {"src", wornUuid}, {"dest", newUuid}},
                  std::move(callback));
}

void combine(const std::optional<std::string>& heroId, const std::string& uuid, const std::string& targetEquipId,
             const Ids& consumed, Callback callback)
{
    const std::string towerId = heroId.value_or("");
    cclog("towerid " + towerId);
    cclog("id " + uuid);
    cclog("targetid " + targetEquipId);
    // `consumed` goes in without idsJson, so even digit-only uuids stay quoted. Uuids "a1" and
    // "b2" give {"equip":["a1","b2"],"material":{}}; the material part is always empty here.
    engine::Json cost = {{"equip", consumed}, {"material", engine::Json::object()}};
    DoGameRequest("advance_equipment", {{"tower_id", towerId}, {"id", uuid}, {"target", targetEquipId}, {"cost", json(cost)}},
                  std::move(callback));
}

void UpgradeQuipment(const std::string& heroId, const std::string& uuid, const std::map<std::string, long long>& cost,
                     Callback callback)
{
    // Material ids become member names, which are texts in JSON, so 3 pieces of material "5" give
    // {"5":3}. An empty map is sent as {}.
    engine::Json spent = engine::Json::object();
    for (const auto& [material, count] : cost)
        spent[material] = count;
    DoGameRequest("upgrade_equipment", {{"id", uuid}, {"tower_id", heroId}, {"cost", json(spent)}}, std::move(callback));
}

void SellMaterial(const Ids& equipmentIds, const Ids& materialIds, Callback callback)
{
    // Both members are present even when a list is empty, and the ids stay texts.
    engine::Json lists = {{"equipment", equipmentIds}, {"material", materialIds}};
    DoGameRequest("sell_material", {{"sell_material", json(lists)}}, std::move(callback));
}

void sellItem(const engine::Json& items, Callback callback)
{
    // Shares its path with SellMaterial but puts the value in "data" instead of "sell_material".
    DoGameRequest("sell_material", {{"data", json(items)}}, std::move(callback));
}

}  // namespace Server
