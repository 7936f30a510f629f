// The goods rows of the shops and packs: every item a goods gives has its row, so the shop, the
// bag and the reward panels never show a raw key for it.
#include "tools/content/ContentCheck.hpp"

#include "data/Tables.hpp"

#include <array>
#include <string>
#include <utility>

namespace {

using ContentCheck::Checker;

// What an item of a package slot kind lacks, or "" when its rows are there. Slot kinds: 3 tool,
// 5 hero, 6 hero piece (and the piece's hero), 8 material; equipment is the equipment suite's.
std::string missingRow(int kind, const std::string& id) {
    switch (kind) {
    case 3: return Global::ToolCsv.find(id) ? "" : id + " has no tool row";
    case 5: return Global::TowerCsv.find(id) ? "" : id + " has no hero row";
    case 6: {
        const auto* piece = Global::TowerPieces.find(id);
        if (!piece) return id + " has no hero-piece row";
        return Global::TowerCsv.find(piece->Compose) ? "" : id + " is a piece of " + piece->Compose + ", which has no hero row";
    }
    case 8: return Global::Material.find(id) ? "" : id + " has no material row";
    default: return "";
    }
}

// A catalogue goods gives a tool (BuyType 4) or a package (3); the month card's ToolsID names nothing.
template <class Table>
void catalogue(Checker& c, const char* name, const Table& table) {
    for (const auto& e : table) {
        const auto& r = *e.record;
        if (r.BuyType == 4 && !Global::ToolCsv.find(r.ToolsID)) c.fail(name, e.key, "ToolsID", r.ToolsID + " has no tool row");
        if (r.BuyType == 3 && !Global::ShopPackageCsv.find(r.ToolsID)) c.fail(name, e.key, "ToolsID", r.ToolsID + " has no package row");
    }
}

void packages(Checker& c) {
    for (const auto& e : Global::ShopPackageCsv) {
        const auto& r = *e.record;
        const std::array<std::pair<int, const std::string*>, 5> slots{
            {{r.Type1, &r.Tools1ID}, {r.Type2, &r.Tools2ID}, {r.Type3, &r.Tools3ID}, {r.Type4, &r.Tools4ID}, {r.Type5, &r.Tools5ID}}};
        for (std::size_t n = 0; n < slots.size(); ++n) {
            const auto& [kind, id] = slots[n];
            if (kind <= 0) break;
            if (const std::string fault = missingRow(kind, *id); !fault.empty())
                c.fail("ShopPackageCsv", e.key, "Tools" + std::to_string(n + 1) + "ID", fault);
        }
    }
}

void run(Checker& c) {
    if (!c.ready("the items of the goods rows", {"ShopPackageCsv", "ToolCsv", "TowerCsv", "TowerPieces", "Material"})) return;
    catalogue(c, "NormalShop", Global::NormalShop);
    catalogue(c, "SalesShop", Global::SalesShop);
    catalogue(c, "GiftPackCsv", Global::GiftPackCsv);
    packages(c);
}

const ContentCheck::Registered suite{"goods", &run};

}  // namespace
