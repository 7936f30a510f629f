// The developer panel itself; compiled only into builds with DEVELOPER_PANEL.
#include "battle/Control.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "account/Formula.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Json.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/ScrollView.hpp"
#include "host/Host.hpp"

#include <cstdlib>

namespace Control {
namespace {

// Typed into a field, this value means "leave as it is" for the monster edits; button 1 reads it
// as a request to toggle the speed.
constexpr double kKeep = 999999;
constexpr const char* kWidget = "UI/GMControlUI/GMControlUI.ExportJson";
constexpr const char* kSettings = "debug/developer.json";
// The tags that get a touch handler in build. A new button needs its tag here and a case in
// pressButton.
constexpr int kButtons[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 147, 149, 151, 153, 155};
constexpr int kFields[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 152, 154};

// Null until build runs and again after the panel leaves the stage. mUI is set and dropped
// together with it, so the next opening builds both anew.
std::shared_ptr<engine::LayerColor> mLayer;
engine::NodePtr mUI;
engine::NodePtr mDetailLayer;
engine::NodePtr mMemLayer;
std::string mBuffer;
// Buttons 1 and 149 each remember their own last speed, yet both write the director's one time
// scale, so the latest press wins.
float mSpeed1 = 1.f;
float mSpeed149 = 1.f;

float screenScale() { return Host::get().RTGetScaleFactor(); }

// Gives an empty string when the panel is not built, the tag is not found or the node is not an
// edit box, so callers handle all three like an empty field.
std::string fieldText(int tag)
{
    if (!mUI)
        return {};
    auto box = std::dynamic_pointer_cast<engine::EditBox>(engine::findNodeByTag(mUI, tag));
    return box ? box->getText() : std::string();
}

// The field's number; nothing when it holds no number.
std::optional<double> fieldNumber(int tag)
{
    const std::string text = fieldText(tag);
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "12" gives 12, while "12a" and "abc" give nothing.
    if (end == text.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

MonsterPtr focusedMonster()
{
    // The selected monster counts only while clickFlag is 1. The lookup result is handed on as it
    // is, so callers check for null.
    if (GameScene::clickFlag != 1 || !MonsterManager::nowMonsterUUID)
        return nullptr;
    return MonsterManager::getMonster(*MonsterManager::nowMonsterUUID);
}

void setIfGiven(int tag, double& field)
{
    if (auto v = fieldNumber(tag); v && *v != kKeep)
        field = *v;
}

void setIfGiven(int tag, int& field)
{
    // The fraction is cut off, not rounded: 3.9 stores 3.
    if (auto v = fieldNumber(tag); v && *v != kKeep)
        field = static_cast<int>(*v);
}

void editMonster()
{
    auto monster = focusedMonster();
    if (!monster)
        return;
    // Only the current hit points change; mMaxHp keeps its value, so the detail view can show more
    // hit points than the maximum.
    setIfGiven(11, monster->mHp);
    setIfGiven(12, monster->mArmorType);
    // The speed level and the speed derived from it are written together; changing the level alone
    // would leave the monster moving at its old pace.
    if (auto v = fieldNumber(13); v && *v != kKeep) {
        monster->mSpeedLv = *v;
        monster->mCurrentSpeed = Formula::MonsterSpeed(*v);
    }
    setIfGiven(14, monster->mPDefenceLv);
    setIfGiven(15, monster->mMDefenceLv);
    setIfGiven(16, monster->mDodgeLv);
    setIfGiven(18, monster->mCost);
    setIfGiven(19, monster->mGetMoney);
}

void toggleDetail()
{
    if (mDetailLayer) {
        mDetailLayer->removeFromParent();
        mDetailLayer.reset();
        return;
    }
    auto layer = engine::LayerColor::create({0, 0, 0, 128}, 640, 320);
    layer->setPosition(Global::winSize.width - 480, Global::winSize.height - 320);
    // The lines are filled once, when the view opens. They do not follow the monster afterwards;
    // closing and opening reads them again. With neither a monster nor a block selected they stay
    // empty.
    std::string lines[3];
    if (auto monster = focusedMonster()) {
        lines[0] = "Name:" + monster->mName;
        lines[1] = "ModelID:" + (monster->mMonsterCsv ? monster->mMonsterCsv->ModelID : std::string());
        lines[2] = "HP:" + std::to_string(static_cast<long long>(monster->mHp)) + "/" +
                   std::to_string(static_cast<long long>(monster->mMaxHp));
    } else if (GameScene::clickFlag == 2 && BlockMng::nowBlock) {
        const auto& block = *BlockMng::nowBlock;
        lines[0] = "Name:" + block.ID;
        lines[1] = "ModelID:" + block.getCsv().ModelID;
    }
    const float ys[3] = {240, 160, 80};
    for (int i = 0; i < 3; ++i) {
        auto label = engine::Label::create(lines[i], "", 32);
        label->setPosition(320, ys[i]);
        layer->addChild(label);
    }
    // Kept even when there is no battle node to add it to, so the next press still takes the
    // closing branch.
    mDetailLayer = layer;
    if (GameBattleMain::mInstance)
        GameBattleMain::mInstance->addChild(layer);
}

void previewAnimation()
{
    const std::string name = fieldText(154);
    // This text is a command rather than a model name, so it is handled before the name check.
    if (name == "TAG154") {
        // Every tower stops where it stands.
        for (auto n = TowerMng::towers.first(); n; n = n->mNext)
            if (n->mValue)
                n->mValue->stop();
        return;
    }
    // The name becomes part of a file path below, so anything but letters, digits and underscores,
    // a dot or slash for instance, ends here.
    if (!validModelName(name)) {
        engine::logError("Control: field 154 holds no model name: \"" + name + "\"");
        return;
    }
    // The armature's data is registered before Armature::create asks for it by name. For "abc" the
    // path is Tower/chr_abc_sml/abc.ExportJson.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Tower/chr_" + name + "_sml/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    auto cell = GameMap::getRandGridByType(Grid::TYPE_Build);
    if (cell)
        armature->setPosition(cell->getPosition());
    std::weak_ptr<engine::Armature> weak = armature;
    armature->getAnimation().setFrameEventCallFunc({});
    armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature& a, engine::MovementEventType type, const std::string& movement) {
            if (type != engine::MovementEventType::Complete)
                return;
            const auto names = a.getAnimation().getMovementNames();
            if (names.empty())
                return;
            // Plays the movement after the one that ended, wrapping round: with three names, the
            // end of index 2 gives (2 + 1) % 3 = 0. A movement not in the list also leads back to
            // index 0.
            size_t next = 0;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == movement)
                    next = (i + 1) % names.size();
            a.getAnimation().play(names[next]);
        });
    armature->getAnimation().play("Idle");
    if (TowerMng::mInstance)
        TowerMng::mInstance->addChild(armature);
}

void build()
{
    const float s = screenScale();
    mLayer = engine::LayerColor::create({0, 0, 0, 128}, 480 * s, 320 * s);
    mUI = engine::LayoutReader::loadWidget(kWidget);
    if (!mUI) {
        engine::logError(std::string("Control: the panel widget ") + kWidget + " cannot be loaded");
        // An empty node stands in for the widget, so mUI is never null after build; the tag
        // lookups find nothing and the panel opens without controls.
        mUI = engine::Node::create();
    }
    mUI->setScale(s);
    mLayer->addChild(mUI);
    for (int tag : kButtons)
        if (auto button = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByTag(mUI, tag)))
            button->addHandler(engine::ControlEvent::TouchUpInside, [tag](engine::ControlButton*, int) { pressButton(tag); });
    for (int tag : kFields)
        if (auto box = std::dynamic_pointer_cast<engine::EditBox>(engine::findNodeByTag(mUI, tag)))
            box->setEventHandler([](engine::EditBoxEvent event, engine::EditBox& b) {
                // Empties a field as editing begins, so typing replaces the old value instead of
                // adding to it.
                if (event == engine::EditBoxEvent::Began)
                    b.setText("");
            });
    std::weak_ptr<engine::LayerColor> weak = mLayer;
    // Compares before clearing, so an old panel that leaves late does not drop a newer one. The
    // weak pointer keeps the layer from owning itself through its own callback.
    mLayer->setOnExitCallback([weak] {
        if (mLayer == weak.lock()) {
            mLayer.reset();
            mUI.reset();
        }
    });
    mLayer->setPosition(Global::initPoint);
    // Built hidden, so setField can fill fields without opening the panel, and showPanel's first
    // call goes on to show it.
    mLayer->setVisible(false);
    // Added straight to the layer node, not through BulletLayer::addChild, so the panel is not in
    // the registry and its pause and reset pass over it.
    if (BulletLayer::mInstance)
        BulletLayer::mInstance->addChild(mLayer, 100);
}

}  // namespace

