// What a battle lesson is made of: the table of lessons by tollgate, the guide layer's spotlight,
// polled states, pointing at a cell, the double strike on a focused obstacle and the skill-drag
// hint. A lesson file adds its lessons to the table in its own add function (below) and uses
// nothing else of the guide's insides.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "guide/GuideSpotlight.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GuildHelper {

using Lesson = std::function<void()>;
using LessonTable = std::map<long long, Lesson>;

// Tollgate id to its lesson. Built on first use from every lesson file's add function; reset()
// builds it afresh, so a test may drop or replace entries for its own case.
LessonTable& TollgateFunc();

// One per lesson file; each adds only its own tollgates.
void addLesson1(LessonTable& table);        // guide/Lesson1.cpp
void addEarlyLessons(LessonTable& table);   // guide/LessonsEarly.cpp
void addToolLessons(LessonTable& table);    // guide/LessonsTools.cpp
void addItemLessons(LessonTable& table);    // guide/LessonsItems.cpp
void addWaveAndTrapLessons(LessonTable& table);  // guide/LessonsWavesTraps.cpp
// The world map's level-up lesson ended and forgotten (guide/LessonLevelUp.cpp).
void endLevelUpLesson();

// Forgets every handler still waiting (a lesson starting over), the skill-drag target back to 0,
// and traps refuse drags while the battle is not running.
void initHandler();
// Drops every waiting handler at once.
void clearGuildMessageHandlers();
// Whether a handler waits under that name.
[[nodiscard]] bool hasGuildMessageHandler(const std::string& name);
// Removes everything from the guide layer, if there is one.
void removeAllChildren();

// A lesson's spotlight: showClipUI(0.6) on the guide layer at z 1000 (null without a guide layer).
[[nodiscard]] GuideSpotlightPtr addLessonSpotlight();
// The battle held (no monster comes out) under a new lesson spotlight; none, and the battle not
// held, when no spotlight can be made.
[[nodiscard]] GuideSpotlightPtr holdWithSpotlight();

// The table entry of a lesson class: made and started when its tollgate's count-down ends, and kept
// alive until the next lesson starts.
inline std::shared_ptr<void> mRunningLesson;
template <class T, class... Args>
Lesson lesson(Args... args)
{
    return [args...] {
        auto l = std::make_shared<T>(args...);
        mRunningLesson = l;
        l->start();
    };
}

// Cells by GridID: the tower or obstacle on it (null for none or no such cell) and its centre in
// world points.
[[nodiscard]] TowerPtr towerOn(int gridId);
[[nodiscard]] BlockPtr blockOn(int gridId);
[[nodiscard]] engine::Vec2 cellWorldPosition(int gridId);
// The build menu made if needed, its cell marker shown on the cell, the hole on the marker (with
// the finger when `finger`). A tap inside the hole opens the build menu there.
void pointAtCell(const GuideSpotlightPtr& clip, int gridId, bool finger = true);
// The hole on the cell marker where it stands, without moving it.
void pointAtMarker(const GuideSpotlightPtr& clip, bool finger);
// The hole on the build menu's hero icon `index` (1 = the team's first).
void pointAtBuildIcon(const GuideSpotlightPtr& clip, int index = 1);
// The hole on the tower menu's upgrade button.
void pointAtUpgradeButton(const GuideSpotlightPtr& clip);
// The hole on the sprite of the obstacle on the cell, with the finger; nothing without one.
void pointAtBlock(const GuideSpotlightPtr& clip, int gridId);
// The obstacle on the cell set to `hp` hit points (nothing without one).
void setBlockHp(int gridId, double hp);
// On `on`: `tower` strikes the focused obstacle, 1.8 s later once more, each time only while the
// cell `blockGridId` still holds an obstacle; once it holds none every action on `on` stops.
void strikeTwice(const engine::NodePtr& on, const TowerPtr& tower, int blockGridId);
// Every build cool-down ready at once.
void readyBuildCooldowns();

// A lesson object's step as a function that does nothing once the object is gone (a lesson lives
// until the next one of its file starts).
template <class T>
std::function<void()> weakly(const std::shared_ptr<T>& self, void (T::*step)())
{
    std::weak_ptr<T> weak = self;
    return [weak, step] {
        if (auto s = weak.lock())
            ((*s).*step)();
    };
}

// Steps and cards the later lessons share ---------------------------------------------------------

// The monsters let go; a battle that is not running gets its objectives dialog, whose continue
// resumes it.
void releaseBattle();
// A wait for wave 2 added to the handlers: there the battle pauses for the dialog step and resumes
// on its last tap. The replacing form drops every other waiting handler first.
void addSkillInfoDialog(const std::string& step);
void replaceBySkillInfoDialog(const std::string& step);

