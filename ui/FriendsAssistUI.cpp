/*
 * Lets the player pick one friend's hero as the assist for a battle. show requests the offers,
 * candidatesOf turns them into ranked players, and build puts up a table whose cells are made by
 * buildRow from mCandidates. A tap goes through choose or drop, which change the row's state and
 * PlayerData::mAssistPlayer together and repaint the row. One picker or request runs at a time,
 * and closing it by a button hides it before the caller's closeFunc runs.
 */
#include "ui/FriendsAssistUI.hpp"

#include "ui/RowActions.hpp"
#include "account/AnswerValue.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"

#include <algorithm>

namespace FriendsAssistUI {
namespace {

constexpr float kRowHeight = 117.5f;
constexpr float kRowWidth = 300.f;
// Indexed by rank minus 1, so the order must follow the ranks.
const char* const kQualityColours[] = {"white", "green", "blue", "purple", "orange"};

CCBNodePtr mLayout;
engine::LayoutCallbackTable mOwner;
std::shared_ptr<engine::TableView> mTable;
Options mOptions;
// True from the request to its answer, which covers the time when mLayout is still null and a
// second show would otherwise start another request.
bool mRequesting = false;

// Looks the hero's rank up in TowerCsv by the record's "no"; a hero without a row gets 0 and sorts
// behind the ranked ones.
int rankOf(const engine::Json& record)
{
    const std::string no = AnswerValue::text(record, "no");
    const auto* row = Global::TowerCsv.find(no);
    return row ? row->Level : 0;
}

// The hero's portrait: the frame's background, the hero clipped to it with its highlight, the
// quality frame, and the glow from rank 4.
engine::NodePtr portrait(const OwnedTowerPtr& tower)
{
    auto holder = engine::Node::create();
    holder->addChild(engine::Sprite::createWithSpriteFrameName("towerframe_bg.png"));
    auto clip = engine::ClippingNode::create(engine::Sprite::createWithSpriteFrameName("towerframe_bg.png"));
    // Parts of the stencil with an alpha of 0.5 or less cut the hero off, so it follows the
    // frame's shape and not its rectangle.
    clip->setAlphaThreshold(0.5f);
    if (auto armature = tower->createArmature(3))
        clip->addChild(armature);
    clip->addChild(engine::Sprite::createWithSpriteFrameName("tower_highlight.png"));
    holder->addChild(clip);
    const int rank = tower->getRank();
    holder->addChild(engine::Sprite::createWithSpriteFrameName(qualityFrame(rank)));
    if (rank >= 4)
        if (auto glow = Global::playEquipEffect())
            holder->addChild(glow);
    return holder;
}

void paint(const CandidatePtr& row)
{
    auto ccb = row->node.lock();
    if (!ccb)
        return;
    setOutletShown(ccb, "SendPhysicalSwitch", row->state == 0);
    setOutletShown(ccb, "BG", row->state == 0);
    setOutletShown(ccb, "PlayerInformation2", row->state == 1);
    setOutletShown(ccb, "fdplay", row->state == 1);
    if (auto holder = ccb->outlet("SelectedEffectNode")) {
        // Emptied at each paint, so painting a chosen row twice does not stack two lights.
        holder->removeAllChildren();
        if (row->state == 1) {
            // The armature's data has to be registered before an armature of that name is created.
            engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
                "Eff/UI/eff_ui_friends_light/eff_ui_friends_light.ExportJson");
            auto light = engine::Armature::create("eff_ui_friends_light");
            light->getAnimation().playWithIndex(0);
            holder->addChild(light);
        }
    }
}

void turnOff(const CandidatePtr& row)
{
    // The stored choice is cleared if it is this row's player; turning off another row leaves it
    // alone.
    if (PlayerData::mAssistPlayer && PlayerData::mAssistPlayer->uid == row->player.uid)
        PlayerData::mAssistPlayer.reset();
    row->state = 0;
    paint(row);
}

void turnOn(const CandidatePtr& row)
{
    PlayerData::mAssistPlayer = row->player;
    row->state = 1;
    paint(row);
}

CCBNodePtr buildRow(size_t i)
{
    if (i >= mCandidates.size())
        return nullptr;
    const CandidatePtr row = mCandidates[i];
    // Nothing else here sets row->owner, so bind goes before the create call that takes its table.
    // The table is passed as a raw pointer, and the row has to keep it while the node lives.
    RowActions::bind<Candidate>(row, {{"onClickSendPhysicalSwitch", choose}, {"PlayerInformation2", drop}});
    std::weak_ptr<Candidate> weak = row;
    auto ccb = CCBNode::create(CCBResource::UI::FRIEND_ASSIST_TAB, row->owner.get());
    // Set before paint at the end, which reaches the node through row->node. The strong pointer in
    // built is released by the exit callback below.
    row->node = ccb;
    row->built = ccb;
    std::weak_ptr<CCBNode> self = ccb;
    ccb->node()->setOnExitCallback([weak, self] {
        // A cell built again may have given the row a newer node already.
        if (auto r = weak.lock(); r && r->built == self.lock()) {
            r->node.reset();
            r->built.reset();
        }
    });
    const auto& tower = row->player.tower;
    setOutletText(ccb, "Name", row->player.dis_name);
    setOutletText(ccb, "level", "LV." + std::to_string(tower->getCurrLevel()));
    if (auto holder = ccb->outlet("PlayerIconNode")) {
        holder->removeAllChildren();
        holder->addChild(portrait(tower));
    }
    // The cast drops a fraction: a power of 1234.9 shows as 1234.
    setOutletText(ccb, "InfinityScore1", std::to_string(static_cast<long long>(tower->battlePower())));
    if (auto holder = ccb->outlet("PlayerIconNode2")) {
        holder->removeAllChildren();
        auto face = engine::Sprite::createWithSpriteFrameName("playerName_" + row->player.icon + ".png");
        face->setScale(0.8f);
        holder->addChild(face);
    }
    setOutletText(ccb, "ChooseTitle", Global::getMessage("HintUiAssist_1"));
    setOutletText(ccb, "DropTitle", Global::getMessage("HintUiAssist_2"));
    paint(row);
    return ccb;
}

void closePicker()
{
    Global::playButtonSound();
    // Copied first, so closeFunc may open a new picker, which overwrites mOptions, without
    // destroying the function that is running.
    auto close = mOptions.closeFunc;
    hide();
    if (close)
        close();
}

void build(const engine::NodePtr& parent)
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The sheets come before the table, whose rows create sprites by frame name.
    for (const char* sheet : {"ui/Friends.plist", "newui/character.plist", "ui/icon_player.plist"})
        frames.addSpriteFramesWithFile(sheet);
    for (const char* name : {"onClickCancel", "onClickStartButton", "Yijiantili"})
        mOwner.set(name, [] { closePicker(); });
    mLayout = CCBNode::create(CCBResource::UI::FRIEND_ASSIST, &mOwner);
    setOutletShown(mLayout, "Yijiantili", false);
    setOutletText(mLayout, "Title", Global::getMessage("HintUiMainPanel_FriendsAssistUI"));
    setOutletText(mLayout, "StartTitle", Global::getMessage("HintUiAssist_3"));
    mLayout->node()->setPosition(Global::centerPoint);
    parent->addChild(mLayout->node());
    std::weak_ptr<CCBNode> weak = mLayout;
    // Clears the state when the picker leaves the stage without hide, as with a change of scene.
    // The weak pointer and the comparison protect a picker opened since.
    mLayout->node()->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && self == mLayout && !self->node()->isRunning()) {
            mLayout.reset();
            mTable.reset();
            mCandidates.clear();
        }
    });
    auto host = mLayout->outlet("Size");
    if (!host)
        return;
    host->removeAllChildren();
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return mCandidates.size(); };
    source.cellSize = [](engine::TableView&, size_t) {
        return engine::Size{kRowWidth * Global::scaleFactor, kRowHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // A reused cell still carries its former row's node; removing it lets that row's exit
        // callback release the layout.
        cell->removeAllChildren();
        if (auto ccb = buildRow(i)) {
            ccb->node()->setAnchorPoint({0.f, 0.f});
            ccb->node()->setPosition(5.f, 0.f);
            cell->addChild(ccb->node());
        }
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), host->getContentSize());
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    host->addChild(mTable);
    mTable->reloadData();
}

}  // namespace