void create(const engine::NodePtr& parent)
{
    // Read before the parent check, so the running mode is known even when no listener is
    // installed.
    RunningMode = Host::get().GetRuningMode();
    if (!parent)
        return;
    // The listener is bound to this node of its own rather than to the parent, and takes its
    // scene-graph priority from it.
    auto holder = engine::Node::create();
    holder->setPosition(Global::realSize.width / 2, Global::realSize.height / 2);
    parent->addChild(holder);
    auto listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [](engine::KeyCode key) { keyReleased(static_cast<int>(key)); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, holder.get());
}

void keyReleased(int code)
{
    // Codes outside 1 to 127 add no character. As the buffer is emptied at every release, it never
    // holds more than the key just released.
    if (code > 0 && code < 128)
        mBuffer.push_back(static_cast<char>(code));
    if (flag && mBuffer == "`")
        showPanel();
    mBuffer.clear();
}

void showPanel()
{
    if (!mLayer)
        build();
    if (mLayer->isVisible()) {
        mLayer->setVisible(false);
        mLayer->setPosition(Global::initPoint);
        return;
    }
    const float s = screenScale();
    // The layer is 480 by 320 times the scale, so half of that is taken off the screen centre. On
    // a 1136 by 640 screen at scale 2 it lands at 568 - 480 = 88 and 320 - 320 = 0.
    mLayer->setPosition(Global::realSize.width / 2 - 240 * s, Global::realSize.height / 2 - 160 * s);
    mLayer->setVisible(true);
}

