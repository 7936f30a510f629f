/*
 * Answers the options screen's requests and fills the store with its first gift codes. A code's
 * package is kept as JSON text in the gift_code table; redeeming reads it back, hands each entry
 * to deliverItem, saves the player and then marks the row as used, which later requests check. The
 * switch for friends' gifts goes into the player row and feedback into its own table, both after
 * the input is checked. The notice board comes from a constant table, which also decides which
 * picture names can be served.
 */
#include "server/OptionRequests.hpp"

#include "server/Heroes.hpp"
#include "server/Names.hpp"
#include "server/Packs.hpp"

#include <array>

namespace localserver {

namespace {

struct GiftCodeEntry {
    int type;  // the client's package kind: 1 gold, 2 diamonds, 3 energy, 4 tool, 5 hero, 6 hero piece, 7 equipment, 8 material
    const char* id;
    std::int64_t count;
};

struct GiftCode {
    const char* code;
    int kind;  // a player redeems one code of a kind
    // Unused slots have type 0, which seedGiftCodes leaves out; SUNNYDAY is stored with a single
    // entry.
    std::array<GiftCodeEntry, 3> entries;
};

constexpr GiftCode DefaultCodes[] = {
    {"GARDEN2027", 1, {{{1, "", 2000}, {2, "", 50}, {3, "", 20}}}},
    {"SUNNYDAY", 1, {{{1, "", 1000}, {0, "", 0}, {0, "", 0}}}},
    {"SPROUTHERO", 2, {{{5, "T0601", 1}, {4, "DJ002", 2}, {1, "", 500}}}},
    {"BEANSTALK", 3, {{{6, "T0101_pi", 10}, {7, "1B1S1T1", 1}, {8, "1B1S3T1_pi", 5}}}},
};

// The pack kinds deliverItem hands out, by the package kind of a code's entry.
constexpr int PackKindOfEntry[] = {0, 1, 2, 4, 3, 5, 6, 7, 8};

std::optional<nlohmann::json> parsePackage(const std::string& text) {
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    return parsed;
}

struct Notice {
    int id;
    const char* title;
    const char* detail;
    const char* sign;
    const char* date;
};

constexpr Notice Notices[] = {
    {1, "Welcome to the garden!",
     "The vegetables stand ready at the garden gate. Build your heroes on the free cells, upgrade them "
     "and let their skills loose when the power gauge is full. Clear every level of a world to open the next.",
     "The garden team", "2027-01-01"},
    {2, "Gift codes",
     "Gift codes open on the settings tab of this panel: type the code into the field and press the "
     "exchange button. Each code works once, and one code of each kind per player.",
     "The garden team", "2027-01-02"},
};

} // namespace

// A changed entry in DefaultCodes does not reach a store that already has the code, as its row is
// skipped.
void seedGiftCodes(Database& db) {
    for (const GiftCode& code : DefaultCodes) {
        nlohmann::json package = nlohmann::json::array();
        for (const GiftCodeEntry& e : code.entries)
            if (e.type != 0) package.push_back({{"type", e.type}, {"id", e.id}, {"count", e.count}});
        db.prepare("INSERT OR IGNORE INTO gift_code(code, kind, package) VALUES(?1, ?2, ?3)")
            .bind(1, std::string(code.code))
            .bind(2, static_cast<std::int64_t>(code.kind))
            .bind(3, package.dump())
            .run();
    }
}

Answer exchangeCdkey(GameCall& call) {
    // The client's field starts with two blanks of its own; the code is what stands between blanks.
    const std::string* field = call.textField("cdkey", MaxGiftCodeBytes + 16);
    if (!field) return Answer::fail(ErrorKey::RequestDataError);
    const std::size_t first = field->find_first_not_of(' ');
    if (first == std::string::npos) return Answer::fail(ErrorKey::RequestDataError);
    // Two blanks, SUNNYDAY and one blank give first 2 and last 9, so eight characters are kept.
    // The field limit of 32 bytes allows for the blanks, and the 16-byte limit is applied to what
    // is left.
    const std::string trimmed = field->substr(first, field->find_last_not_of(' ') - first + 1);
    if (trimmed.size() > MaxGiftCodeBytes) return Answer::fail(ErrorKey::RequestDataError);
    const std::string* code = &trimmed;
    std::int64_t kind = 0;
    std::string packageText;
    {
        auto st = call.db.prepare("SELECT kind, package, used_by FROM gift_code WHERE code = ?1");
        st.bind(1, *code);
        if (!st.step()) return Answer::fail(ErrorKey::InvalidCDKey);
        if (!st.isNull(2)) return Answer::fail(ErrorKey::GotCDKey);
        kind = st.getInt(0);
        packageText = st.getText(1);
    }
    {
        // A player who redeemed GARDEN2027 is refused SUNNYDAY here, both being kind 1. One column
        // serves both checks: used_by marks the code as spent and its kind as taken by that
        // player.
        auto st = call.db.prepare("SELECT 1 FROM gift_code WHERE used_by = ?1 AND kind = ?2");
        st.bind(1, call.uin).bind(2, kind);
        if (st.step()) return Answer::fail(ErrorKey::GotTypeCDKey);
    }
    auto package = parsePackage(packageText);
    if (!package) throw SqliteError("gift code " + *code + " holds no package list");

    PlayerRow player = call.player();
    Reward reward;
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& entry : *package) {
        const int type = entry.value("type", 0);
        const std::string id = entry.value("id", std::string());
        const std::int64_t count = entry.value("count", std::int64_t{1});
        // An entry is checked just before its delivery, so earlier ones may already be handed out
        // when this throws; the exception keeps the request from ending in a normal answer. The
        // range also bounds the index into PackKindOfEntry.
        if (type < 1 || type > 8 || count < 1) throw SqliteError("gift code " + *code + " holds a bad entry");
        // `reward` gathers over all entries, so this mark tells which heroes came from the current
        // one.
        const std::size_t heroesBefore = reward.newHeroes.size();
        // The code's kinds and the pack's swap two numbers: 3, energy, becomes pack kind 4, and 4,
        // tool, becomes 3.
        deliverItem(call.db, call.ctx.rules, player, {PackKindOfEntry[type], id, count}, reward);
        nlohmann::json out = {{"type", type}, {"id", id}, {"count", count}};
        if (type == 5) {
            // The hero entry brings the heroes and team it changed; a hero already owned came as pieces.
            nlohmann::json heroes = nlohmann::json::array();
            for (std::size_t n = heroesBefore; n < reward.newHeroes.size(); ++n)
                heroes.push_back(towerRecord(call.db, call.uin, reward.newHeroes[n]));
            out["update_tower"] = std::move(heroes);
            out["update_tower_team"] = teamList(call.db, call.uin);
        }
        shown.push_back(std::move(out));
    }
    // deliverItem raises gold, gems and energy only in the row in memory; without this save they
    // would show in the answer and be lost.
    savePlayer(call.db, player);
    call.db.prepare("UPDATE gift_code SET used_by = ?1, used_at = ?2 WHERE code = ?3")
        .bind(1, call.uin)
        .bind(2, call.now)
        .bind(3, *code)
        .run();
    nlohmann::json data = {{"package", std::move(shown)}, {"player", playerRecord(player, call.ctx.clock, call.now)}};
    if (!reward.backpack.empty()) data["update_backpack"] = reward.backpack.toJson();
    return Answer::ok(std::move(data));
}