std::string qualityFrame(int rank)
{
    // Rank 3 reads index 2 and gives towerframe_blue.png; the range test comes before the index,
    // so rank 0 or 6 does not read outside the array.
    const std::string colour = rank >= 1 && rank <= 5 ? kQualityColours[rank - 1] : "";
    return "towerframe_" + colour + ".png";
}

std::vector<AssistPlayer> candidatesOf(const engine::Json& rows)
{
    std::vector<std::pair<int, AssistPlayer>> ranked;
    if (!rows.is_array())
        return {};
    for (const auto& row : rows) {
        // Elements 0, 1, 2 and 4 are used, the last being the hero's record. Rows that are too
        // short or have no such object are skipped, and the others still count.
        if (!row.is_array() || row.size() < 5 || !row[4].is_object())
            continue;
        auto tower = PlayerData::makeTower(row[4]);
        if (!tower)
            continue;
        AssistPlayer player{AnswerValue::idText(row[0]), row[1].is_string() ? row[1].get<std::string>() : std::string(),
                            AnswerValue::idText(row[2]), tower};
        ranked.emplace_back(rankOf(row[4]), std::move(player));
    }
    // Ranks 2, 5, 0, 5 become 5, 5, 2, 0, with the two fives in the order they came.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<AssistPlayer> out;
    for (auto& [rank, player] : ranked)
        out.push_back(std::move(player));
    return out;
}