void pressButton(int tag)
{
    auto& director = engine::Director::getInstance();
    switch (tag) {
    case 1: {
        const auto v = fieldNumber(11);
        if (!v)
            return;
        // The keep value toggles between 1 and 2, any other number is taken as the speed. After a
        // typed 3, the keep value gives 1, since 3 is not 1.
        mSpeed1 = *v == kKeep ? (mSpeed1 == 1.f ? 2.f : 1.f) : static_cast<float>(*v);
        director.setTimeScale(mSpeed1);
        break;
    }
    case 2:
        Fever::increase(Fever::maxNumber);
        break;
    case 3:
        power = true;
        TowerMng::freeSkillPower = true;
        // The flags above cover later skill use; the towers already standing are also given 100
        // power at once.
        for (auto n = TowerMng::towers.first(); n; n = n->mNext)
            if (n->mValue)
                n->mValue->increasePower(100);
        break;
    case 4:
        toggleDetail();
        break;
    case 5:
        editMonster();
        break;
    case 6:
        if (auto monster = focusedMonster())
            for (auto& skill : monster->mSkills)
                skill.mCoolDown = 0;
        break;
    case 7:
        if (auto v = fieldNumber(21); v && GameScene::terminalMng)
            GameScene::terminalMng->setHp(*v);
        break;
    case 8:
        // The field's text goes to the label as typed, without a number check.
        if (auto gold = GameBattleMain::label("Gold"))
            gold->setString(fieldText(22));
        break;
    case 9: {
        const std::string id = fieldText(23);
        if (id.empty())
            return;
        monsterID = id;
        MonsterManager::spawnMonster(id, 1, 1, 200, 1, false);
        // Cleared straight after the spawn, so the override cannot carry over to a later monster.
        monsterID.reset();
        break;
    }
    case 10:
        Config::mDebugMode = Config::mDebugMode == 1 ? 0 : 1;
        break;
    case 147: {
        // The monsters are copied out first, because a killing blow may change mAllMonsters while
        // it is being walked. Each then takes damage equal to its own current hit points.
        std::vector<MonsterPtr> all;
        for (const auto& [uuid, monster] : MonsterManager::mAllMonsters)
            all.push_back(monster);
        for (const auto& monster : all)
            if (monster)
                monster->beAttackByHurt({nullptr, "ZD"}, 4, monster->mHp, "");
        break;
    }
    case 149:
        // Toggles between 1 and 0.5 without regard to button 1: with that one at 2, the first
        // press here gives 0.5 and the second 1, not 2.
        mSpeed149 = mSpeed149 == 1.f ? 0.5f : 1.f;
        director.setTimeScale(mSpeed149);
        break;
    case 151:
        TowerSelect::endCooldowns();
        break;
    case 153:
        previewAnimation();
        break;
    case 155:
        pvpFac = pvpFac == 1 ? 10 : 1;
        break;
    default:
        break;
    }
}