// A lesson's layout with its button's onClickButton1 running `onClick`; its outlets carry their
// names on their nodes, so the card can be found on the stage by them.
[[nodiscard]] CCBNodePtr loadLessonLayout(const std::string& path, std::function<void()> onClick = {});
// The fixed words of the help cards and the lessons' continue button (titles, "Got it").
void setHelpCardCaptions(const CCBNodePtr& card);
// The cards' layouts with one slot shown and filled, not yet added anywhere; their button runs
// `onClick`. Obstacle card: CCNode<slot> with the title and effect of obstacle `text`. Ground-cell
// card: dige<slot> with the buff-cell text `text`. Item card: tishi<slot> with the texts of the two
// keys in TTF<slot>1 and TTF<slot>2.
[[nodiscard]] CCBNodePtr makeObstacleCard(int slot, int text, std::function<void()> onClick);
[[nodiscard]] CCBNodePtr makeGroundCellCard(int slot, int text, std::function<void()> onClick);
[[nodiscard]] CCBNodePtr makeItemCard(int slot, const std::string& key1, const std::string& key2,
                                      std::function<void()> onClick);
// The layout's root at the screen centre in `parent`, at z.
void addAtScreenCentre(const CCBNodePtr& card, const engine::NodePtr& parent, int z = 0);

// The same cards over the whole battle, each on a layer of its own (guide layer, z 1000) that takes
// every touch starting beside the button; the layer is returned (null without a guide layer).
// Obstacle card, on black at alpha 128: the button removes the layer, then runs `then`.
engine::NodePtr showObstacleCard(int slot, int text, std::function<void()> then);
// Ground-cell and item cards hold the monsters until the button, which removes the layer and
// releases the battle; tollgate 26 (ground) and 18 (item) then wait for their skill-info dialog
// in place of every other handler.
engine::NodePtr showGroundCellCard(long long tollgate, int slot, int text);
engine::NodePtr showItemCard(long long tollgate, int slot, const std::string& key1, const std::string& key2);

// The one cell a trap of that kind (1 spring, 2 rock, 3 bomb) may be dropped on while a lesson
// holds the monsters; 0 for other kinds.
[[nodiscard]] int lessonTrapCell(int trapType);
// The trap drag prompt: the spotlight shown with its hole, without the finger, on the guide grid
// at `holePoint` (world) stretched by `stretch`, and a ripple looping from trap cell `trapCell`'s
// centre to `goal` (world). What it added to the spotlight.
struct TrapPrompt {
    engine::NodePtr grid, ripple;
};
TrapPrompt showTrapDragPrompt(const GuideSpotlightPtr& clip, int trapCell, engine::Vec2 holePoint,
                              engine::Vec2 stretch, engine::Vec2 goal);

// A lesson's polled states: a current state name (or none) and a table of state functions. Once
// started, every frame (priority 1, on the node given, usually the spotlight) the current state's
// function runs; it tests its condition and, when it holds, does its step and names the next
// state. Polling ends with stop(), with the node leaving the stage, or while no state is set.
class LessonStates : public std::enable_shared_from_this<LessonStates> {
public:
    using Table = std::map<std::string, std::function<void()>>;
    [[nodiscard]] static std::shared_ptr<LessonStates> create();

    void setTable(Table table) { table_ = std::move(table); }
    void set(const std::string& name) { current_ = name; }
    void clear() { current_.reset(); }
    [[nodiscard]] const std::optional<std::string>& current() const { return current_; }
    [[nodiscard]] bool is(const std::string& name) const { return current_ && *current_ == name; }

    void start(const engine::NodePtr& node);
    void stop();
    [[nodiscard]] bool polling() const;
    // One frame's poll (the scheduler calls it).
    void poll();

private:
    Table table_;
    std::optional<std::string> current_;
    std::weak_ptr<engine::Node> node_;
};
using LessonStatesPtr = std::shared_ptr<LessonStates>;

// The skill-drag hint of a skill lesson step: arrow, hole, target marker, circles, ripple and drag
// line from the hero on `fromGridId` towards `toGridId`, with the hero's power kept full.
class SkillDragHint : public std::enable_shared_from_this<SkillDragHint> {
public:
    struct Config {
        GuideSpotlightPtr clip;
        int fromGridId = 0;
        int toGridId = 0;
        int dir = 2;                        // 2 vertical drag, 1 horizontal
        float quanScale = 1.f;              // the two circles
        engine::Vec2 posOffset;             // hole centre from the hero's cell centre (x scaleFactor)
        engine::Vec2 alapteScale{1.f, 1.f}; // x and y scale of the hole shape
        engine::Vec2 lineOffset;            // drag line from the cell centre (x scaleFactor)
        float rotationVlaue = 0.f;          // the arrow's rotation, degrees
        engine::Vec2 rotationPos;           // the arrow from the cell centre (x scaleFactor)
        std::function<void()> userFuncCall; // once the hint is up
    };
    [[nodiscard]] static std::shared_ptr<SkillDragHint> create(Config config);

    // showUserSkill, only with a spotlight and a tower on fromGridId that shows its skill-ready sign.
    void canShowSkill();
    void showUserSkill();
    // The spotlight clipped off and everything the hint added removed.
    void clear();

    Config config;
    // What showUserSkill added to the spotlight.
    std::vector<engine::NodePtr> sprites;
    engine::NodePtr arrow, hole, marker, ripple;

private:
    engine::NodePtr add(const engine::NodePtr& node, engine::Vec2 world, int z);
};
using SkillDragHintPtr = std::shared_ptr<SkillDragHint>;

}  // namespace GuildHelper
