/*
 * Turns the server's friend ranking into small avatars on the map's level buttons and into a list
 * of tappable heads for each button. An answer is read row by row, and each friend goes straight
 * onto the button of his next tollgate, or waits under that tollgate's id until the button is made
 * and collects him. Adding an avatar also records the friend for its button, and the list is built
 * from these records, not from the nodes. Both maps outlive a scene, so they must be cleared
 * before a new scene's friends are placed.
 */
#include "ui/WorldMapFriends.hpp"

#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "core/TipsLayer.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/TableView.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/WorldMap.hpp"

#include <map>

namespace WorldMapFriends {
namespace {

// Friends waiting for a button not made yet, by tollgate id.
std::map<long long, std::vector<Friend>> mPending;
// Each button's friends, in the order their avatars were added.
struct Shown {
    // Tells a live button from a dead one whose address was used again, since the map's key is a
    // bare pointer that keeps nothing alive.
    std::weak_ptr<CCBNode> button;
    std::vector<Friend> friends;
};
std::map<const CCBNode*, Shown> mShown;

void addAvatar(const CCBNodePtr& button, long long tollgateId, const Friend& record)
{
    auto holder = button->outlet("AvatarNode");
    const auto* row = Global::TollgateScv.find(tollgateId);
    // Without an avatar holder or a table row nothing is recorded either, so such a friend is
    // missing from the button's list too.
    if (!holder || !row)
        return;
    auto& shown = mShown[button.get()];
    shown.button = button;
    // Counts the avatars already there, so it must be read before this one is added. With ShiftX 0
    // on the left side, the third friend has n = 3 and stands at -30, before scaling, with draw
    // order -3.
    const int n = static_cast<int>(holder->getChildren().size()) + 1;
    // Each one peeks out behind the one before, on the far side from the button, so none covers
    // the button's medallion whichever side of it they stand.
    const int away = holder->getPositionX() < 0.f ? -1 : 1;
    auto avatar = CCBNode::create(CCBResource::UI::LEVELMAP_AVATAR);
    avatar->node()->setPosition(static_cast<float>(row->ShiftX + away * 10 * n) * Global::scaleFactor,
                                static_cast<float>(row->ShiftY) * Global::scaleFactor);
    holder->addChild(avatar->node(), -n);
    if (auto face = avatar->outlet("PlayerAvatar")) {
        auto head = HeadData::showIcon(record.avtar, record.icon);
        head->setPosition(face->getContentSize().width / 2.f, face->getContentSize().height / 2.f);
        face->addChild(head, 1);
    }
    shown.friends.push_back(record);
}

void openProfile(const Friend& record)
{
    FriendInfoUI::show(engine::Director::getInstance().getRunningScene(), Global::centerPoint,
                       {record.uin, record.avtar, record.icon, record.level, record.level2});
}

// A head with its level badge that opens the friend's profile when tapped.
engine::NodePtr tappableHead(const Friend& record)
{
    auto head = HeadData::showIcon(record.avtar, record.icon, record.level);
    const engine::Size size = HeadData::getContentSize();
    auto target = engine::ControlButton::create();
    target->setPreferredSize(size);
    target->setContentSize(size);
    target->setAnchorPoint({0.5f, 0.5f});
    // The handler keeps its own copy of the record, because the tap comes long after the caller's
    // list is gone.
    target->addHandler(engine::ControlEvent::TouchUpInside, [record](engine::ControlButton*, int) { openProfile(record); });
    head->addChild(target, 10);
    target->setPosition(0.f, 0.f);
    return head;
}

} // namespace

std::optional<Friend> Friend::read(const engine::Json& row)
{
    if (!row.is_array() || row.size() < 7)
        return std::nullopt;
    // Checked before any conversion, so a bad row is refused whole instead of being half filled.
    // Positions 0 and 2 are read as text and are not tested here.
    for (size_t i : {1u, 3u, 4u, 5u, 6u})
        if (!AnswerValue::isNumber(row[i]))
            return std::nullopt;
    Friend f;
    f.uin = AnswerValue::idText(row[0]);
    f.rank = AnswerValue::whole(row[1]);
    f.disName = AnswerValue::idText(row[2]);
    f.icon = AnswerValue::wholeInt(row[3]);
    f.level1 = AnswerValue::whole(row[4]);
    f.level2 = AnswerValue::whole(row[5]);
    f.star = AnswerValue::whole(row[6]);
    // Positions 9 and 10 are optional: a row of exactly seven values is still a friend, with an
    // empty avtar and level 0.
    if (row.size() > 9)
        f.avtar = AnswerValue::idText(row[9]);
    if (row.size() > 10)
        f.level = AnswerValue::wholeInt(row[10]);
    return f;
}

void reset()
{
    mPending.clear();
    mShown.clear();
}

void request()
{
    Server::DoRequestSilence("get_ranklist", {{"ending", 1000}, {"mode", "friend"}, {"start", 1}, {"type", "tollgate"}},
                             [](const std::optional<engine::Json>& data) {
                                 // No answer shows no friends on this visit.
                                 if (data)
                                     place(*data);
                             });
}

void place(const engine::Json& data)
{
    // The map may have been left while the answer was on its way.
    if (!WorldMap::mUI)
        return;
    const auto* list = AnswerValue::member(data, "rank_list");
    if (!list || !list->is_array())
        return;
    for (const auto& row : *list) {
        const auto record = Friend::read(row);
        // The ranking can hold the player's own row, which is skipped like an unreadable one, and
        // the rest of the list still counts.
        if (!record || record->uin == Server::Uin)
            continue;
        // One friend can be placed twice, once for each mode he has reached; a 0 skips just that
        // mode.
        for (int mode = 0; mode < 2; ++mode) {
            long long t = mode == 0 ? record->level1 : record->level2;
            if (t == 0)
                continue;
            // The index finds the button, while the id finds the table row and the pending list,
            // so both have to step together. At index 12 with 40 unlocked, the friend stands at
            // index 13 and at the id one higher; at index 40 neither moves.
            long long i = TollgateData::getTollgateIndex(t);
            // A friend stands at the tollgate after the one reported, but never past the last.
            if (i < Config::UnlockTollgate) {
                ++i;
                ++t;
            }
            if (auto button = WorldMap::button(static_cast<int>(i), mode))
                addAvatar(button, t, *record);
            else
                mPending[t].push_back(*record);
        }
    }
}

void onButtonMade(long long tollgateId, const CCBNodePtr& button)
{
    const auto it = mPending.find(tollgateId);
    if (it == mPending.end())
        return;
    // Moved out and erased before placing, so a button made again for the same tollgate does not
    // receive these friends a second time.
    const auto records = std::move(it->second);
    mPending.erase(it);
    for (const auto& record : records)
        addAvatar(button, tollgateId, record);
}

std::vector<Friend> friendsOf(const CCBNodePtr& button)
{
    const auto it = button ? mShown.find(button.get()) : mShown.end();
    // The stored weak pointer must still lead to this very button; a matching address alone is not
    // enough. The result is a copy, so callers may keep it while more avatars are added.
    return it == mShown.end() || it->second.button.lock() != button ? std::vector<Friend>{} : it->second.friends;
}

void showList(const CCBNodePtr& button)
{
    const auto friends = friendsOf(button);
    if (friends.empty())
        return;
    const engine::Size h = HeadData::getContentSize();
    const float s = Global::scaleFactor;
    // Up to four heads fit in a plain row; from five on they scroll in a table that is five heads
    // and four gaps of 10 wide.
    if (friends.size() >= 5) {
        engine::TableViewDataSource source;
        source.cellSize = [h](engine::TableView&, size_t) { return engine::Size{h.width + 10.f, h.height}; };
        source.numberOfCells = [n = friends.size()](engine::TableView&) { return n; };
        // The callbacks run while the table scrolls, after this function has returned, so they
        // hold the friends by value.
        source.cellAtIndex = [friends, h](engine::TableView& table, size_t j) {
            auto cell = table.dequeueCell();
            if (!cell)
                cell = engine::TableViewCell::create();
            // A reused cell still carries the head of the friend it showed before.
            cell->removeAllChildren();
            auto head = HeadData::showIcon(friends[j].avtar, friends[j].icon, friends[j].level);
            head->setPosition((h.width + 10.f) / 2.f, h.height / 2.f);
            cell->addChild(head);
            return cell;
        };
        auto table = engine::TableView::create(source, {(5.f * h.width + 40.f) * s, h.height});
        table->setDirection(engine::ScrollDirection::Horizontal);
        // The table reports the tap itself, so the heads in its cells get no button of their own,
        // unlike those in the plain row.
        table->setCellTouchedHandler([friends](engine::TableView&, engine::TableViewCell& cell) {
            const size_t j = cell.getIdx();
            if (j < friends.size())
                openProfile(friends[j]);
        });
        table->reloadData();
        // Measured by the view, so a touch that ends outside the table closes the list.
        auto holder = engine::Node::create();
        holder->setContentSize(table->getViewSize());
        holder->setAnchorPoint({0.5f, 0.5f});
        holder->setPosition(Global::centerPoint);
        table->setPosition(0.f, 0.f);
        holder->addChild(table);
        (void)TipsLayer::create(holder);
        return;
    }
    auto row = engine::Node::create();
    // Each head gets a slot with half the gap on either side. With a step of 100 and three friends
    // the row is 300 wide and the heads are centred at 50, 150 and 250.
    const float step = (h.width + 10.f) * s;
    const float width = step * static_cast<float>(friends.size());
    row->setContentSize({width, h.height});
    row->setAnchorPoint({0.5f, 0.5f});
    row->setPosition(Global::centerPoint);
    for (size_t j = 0; j < friends.size(); ++j) {
        auto head = tappableHead(friends[j]);
        head->setPosition(step * (static_cast<float>(j) + 0.5f), h.height / 2.f);
        row->addChild(head);
    }
    (void)TipsLayer::create(row);
}

} // namespace WorldMapFriends