void setField(int tag, const std::string& text)
{
    // Builds the panel when needed, which leaves it hidden. A tag that has no edit box is ignored.
    if (!mUI)
        build();
    if (auto box = std::dynamic_pointer_cast<engine::EditBox>(engine::findNodeByTag(mUI, tag)))
        box->setText(text);
}

bool checkUnlockCode(const std::string& typed)
{
    const auto text = engine::FileUtils::getInstance().getStringFromFile(kSettings);
    if (!text)
        return false;
    // Parsing is told not to throw, so a malformed file ends up as a value that is no object and
    // the check answers false.
    const auto doc = engine::Json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("ControlUnlockCode") || !doc["ControlUnlockCode"].is_string())
        return false;
    const std::string code = doc["ControlUnlockCode"].get<std::string>();
    // An empty code in the settings matches nothing, not even empty input.
    return !code.empty() && typed == code;
}

bool validModelName(const std::string& name)
{
    // 64 characters pass, 65 do not.
    if (name.empty() || name.size() > 64)
        return false;
    // The ranges are spelled out so that the result does not depend on the locale, as the
    // library's character tests would.
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void showMemory()
{
    if (mMemLayer) {
        mMemLayer->removeFromParent();
        mMemLayer.reset();
        return;
    }
    // Returns before mMemLayer is set, so a call without a battle does not count as opening and
    // the next one tries again.
    if (!GameBattleMain::mInstance)
        return;
    auto layer = engine::LayerColor::create({0, 0, 0, 128}, Global::realSize.width, Global::realSize.height);
    auto text = engine::Label::create(Host::get().showTextureMem(), "font/JYT.TTF", 15);
    // Anchored at its top left corner, so the text grows downwards from 10 units inside the
    // screen's corner however many lines it has.
    text->setAnchorPoint({0, 1});
    text->setPosition(10, Global::realSize.height - 10);
    layer->addChild(text);
    mMemLayer = layer;
    GameBattleMain::mInstance->addChild(layer, 1000);
}

engine::NodePtr getLayer() { return mLayer; }
engine::NodePtr getUI() { return mUI; }
engine::NodePtr getDetailLayer() { return mDetailLayer; }

void reset()
{
    pvpFac = 1;
    power = false;
    monsterID.reset();
    RunningMode = 0;
    flag = true;
    // Only the references are dropped here; nodes still on the stage are not removed from their
    // parents.
    mLayer.reset();
    mUI.reset();
    mDetailLayer.reset();
    mMemLayer.reset();
    mBuffer.clear();
    mSpeed1 = mSpeed149 = 1.f;
}

}  // namespace Control
