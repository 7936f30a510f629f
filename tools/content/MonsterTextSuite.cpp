// The monster texts: exactly the keys the game ships (its id lists, not the monster table's), English
// empty exactly where it is shipped so, the three stored blanks, the sizes of each family, the
// weakness sentence of every description against the monster's BeiKe, and a name, description and
// skill description for every monster the battle card and the collection book show.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
constexpr const char* kTable = "LangMonsterCsv";

// "M00001", 24: M00001 to M00024.
void run(std::set<std::string>& into, const std::string& prefix, const char* first, int count) {
    // The id is cut at its first digit, and only the digit part counts up. "ExA10101" gives the
    // stem "ExA" and the digits "10101", so a count of 6 runs to ExA10106. An id needs at least
    // one digit, because substr() throws when none is found.
    const std::string id = first;
    const auto digits = id.find_first_of("0123456789");
    const int start = std::stoi(id.substr(digits));
    for (int n = start; n < start + count; ++n) {
        char buffer[32];
        // The width is the number of digits in the first id, which keeps the leading zeros: n = 24
        // after "M00001" prints "00024". Without the padding the keys would come out as "M24".
        std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(id.size() - digits), n);
        into.insert(prefix + id.substr(0, digits) + buffer);
    }
}
void ids(std::set<std::string>& into, const std::string& prefix, std::initializer_list<const char*> list) {
    for (const char* id : list) into.insert(prefix + id);
}

// Every key the table is to hold, from the game's own lists.
std::set<std::string> expectedKeys() {
    // A set collects the keys, so one that is named twice counts once. The lists below add up to
    // 93 names, 71 descriptions, 72 skill names, 58 skill descriptions and 2 tower rows, 296 keys
    // in all.
    std::set<std::string> k;
    const std::string name = "MonsterName_", about = "MonsterDescription_", skillName = "MonsterSkillName_", skillAbout = "MonsterSkillDescription_";
    // Names and descriptions share these 70 ids: 24 + 14 + 19 + 12, and M00314 by itself. An id
    // added here is demanded in both families.
    for (const std::string* family : {&name, &about}) {
        run(k, *family, "M00001", 24);
        run(k, *family, "M00101", 14);
        run(k, *family, "M00201", 19);
        run(k, *family, "M00301", 12);
        ids(k, *family, {"M00314"});
    }
    // From here the two families part: 23 more ids have a name, but only ExA10106 has a further
    // description.
    ids(k, name, {"M00318"});
    run(k, name, "M00401", 16);
    run(k, name, "ExA10101", 6);
    ids(k, about, {"ExA10106"});
    run(k, skillName, "M00001", 6);
    run(k, skillName, "M00013", 6);
    run(k, skillName, "M00101", 3);
    run(k, skillName, "M00207", 3);
    ids(k, skillName, {"M00216_2", "M00218_2"});
    run(k, skillName, "M00307", 3);
    run(k, skillName, "MA2001", 7);
    run(k, skillName, "MS0601", 4);
    ids(k, skillName, {"MA9999", "MS0001", "MS0002", "MS0003", "MS0004", "MS0011", "MS0101", "MS0102", "MS0201", "MS0202", "MS0301",
                       "MS0302", "MS0401", "MS0402", "MS0501", "MS0502", "MS0503", "MS0511", "MS0512", "MS0701", "MS0702", "MS0801",
                       "MS0802", "MS1001", "MS1102", "MS1111", "MS1112", "MS1201", "MS1301", "MS1302", "MS1401", "MS1402", "MS1501",
                       "MS1502", "MS1601", "MS1701", "MS1801", "MS1802"});
    run(k, skillAbout, "M00307", 3);
    run(k, skillAbout, "MA2001", 7);
    run(k, skillAbout, "MS0601", 4);
    run(k, skillAbout, "MSVS01", 5);
    ids(k, skillAbout, {"MA9999", "MS0001", "MS0002", "MS0003", "MS0011", "MS0101", "MS0102", "MS0201", "MS0202", "MS0203", "MS0301",
                        "MS0302", "MS0401", "MS0402", "MS0501", "MS0502", "MS0503", "MS0511", "MS0512", "MS0701", "MS0702", "MS0801",
                        "MS0802", "MS1001", "MS1101", "MS1102", "MS1111", "MS1112", "MS1201", "MS1301", "MS1302", "MS1401", "MS1402",
                        "MS1501", "MS1502", "MS1601", "MS1701", "MS1801", "MS1802"});
    // The ids are the two that also stand among the skill names, but their descriptions are kept
    // under the tower prefix.
    ids(k, "TowerSkillDescription_", {"M00216_2", "M00218_2"});
    return k;
}

