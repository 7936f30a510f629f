// What the friend screens share: the positional player row of the server's lists, the row layout
// with its three bodies, the login-age texts, the name field and the list view.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class EditBox;
class TableView;
}  // namespace engine

// 0: energy may be given; 1: the friend switched gifts off; 2: given.
enum class FriendGiftState { Give = 0, Closed = 1, Given = 2 };

namespace FriendRows {

inline const std::string ROW_LAYOUT = "ccbUI/Friends_tab.ccbi";
inline const std::string PANEL_LAYOUT = "ccbUI/Friends2.ccbi";
// A row of the lists is 120 by 567 design units.
inline constexpr float kRowHeight = 120.f;
inline constexpr float kRowWidth = 567.f;
// The name field: typed up to 32 characters, kept to 24 bytes when editing ends.
inline constexpr int kNameCharacters = 32;
inline constexpr std::size_t kNameBytes = 24;

// One player of a list. Positions 1 to 8 are every list's; 9 to 11 only the friend and request lists'.
struct FriendRow {
    long long level = 0;
    int icon = 0;
    std::string uin;
    std::string disname;
    std::string platid;
    std::string platdisname;
    long long logindiff = 0;
    long long attack = 0;
    int gift = 0;
    engine::Json dif;
    std::string avtar;

    bool accept = false;      // a friend (a request until accepted)
    bool isSelected = false;  // ticked in the delete panel
    bool show = true;         // passes the delete panel's filter
    // The row's node while its cell is on screen, and the functions its buttons call.
    std::weak_ptr<CCBNode> node;
    std::shared_ptr<engine::LayoutCallbackTable> owner;
};
using FriendRowPtr = std::shared_ptr<FriendRow>;

// Reads a server row by position (`full`: also gift, dif and avtar). Nothing for a row that is not
// a list, or whose id, name or numbers are of another kind.
[[nodiscard]] std::optional<FriendRow> read(const engine::Json& row, bool full);
// Every readable row of a list, in order.
[[nodiscard]] std::vector<FriendRowPtr> readAll(const engine::Json* list, bool full);

// The longest prefix of at most `maxBytes` bytes that does not split a UTF-8 character.
[[nodiscard]] std::string cutToBytes(std::string_view text, std::size_t maxBytes);

// Takes the place of the panel's label outlet "Name" with a one-line entry field of its size (twice
// its height at scale 1), black text and the label's text as placeholder; at the end of editing a
// long text is cut to 24 bytes, in the field and the label.
std::shared_ptr<engine::EditBox> makeNameField(const CCBNodePtr& panel);

// A top-down list in the panel's outlet "Layer" with a scroll bar; `build` gives row i's node.
std::shared_ptr<engine::TableView> makeList(const CCBNodePtr& panel, std::function<std::size_t()> count,
                                            std::function<CCBNodePtr(std::size_t)> build);

// Reloads the list and shows its head (a list first made empty would keep showing its end).
void reloadFromTop(const std::shared_ptr<engine::TableView>& table);

// A row node from the pool for `row`, bound to the row's own functions; the row forgets it once it
// leaves the stage. Fills avatar (web picture only with `webAvatar`), power, level and name.
CCBNodePtr buildRow(const FriendRowPtr& row, bool webAvatar);
// What a row's buttons do on one screen: each named button calls its function with the row while the
// row lives; the row layout's other buttons do nothing there.
using RowAction = void (*)(const FriendRowPtr&);
void bind(const FriendRowPtr& row, std::initializer_list<std::pair<const char*, RowAction>> actions);
// Exactly one of the three gift icons shows.
void showGift(const CCBNodePtr& ccb, int gift);
// Shows one of the bodies "CCNode1" (friend), "CCNode2" (request), "CCNode3" (may be added).
void showBody(const CCBNodePtr& ccb, int body);
// "LoginTime" as whole hours since the last login, after its caption (the add and delete rows).
void showHoursAway(const CCBNodePtr& ccb, long long logindiff);

}  // namespace FriendRows
