/*
 * Turns the server's positional player lists into rows and builds the controls the friend screens
 * show them with. read and readAll make the rows; makeList creates a table that asks its `build`
 * function for a node for each cell. Such a function can call buildRow, which fills a pooled node
 * from the row, and then showBody, showGift or showHoursAway, which adjust that node and so must
 * follow it. The row carries the shared state: a weak link to its current node and the callback
 * table its buttons use.
 */
#include "ui/FriendRow.hpp"

#include "ui/RowActions.hpp"
#include "ui/TableCells.hpp"
#include "account/AnswerValue.hpp"
#include "core/CCBPool.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/StringUtil.hpp"
#include "engine/ControlButton.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"

namespace FriendRows {

// Checks the kinds of the required fields before converting any, so a row is read whole or not at
// all.
std::optional<FriendRow> read(const engine::Json& row, bool full)
{
    if (!row.is_array() || row.size() < 8)
        return std::nullopt;
    // Level, icon, seconds since the login and power have to be numbers.
    for (size_t i : {0u, 1u, 6u, 7u})
        if (!AnswerValue::isNumber(row[i]))
            return std::nullopt;
    if (!row[3].is_string() || AnswerValue::idText(row[2]).empty())
        return std::nullopt;
    FriendRow r;
    r.level = AnswerValue::whole(row[0]);
    r.icon = AnswerValue::wholeInt(row[1]);
    r.uin = AnswerValue::idText(row[2]);
    r.disname = row[3].get<std::string>();
    r.platid = AnswerValue::idText(row[4]);
    // The platform name is optional: any other kind gives an empty text and the row is still
    // accepted.
    r.platdisname = row[5].is_string() ? row[5].get<std::string>() : std::string();
    r.logindiff = AnswerValue::whole(row[6]);
    r.attack = AnswerValue::whole(row[7]);
    if (full) {
        // Positions past the eighth may be missing: a row of eight gets gift 0, a null `dif` and
        // no avatar.
        r.gift = row.size() > 8 ? AnswerValue::wholeInt(row[8]) : 0;
        // An unknown state counts as switched off, so a gift of 5 becomes 1 and showGift always
        // has an icon for it.
        if (r.gift < 0 || r.gift > 2)
            r.gift = static_cast<int>(FriendGiftState::Closed);
        r.dif = row.size() > 9 ? row[9] : engine::Json();
        r.avtar = row.size() > 10 && row[10].is_string() ? row[10].get<std::string>() : std::string();
    }
    return r;
}

std::vector<FriendRowPtr> readAll(const engine::Json* list, bool full)
{
    std::vector<FriendRowPtr> rows;
    if (!list || !list->is_array())
        return rows;
    // Unreadable entries are skipped, so a row's index here can differ from its place in the
    // server's list.
    for (const auto& entry : *list)
        if (auto row = read(entry, full))
            rows.push_back(std::make_shared<FriendRow>(std::move(*row)));
    return rows;
}

// Steps back from the limit while the first byte to be dropped is a UTF-8 continuation byte
// (10xxxxxx). "ab€" is 5 bytes; with a limit of 4 the cut moves from 4 to 2, the start of "€", and
// "ab" remains.
std::string cutToBytes(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    // text[cut] exists because the text is longer than maxBytes here.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

std::shared_ptr<engine::EditBox> makeNameField(const CCBNodePtr& panel)
{
    auto label = panel ? panel->outlet<engine::Label>("Name") : nullptr;
    if (!label)
        return nullptr;
    // Hidden but kept: it still supplies the font, place and placeholder, and later receives the
    // entered text.
    label->setVisible(false);
    auto size = label->getContentSize();
    if (Global::scaleFactor == 1.f)
        size.height *= 2.f;
    auto box = engine::EditBox::create(size);
    box->setAnchorPoint(label->getAnchorPoint());
    box->setPosition(label->getPosition());
    const float fontSize = 25.f * Global::scaleFactor;
    box->setFont(label->getFontName(), fontSize);
    box->setPlaceholderFont(label->getFontName(), fontSize);
    box->setFontColor({0, 0, 0});
    box->setPlaceholderFontColor({0, 0, 0});
    box->setPlaceHolder(label->getString());
    // This limit counts characters, the cut in the handler bytes: eight characters of three bytes
    // each just fill the 24.
    box->setMaxLength(kNameCharacters);
    box->setInputMode(engine::EditBoxInputMode::Any);
    box->setReturnType(engine::EditBoxReturnType::Done);
    // Weak, so that the field's handler does not keep the label alive.
    std::weak_ptr<engine::Label> weakLabel = label;
    box->setEventHandler([weakLabel](engine::EditBoxEvent event, engine::EditBox& field) {
        if (event != engine::EditBoxEvent::Ended)
            return;
        const std::string kept = cutToBytes(field.getText(), kNameBytes);
        field.setText(kept);
        if (auto l = weakLabel.lock())
            l->setString(kept);
    });
    // The field takes the label's parent, position and z-order, so it sits exactly where the label
    // was.
    if (auto parent = label->getParent())
        parent->addChild(box, label->getLocalZOrder());
    return box;
}

// `count` and `build` are kept by the table and called at every reload, so whatever they refer to
// must outlive it. Null when the panel or its "Layer" is missing.
std::shared_ptr<engine::TableView> makeList(const CCBNodePtr& panel, std::function<std::size_t()> count,
                                            std::function<CCBNodePtr(std::size_t)> build)
{
    auto host = panel ? panel->outlet("Layer") : nullptr;
    if (!host)
        return nullptr;
    // Removes an earlier table and its scroll bar, so calling this again does not stack lists.
    host->removeAllChildren();
    engine::TableViewDataSource source;
    source.numberOfCells = [count](engine::TableView&) { return count(); };
    source.cellSize = [](engine::TableView&, size_t) {
        return engine::Size{kRowWidth * Global::scaleFactor, kRowHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [build, count](engine::TableView& table, size_t i) {
        auto cell = TableCells::fresh(table);
        // The count is asked again here because the list may have shrunk since the last reload; a
        // cell past its end stays empty.
        if (i < count())
            TableCells::hold(*cell, build(i));
        return cell;
    };
    auto table = engine::TableView::create(std::move(source), host->getContentSize());
    table->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    host->addChild(table);
    if (auto bar = CommonFunc::createScrollbar(table))
        host->addChild(bar);
    table->reloadData();
    return table;
}

void reloadFromTop(const std::shared_ptr<engine::TableView>& table)
{
    if (!table)
        return;
    // The reload comes first, as the offset depends on the new content height. Five rows of 120 in
    // a view of 480 give 480 - 600 = -120, which puts the first row at the top edge.
    table->reloadData();
    table->setContentOffset({0.f, table->minContainerOffset().y});
}

// Passes on the full set of the row layout's callbacks, so a screen names only the buttons it
// uses. A button added to the layout belongs in this set too.
void bind(const FriendRowPtr& row, std::initializer_list<std::pair<const char*, RowAction>> actions)
{
    RowActions::bind(row, actions,
                     {"PlayerInformation", "onClickSendPhysicalSwitch", "Jieshou", "Jujue", "onClickAddFriend",
                      "onClickSelectEquipButton"});
}

CCBNodePtr buildRow(const FriendRowPtr& row, bool webAvatar)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Friends.plist");
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    // Made once and reused when the cell is built again, so the row's table stays the same. The
    // node gets only a bare pointer to it; the row owns it.
    if (!row->owner)
        row->owner = std::make_shared<engine::LayoutCallbackTable>();
    std::weak_ptr<FriendRow> weak = row;
    // The release callback is made before the node exists, so it reads the node from this slot,
    // filled right after the allocation.
    auto holder = std::make_shared<std::weak_ptr<CCBNode>>();
    auto ccb = CCBPool::allocAutoDealloc(ROW_LAYOUT, row->owner.get(), [weak, holder] {
        // A cell built again may have given the row a newer node already.
        if (auto r = weak.lock(); r && r->node.lock() == holder->lock())
            r->node.reset();
    });
    *holder = ccb;
    row->node = ccb;
    if (auto holder = ccb->outlet("PlayerIconNode")) {
        // A pooled node may still show an earlier row, so the avatar, texts, button and tick are
        // all set anew here.
        holder->removeAllChildren();
        holder->addChild(webAvatar ? HeadData::showIcon(row->avtar, row->icon) : HeadData::showIcon(std::string(), row->icon));
    }
    setOutletText(ccb, "InfinityScore1", std::to_string(row->attack));
    setOutletText(ccb, "level", std::to_string(row->level));
    setOutletText(ccb, "Name", row->disname);
    // With the caption empty, the time moves to the caption's place; showHoursAway puts both back.
    setOutletText(ccb, "LoginTimeCaption", "");
    if (auto time = ccb->outlet("LoginTime"); time && ccb->outlet("LoginTimeCaption"))
        time->setPositionX(ccb->outlet("LoginTimeCaption")->getPositionX());
    setOutletText(ccb, "JieshouTitle", Global::getMessage("HintUiFriend_6"));
    setOutletText(ccb, "JujueTitle", Global::getMessage("HintUiFriend_7"));
    setOutletText(ccb, "AddFriendTitle", Global::getMessage("HintUiFriend_8"));
    if (auto button = ccb->outlet<engine::ControlButton>("SendPhysicalSwitch"))
        button->setEnabled(true);
    setOutletShown(ccb, "SelectItemYes", false);
    return ccb;
}

// A value outside 0 to 2 would hide all three icons; read never yields one.
void showGift(const CCBNodePtr& ccb, int gift)
{
    setOutletShown(ccb, "HandselSprite", gift == static_cast<int>(FriendGiftState::Give));
    setOutletShown(ccb, "TurnOffSprite", gift == static_cast<int>(FriendGiftState::Closed));
    setOutletShown(ccb, "Tick", gift == static_cast<int>(FriendGiftState::Given));
}

// A number other than 1 to 3 hides every body.
void showBody(const CCBNodePtr& ccb, int body)
{
    for (int i = 1; i <= 3; ++i)
        setOutletShown(ccb, "CCNode" + std::to_string(i), i == body);
}

void showHoursAway(const CCBNodePtr& ccb, long long logindiff)
{
    setOutletText(ccb, "LoginTimeCaption", Global::getMessage("HintUiFriend_15"));
    // Whole hours, rounded down: 3599 seconds show "0" and 7199 show "1".
    setOutletText(ccb, "LoginTime", std::to_string(logindiff / 3600));
    auto caption = ccb->outlet("LoginTimeCaption");
    // Measured after the caption got its text, since the width depends on it: a caption at 100 and
    // 80 wide puts the time at 186.
    if (auto time = ccb->outlet("LoginTime"); time && caption)
        time->setPositionX(caption->getPositionX() + caption->getContentSize().width + 6.f);
}

}  // namespace FriendRows