// The skill the card and the book ask for that has no description row, so its toast shows the key.
const std::set<std::string> kSkillsWithoutText = {"MAL201"};

// Bounds on the text lengths of one key family. Chinese has a lower and an upper bound, English
// only an upper one, all as string::utf8Length counts them.
struct Limits {
    const char* prefix;
    std::size_t cnMin, cn, en;
};
// No prefix here begins another one, so a key fits at most one entry and the order of the entries
// does not matter.
const Limits kLimits[] = {{"MonsterName_", 2, 8, 26},       {"MonsterDescription_", 1, 27, 73},       {"MonsterSkillName_", 1, 8, 23},
                          {"MonsterSkillDescription_", 1, 33, 121}, {"TowerSkillDescription_", 1, 33, 121}};

// "害怕" + the kind word + "类英雄。", from BeiKe 1 to 6.
std::string weaknessSentence(int beiKe) {
    // BeiKe counts from 1 and the array from 0: BeiKe 4 takes kinds[3] and gives "害怕火系类英雄。". A
    // value outside 1 to 6 gives an empty string, which the caller reports as a missing weakness
    // class.
    static const char* const kinds[] = {"利器", "冰系", "远程", "火系", "钝器", "奥术"};
    return beiKe >= 1 && beiKe <= 6 ? std::string("害怕") + kinds[beiKe - 1] + "类英雄。" : std::string();
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size comparison has to come first, because the unsigned subtraction would wrap around
    // for a text shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void runSuite(Checker& c) {
    if (!c.ready("the monster texts", {kTable, "MonsterCsv", "MonsterSkillCsv", "TollgateScv"})) return;
    // The 296 expected keys and the one blank row make 297.
    c.count(kTable, "rows", static_cast<long long>(Global::LangMonsterCsv.size()), 297);
    const auto expected = expectedKeys();
    std::set<std::string> present;
    for (const auto& e : Global::LangMonsterCsv) {
        const auto& r = *e.record;
        // A row with an empty key may stand in the table as long as it has no text. It is skipped
        // before anything is recorded, so the later passes over the present keys never meet it.
        if (e.key.empty()) {
            if (!r.CN.empty() || !r.EN.empty()) c.fail(kTable, "", "CN/EN", "the blank row holds a text");
            continue;
        }
        // Recorded before the key is judged, so a key that is not expected still goes through the
        // weakness check further down.
        present.insert(e.key);
        if (!expected.count(e.key)) c.fail(kTable, e.key, "ID", "a key the game does not ship");
        if (r.CN.empty()) c.fail(kTable, e.key, "CN", "empty");
        if (r.EN.empty()) c.fail(kTable, e.key, "EN", "empty");
        for (const bool chinese : {true, false}) {
            const std::string& text = chinese ? r.CN : r.EN;
            const char* column = chinese ? "CN" : "EN";
            if (text.find('%') != std::string::npos || text.find('\n') != std::string::npos || text.find('<') != std::string::npos)
                c.fail(kTable, e.key, column, "not one plain line");
            // back() and front() need a text that is not empty, hence the test in front of each.
            if (!text.empty() && text.back() == ' ') c.fail(kTable, e.key, column, "ends with a blank");
            if (!text.empty() && text.front() == ' ') c.fail(kTable, e.key, column, "begins with a blank");
        }
        for (const auto& limit : kLimits) {
            // rfind() with position 0 looks at the start of the key only, which makes it a "starts
            // with" test.
            if (e.key.rfind(limit.prefix, 0) != 0) continue;
            const std::size_t cn = string::utf8Length(r.CN), en = string::utf8Length(r.EN);
            // Each lower bound is at least 1, so an empty Chinese text in one of these families is
            // reported here as well as by the emptiness check above.
            if (cn < limit.cnMin || cn > limit.cn)
                c.fail(kTable, e.key, "CN", std::to_string(cn) + " characters, not " + std::to_string(limit.cnMin) + " to " + std::to_string(limit.cn));
            if (en > limit.en) c.fail(kTable, e.key, "EN", "more than " + std::to_string(limit.en) + " characters");
            break;
        }
    }
    // The opposite direction of the check in the loop above. Together they require the table's
    // keys and the expected keys to be the same set.
    for (const auto& key : expected)
        if (!present.count(key)) c.fail(kTable, key, "ID", "missing");

    // The weakness sentence of the M-series descriptions, from the monster's BeiKe.
    for (const auto& key : present) {
        if (key.rfind("MonsterDescription_", 0) != 0) continue;
        // 19 is the length of "MonsterDescription_", so what remains is the monster id. The two
        // have to change together.
        const std::string id = key.substr(19);
        // The result of find() is used without a null test because every key in this set was read
        // from the same table.
        const auto& cn = Global::LangMonsterCsv.find(key)->CN;
        // True for M00001 or M00314, false for M00401 by its fourth character and for ExA10106 by
        // its length. The size is tested first, so id[3] exists when it is read.
        const bool series = id.size() == 6 && id.compare(0, 3, "M00") == 0 && id[3] >= '0' && id[3] <= '3';
        const auto* monster = Global::MonsterCsv.find(id);
        if (series && !monster) {
            c.fail(kTable, key, "ID", "a monster without a row");
        } else if (series) {
            const std::string sentence = weaknessSentence(monster->BeiKe);
            // A BeiKe without a kind is charged to the monster table. Only when there is a
            // sentence can the text be the one at fault, so the two reports never come together.
            if (sentence.empty()) c.fail("MonsterCsv", id, "BeiKe", "no weakness class");
            else if (!endsWith(cn, sentence)) c.fail(kTable, key, "CN", "does not end \"" + sentence + "\" (BeiKe " + std::to_string(monster->BeiKe) + ")");
        } else if (cn.find("害怕") != std::string::npos) {
            c.fail(kTable, key, "CN", "a weakness sentence outside the M series");
        }
    }

    // What the battle card and the collection book ask for.
    std::set<std::string> carded, booked;
    // NewMonster holds a list, and its ids from all tollgates are merged, so a monster announced
    // in several of them is checked once.
    for (const auto& e : Global::TollgateScv)
        for (const auto& id : ContentCheck::items(e.record->NewMonster)) carded.insert(id);
    for (const auto& e : Global::MonsterCsv)
        if (e.record->IsAtlas == "1") booked.insert(e.key);
    for (const auto& id : carded) {
        if (!Global::LangMonsterCsv.find("MonsterName_" + id)) c.fail(kTable, "MonsterName_" + id, "ID", "missing for a monster the battle card shows");
        if (!Global::LangMonsterCsv.find("MonsterDescription_" + id)) c.fail(kTable, "MonsterDescription_" + id, "ID", "missing for a monster the battle card shows");
    }
    // Book monsters are held to a name only, while those of the battle card above need a
    // description too.
    for (const auto& id : booked)
        if (!Global::LangMonsterCsv.find("MonsterName_" + id)) c.fail(kTable, "MonsterName_" + id, "ID", "missing for a monster of the book");
    std::set<std::string> shown = carded;
    shown.insert(booked.begin(), booked.end());
    std::set<std::string> skills;
    // A shown id without a monster row adds no skills here. Its texts were already asked for
    // above.
    for (const auto& id : shown)
        if (const auto* monster = Global::MonsterCsv.find(id))
            for (const auto& skill : ContentCheck::items(monster->Skill)) skills.insert(skill);
    for (const auto& skill : skills) {
        // The exception list is checked both ways: a skill outside it must have a description, and
        // a skill on it must have none. Adding a row for MAL201 therefore also means taking it off
        // the list.
        const bool has = Global::LangMonsterCsv.find("MonsterSkillDescription_" + skill) != nullptr;
        if (!has && !kSkillsWithoutText.count(skill)) c.fail(kTable, "MonsterSkillDescription_" + skill, "ID", "missing for a skill a card shows");
        if (has && kSkillsWithoutText.count(skill)) c.fail(kTable, "MonsterSkillDescription_" + skill, "ID", "a row the game ships without");
    }
}

// An object at namespace scope, so its constructor runs during static initialisation and receives
// the suite's name and function without a call from this code.
const ContentCheck::Registered suite{"monstertexts", &runSuite};

}  // namespace