void show(const engine::NodePtr& parent, Options options)
{
    if (mLayout || mRequesting || !parent)
        return;
    mRequesting = true;
    // Weak, so the request does not keep a closed screen alive; if the parent is gone by the
    // answer, nothing is built.
    std::weak_ptr<engine::Node> weakParent = parent;
    Server::RequestAssistPlayerInfo([weakParent, options](int status, const engine::Json& payload) {
        mRequesting = false;
        if (status != 0) {
            const std::string key = Server::errorKey(payload);
            Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
            if (options.closeFunc)
                options.closeFunc();
            return;
        }
        auto p = weakParent.lock();
        if (!p)
            return;
        mOptions = options;
        mCandidates.clear();
        const auto* rows = AnswerValue::member(payload, "cobattle");
        for (auto& player : candidatesOf(rows ? *rows : engine::Json::array())) {
            auto row = std::make_shared<Candidate>();
            // The uid is read before the move below empties the player. A choice made in an
            // earlier picker shows as chosen again.
            row->state = PlayerData::mAssistPlayer && PlayerData::mAssistPlayer->uid == player.uid ? 1 : 0;
            row->player = std::move(player);
            mCandidates.push_back(std::move(row));
        }
        build(p);
    });
}

void hide()
{
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mCandidates.clear();
}

void choose(const CandidatePtr& row)
{
    Global::playButtonSound();
    // All rows are turned off, the tapped one too, and then that one is turned on, so at most one
    // row is chosen.
    for (const auto& other : mCandidates)
        turnOff(other);
    turnOn(row);
}

void drop(const CandidatePtr& row)
{
    Global::playButtonSound();
    turnOff(row);
}

CCBNodePtr layout() { return mLayout; }
std::shared_ptr<engine::TableView> tableView() { return mTable; }

void reset()
{
    hide();
    // The options go as well, which hide leaves in place; the chosen player stays in PlayerData.
    mOptions = {};
    mRequesting = false;
}

}  // namespace FriendsAssistUI