Answer syncUserInfo(GameCall& call) {
    auto info = call.jsonField("info_data", 1024);
    if (!info || !info->is_object() || !info->contains("data")) return Answer::fail(ErrorKey::RequestDataError);
    const auto& list = (*info)["data"];
    if (!list.is_array() || list.empty() || list.size() > 4) return Answer::fail(ErrorKey::RequestDataError);
    // Each entry overwrites the one before, so of gift_close 1 followed by 0 the 0 is stored. The
    // list is not empty and a bad entry returns early, so a value is set when the loop ends.
    std::optional<std::int64_t> giftClose;
    for (const auto& entry : list) {
        // The contains tests stand before the lookups because operator[] on a const object must
        // not be asked for a missing key.
        if (!entry.is_object() || !entry.contains("key") || !entry.contains("val") || entry["key"] != "gift_close")
            return Answer::fail(ErrorKey::RequestDataError);
        giftClose = jsonWhole(entry["val"], 0, 1);
        if (!giftClose) return Answer::fail(ErrorKey::RequestDataError);
    }
    PlayerRow player = call.player();
    player.giftClose = *giftClose;
    savePlayer(call.db, player);
    return Answer::ok(nlohmann::json::object());
}

Answer sendFeedback(GameCall& call) {
    // The limit counts bytes: 120 hold 40 three-byte characters.
    const std::string* text = call.textField("feedback", MaxFeedbackBytes);
    if (!text || text->empty() || !isValidUtf8(*text)) return Answer::fail(ErrorKey::RequestDataError);
    call.db.prepare("INSERT INTO feedback(uin, sent_at, text) VALUES(?1, ?2, ?3)")
        .bind(1, call.uin)
        .bind(2, call.now)
        .bind(3, *text)
        .run();
    return Answer::ok(nlohmann::json::object());
}

Answer getNotice(GameCall& call) {
    nlohmann::json list = nlohmann::json::array();
    for (const Notice& n : Notices)
        list.push_back({{"id", n.id},
                        {"title", n.title},
                        {"pic_url", "http://127.0.0.1:" + std::to_string(call.ctx.gamePort) + "/notice_" + std::to_string(n.id)},
                        {"detail", n.detail},
                        {"sign", n.sign},
                        {"date", n.date}});
    return Answer::ok({{"notice_info", std::move(list)}});
}

// The file name is built from the table, not from the requested text: notice_1 gives notice1.png.
// The names matched here must stay the ones getNotice puts at the end of pic_url, or the pictures
// are not found.
std::optional<std::string> noticePictureFile(std::string_view name) {
    for (const Notice& n : Notices)
        if (name == "notice_" + std::to_string(n.id)) return "notice" + std::to_string(n.id) + ".png";
    return std::nullopt;
}

} // namespace localserver
