// The player's bag counts and the treasure-hunt state.
#include "account/Backpack.hpp"

#include "account/AnswerValue.hpp"
#include "account/Equip.hpp"
#include "engine/Log.hpp"

namespace PlayerData {

namespace {

// A list of one-entry maps, id to count: each count overwrites the id's.
void takeCounts(const engine::Json& list, std::map<std::string, long long, std::less<>>& counts)
{
    // Counts are new totals, not changes: an id at 5 that arrives with 3 ends at 3. Ids the list
    // leaves out keep their count, and for a repeated id the last entry wins.
    if (!list.is_array()) {
        engine::logError("backpack: a count list that is not a list was ignored");
        return;
    }
    AnswerValue::eachKeyed(list, [&counts](const std::string& id, const engine::Json& count) {
        // Tested first because whole() would turn an unreadable count into 0 and wipe the old one;
        // skipping the entry keeps it. Numeric texts such as "12" pass.
        if (!AnswerValue::isNumber(count)) {
            engine::logError("backpack: the count of \"" + id + "\" is not a number");
            return;
        }
        counts[id] = AnswerValue::whole(count);
    });
}

long long countOf(const std::map<std::string, long long, std::less<>>& counts, std::string_view id)
{
    // Uses find because operator[] would insert a zero entry for each unknown id asked about.
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

void initBackpack(const engine::Json& backpack)
{
    // Cleared before reading, so a section missing from the answer leaves its counts empty rather
    // than stale.
    toolsNumber.clear();
    towerPiece.clear();
    mMaterials.clear();
    if (const auto* tools = AnswerValue::member(backpack, "property"))
        takeCounts(*tools, toolsNumber);
    if (const auto* pieces = AnswerValue::member(backpack, "tower_piece"))
        takeCounts(*pieces, towerPiece);
    if (const auto* materials = AnswerValue::member(backpack, "material"))
        takeCounts(*materials, mMaterials);
    if (const auto* equipment = AnswerValue::member(backpack, "equipment"))
        EquipData::update(equipment, nullptr);
}

// Unlike initBackpack, nothing is cleared: a section that is absent leaves its counts as they
// were.
void updateBackpack(const engine::Json* section)
{
    if (!section || !section->is_object())
        return;
    // Here the section is split into "add" and "del", and either may be passed on as null.
    if (const auto* equipment = AnswerValue::member(*section, "equipment"))
        EquipData::update(AnswerValue::member(*equipment, "add"), AnswerValue::member(*equipment, "del"));
    if (const auto* tools = AnswerValue::member(*section, "property"))
        takeCounts(*tools, toolsNumber);
    if (const auto* pieces = AnswerValue::member(*section, "tower_piece"))
        takeCounts(*pieces, towerPiece);
    if (const auto* materials = AnswerValue::member(*section, "material"))
        takeCounts(*materials, mMaterials);
}

long long getToolNumber(std::string_view toolId) { return countOf(toolsNumber, toolId); }
long long getTowerPieceCount(std::string_view pieceId) { return countOf(towerPiece, pieceId); }
long long getMaterialCount(std::string_view materialId) { return countOf(mMaterials, materialId); }

// A null pointer stores a JSON null, while resetBackpack stores an empty object, so readers have
// to cope with both.
void initLottery(const engine::Json* lottery) { mLottery = lottery ? *lottery : engine::Json(); }

// Equipment is not touched here; only the three count maps and the lottery state are.
void resetBackpack()
{
    toolsNumber.clear();
    towerPiece.clear();
    mMaterials.clear();
    mLottery = engine::Json::object();
}

}  // namespace PlayerData
