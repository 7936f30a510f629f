// Item icons, names and detail popups for any item id, and the dialogs that list gained items.
#pragma once
#include "engine/Armature.hpp"
#include "engine/Label.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MaskLayer;

namespace Global {

// "white", "green", "blue", "purple", "orange" for a quality 1 to 5; "" for any other value.
[[nodiscard]] std::string qualityColour(int quality);

// The share of a slot's side its frame line takes, counted from the slot's edge.
inline constexpr float kSlotFrameLine = 0.1f;
// Where an item's count stands on the slot that shows the item: in the slot's lower right corner,
// inside its frame line, white with a dark edge so it reads on any picture, and shrunk to the
// slot's inner width when long; a `badge` beside the count (a sibling) is centred behind it at the
// width it has. `count` and `slot` are in one tree; call it once the slot has its size and the
// count its text, and again after either changes.
void placeCountInSlot(engine::Label& count, const engine::Node& slot, engine::Node* badge = nullptr);
// An item's level (its "Lv" or bare number) stands where a count would: an icon shows one or the other.
void placeLevelInSlot(engine::Label& level, const engine::Node& slot);

// A piece's picture is a diamond in its square: the name of that picture's node, and the share of
// its side from its middle to a corner of the diamond.
inline constexpr char kFragmentName[] = "Fragment";
inline constexpr float kFragmentReach = 0.46f;
[[nodiscard]] bool isFragment(const engine::Node& picture);
// A count placed as placeCountInSlot does, beside the piece's `fragment` in the slot: where the
// slot's corner leaves too little room outside the diamond the count shrinks there, so it never
// covers the diamond's slanted edge. The count's own scale is set here.
void placeCountBesideFragment(engine::Label& count, const engine::Node& slot, const engine::Node& fragment);

// The icon of any item id; null (with the debug line "itemID:" and the id) for an id of no kind.
// Kinds are tried in order: equipment, hero, hero piece, tool, gold ("gold" or an id beginning
// "Gold"), "Diamonds", "PlayerExp", material. Hero and hero-piece icons show no count; a material
// is never stacked here.
[[nodiscard]] engine::NodePtr showItemIcon(std::string_view id, std::optional<long long> count = std::nullopt);
// The item's display name, or "" (with the debug line) for ids without one.
[[nodiscard]] std::string getItemName(std::string_view id);
// Opens the item's detail popup through the item views; nothing (with the debug line) otherwise.
void showItemDetail(std::string_view id, std::optional<long long> amount = std::nullopt);

// Builders of one kind. Those taking an id of a table stop the caller with a ScriptError for an id
// the table lacks; callers go through the dispatchers or check the table first.
[[nodiscard]] engine::NodePtr showEquipmentIcon(std::string_view id, std::optional<long long> count = std::nullopt);
[[nodiscard]] engine::NodePtr showEquipmentPieceIcon(std::string_view pieceId, std::optional<long long> count = std::nullopt,
                                                     bool stacked = false);
[[nodiscard]] engine::NodePtr showTowerIcon(std::string_view heroId);
[[nodiscard]] engine::NodePtr showTowerPieceIcon(std::string_view pieceId, std::optional<long long> count = std::nullopt);
// The hero's armature dressed in its base weapon, off-hand and hat, its animation stopped.
[[nodiscard]] engine::ArmaturePtr showTowerIconWithoutFrame(std::string_view heroId, std::optional<float> scale = std::nullopt);
[[nodiscard]] engine::NodePtr showToolIcon(std::string_view id, std::optional<long long> count = std::nullopt);
[[nodiscard]] engine::NodePtr showMaterialIcon(std::string_view id, std::optional<long long> count = std::nullopt,
                                               bool stacked = false);
[[nodiscard]] engine::NodePtr showMaterialIconByModel(const std::string& frame, int quality);
// The icon of a tollgate drop by its kind; an id the drop table lacks stops the caller.
[[nodiscard]] engine::NodePtr showTreasureIcon(std::string_view dropId);

// A frame by name, loading the first of the sheets that holds it (each tried in turn).
[[nodiscard]] engine::NodePtr sheetPicture(std::initializer_list<std::string> sheets, const std::string& name);

// Resource icons: without an amount the plain picture; gold and diamonds with `shopArt` the shop
// picture for the amount; else a framed icon whose picture grows with the amount (steps at 15000,
// 25000 and 50000) and whose amount label shows when the amount is above 0.
[[nodiscard]] engine::NodePtr showGoldIcon(std::optional<long long> amount = std::nullopt, bool shopArt = false);
[[nodiscard]] engine::NodePtr showDiamondIcon(std::optional<long long> amount = std::nullopt, bool shopArt = false);
[[nodiscard]] engine::NodePtr showPlayExp(std::optional<long long> amount = std::nullopt);
[[nodiscard]] engine::NodePtr showPowerIcon(std::optional<long long> amount = std::nullopt);
[[nodiscard]] engine::NodePtr showGameBoxIcon(std::optional<long long> amount = std::nullopt);
[[nodiscard]] engine::NodePtr showSuccessIcon(std::optional<long long> amount = std::nullopt);

// The icon of a reward kind added to `parent`: 1 gold, 2 diamonds, 3 energy, 8 merit points, each
// for the amount; 4 to 7 the item icon of `id` with the amount. Any other kind adds nothing. The
// kind may come as a text ("2"), as the arena's rewards store it.
engine::NodePtr setItemIcon(const engine::NodePtr& parent, long long kind, std::string_view id, long long amount = 0);
engine::NodePtr setItemIcon(const engine::NodePtr& parent, std::string_view kind, std::string_view id, long long amount = 0);

// The detail popups, opened by the item views of the main hub (set by them when they load).
struct ItemViews {
    std::function<void(const std::string& equipId, int level)> showEquipDetail;
    std::function<void(const std::string& heroId)> showTowerDetail;
    std::function<void(std::optional<long long> amount)> showGoldDetail;
    std::function<void(const std::string& toolId)> showToolDetail;
    std::function<void(int kind, std::optional<long long> amount)> showResDetail;
    std::function<void(std::optional<long long> amount)> showExpDatail;
    std::function<void(const std::string& materialId)> showMaterialGuide;
};
inline ItemViews itemViews;

// One entry of a gift-code package: a PackageItemType code (1 gold, 2 diamonds, 3 energy, 4 to 8
// the item `id`), the item and the count (types 5 to 8 count 1 when none is given).
struct PackageEntry {
    int type = 0;
    std::string id;
    std::optional<long long> count;
};
// A package's equipment may carry "L" and a level after its id ("13B1S3T1L5"): the id before the last
// "L" and the level (up to three digits), when `id` is no equipment row itself.
struct LevelledEquipment {
    std::string equipId;
    int level = 0;
};
[[nodiscard]] std::optional<LevelledEquipment> levelledEquipment(std::string_view id);

// The items-gained dialog of a package, nine entries a page: Yes shows the next page, and on the
// last one runs `done` and closes.
std::shared_ptr<MaskLayer> showMessageShop(const std::vector<PackageEntry>& entries, std::function<void()> done = {});

// One mail attachment: its attach_type (1 gold, 2 diamonds, 3 energy, else the item `id`) and amount.
struct MailReward {
    int m_type = 0;
    long long m_count = 0;
    std::string id;
};
// The mail's rewards: the currencies merged into one entry each after the other entries, nine a
// page; Yes shows the next page and closes on the last one.
std::shared_ptr<MaskLayer> showMailReward2(const std::vector<MailReward>& entries);
// The list showMailReward2 shows, merged.
[[nodiscard]] std::vector<MailReward> mergeMailRewards(const std::vector<MailReward>& entries);

}  // namespace Global
