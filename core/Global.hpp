// The shared namespace of the game: constants, screen metrics, battle tuning, event names.
// The data tables live under Global too (data/Tables.hpp); the helpers are declared in
// core/GlobalText.hpp (texts), core/BattleHelpers.hpp (geometry) and the UI kit's headers.
#pragma once
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Global {

// Z-orders on the battle's under-layer --------------------------------------------------------
inline constexpr int UNDER_ZORDER_TOOL = 1;
inline constexpr int UNDER_ZORDER_BLOCK = 100;
inline constexpr int UNDER_ZORDER_TOWER = 200;          // path start and spawn markers too
inline constexpr int UNDER_ZORDER_MONSTER_SHADOW = 301;
inline constexpr int UNDER_ZORDER_MONSTER_BACKEFT = 302;
inline constexpr int UNDER_ZORDER_MONSTER_ARMATURE = 303;
inline constexpr int UNDER_ZORDER_MONSTER_FRONTEFT = 304;
inline constexpr int UNDER_ZORDER_MONSTER_HPBAR = 305;
inline constexpr int UNDER_ZORDER_MONSTER = 310;
inline constexpr int UNDER_ZORDER_TERMINAL = 311;       // end points; their bars one and two above
inline constexpr int UNDER_ZORDER_MONSTER_MONEY = 320;  // gold and time pop-ups, above all else

// Screen metrics, set by load() (S is the scale factor) -------------------------------------------
inline float scaleFactor = 1.f;
inline engine::Size realSize;           // the window as the director reports it
inline engine::Size winSize;            // 640 x 960 x S: the design area and the battle map
inline engine::Size resSize;            // 720 x 1136 x S: full-screen backgrounds and dim layers
inline engine::Vec2 centerPoint;        // the window's centre
inline engine::Vec2 initPoint;          // off screen: hidden battle menus are parked here
inline engine::Vec2 mapCenterPoint;     // the design area's centre
inline float diffX = 0.f;               // offset that centres the design area in the window
inline float diffY = 0.f;
inline float MONSTER_SHIFT_Y = 20.f;    // a monster is drawn this far below its path position

// Battle tuning from row 1 of globalCsv ----------------------------------------------------------
inline float gridWidth = 80.f;          // GridWidth x S
inline float gridHeight = 80.f;         // GridHeight x S
inline double powerHit = 2;             // a tower's power per hit
inline double powerKill = 10;           // a tower's power per kill
inline int maxChain = 999;              // cap of the skill chain count
inline double chainTime = 1.5;          // seconds: a later skill starts a new chain
inline double chainDamage = 5;          // percent of bonus damage per chained skill
inline int tipsNumber = 10;             // loading tips "tips1" .. "tips<n>"

// Tollgate classes (a tollgate row's Classification); class 2 has no name ------------------------
inline constexpr int TollgateTypeNormal = 0;
inline constexpr int TollgateTypeSpecial = 1;
inline constexpr int TollgateTypeTest = 3;
inline constexpr int TollgateTypeTime = 4;
inline constexpr int TollgateTypeCastle = 5;
inline constexpr int TollgateTypeCastleAndOniongrid = 6;

// Limits of the hero collection -----------------------------------------------------------------
inline constexpr int TowerType = 15;            // hero types a random hero is drawn from
inline constexpr int maxTowerTypeLevel = 10;    // cap of an evolution rank turned into a hero id
inline constexpr int maxEquipUserStar = 10;     // cap of an equipment grade

// Custom events: posted by name on the running scene's dispatcher, no data ------------------------
inline const std::string MSG_PLAYER = "msg_player_data";
inline const std::string MSG_MAIL = "msg_mail_data";
inline const std::string MSG_EVOLVE = "msg_equip_evolve";
inline const std::string MSG_REWARD = "msg_reward_data";
inline const std::string MSG_HANDBOOK = "msg_handbook_data";
inline const std::string MSG_SHOP_RELOAD = "msg_shop_reload";
inline const std::string MSG_SHOP_HIDE = "msg_shop_hide";   // a prefix: a goods id follows
inline const std::string MSG_NOTICE = "msg_notice";
inline const std::string MSG_IMAGE = "msg_notice_image";
inline const std::string MSG_ACTIVE_STAGE = "msg_active_stage";
inline const std::string MSG_ENERGY = "msg_energy";
inline const std::string MSG_TOLLGATE = "msg_tollgate";
inline const std::string MSG_PVP_NOTICE = "msg_pvp_notice";
inline const std::string MSG_FRIEND = "msg_friend_notice";
inline const std::string MSG_MOUTHCARD = "msg_month_card";

// Run-time fields, dropped by every load --------------------------------------------------------
// The battle's target marker and its two developer labels (createTargetEff; the battle UI layer's).
inline engine::NodePtr mBlockTargetEff;
inline engine::NodePtr mHpLabel;
inline engine::NodePtr mLevelLabel;

// Loading the namespace ---------------------------------------------------------------------------
struct LoadStatus {
    int code = 0;               // 0 done, -1 failed
    std::string key;            // message key of the failure
    std::string message;        // for the log: which table, row and field
    [[nodiscard]] bool ok() const { return code == 0; }
};

// Gives the text of a data table's file by table name; nothing when there is none.
using TableSource = std::function<std::optional<std::string>(std::string_view tableName)>;

// The game's table files: "data/tables/<Name>.json" through the search paths, downloads first.
[[nodiscard]] TableSource searchPathTableSource();

// Builds the namespace again from nothing: drops the run-time fields, sets Config::MinorVersion to
// 7, rebuilds every data table, then the constants (metrics follow the window, tuning follows the
// constants row). A failed table build, or a constants table without row 1, stops the load there
// with a status; the tables keep what they had then.
[[nodiscard]] LoadStatus load();
[[nodiscard]] LoadStatus load(float scaleFactor, const TableSource& source);

// Back to the values before any load (tests); the data tables are not touched.
void reset();

}  // namespace Global
