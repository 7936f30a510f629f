// The layout files several parts of the game share, by key.
#pragma once
#include <array>
#include <string>

namespace CCBResource {

// Small battle effects and marks.
namespace Effect {
inline const std::string HIT_CRITICAL = "ccbEffect/eff_hit_critical.ccbi";  // critical-hit mark
inline const std::string HIT_MISS = "ccbEffect/eff_hit_miss.ccbi";  // miss mark
inline const std::string TARGET = "ccbEffect/eff_target.ccbi";  // target marker on an obstacle or monster
inline const std::string FORBID = "ccbEffect/eff_forbid.ccbi";  // forbidden-cell mark
inline const std::string MONEY = "ccbEffect/eff_qian.ccbi";  // gold pop-up
inline const std::string MONEY_EX = "ccbUI/eff_nextwave_gold.ccbi";  // early-next-wave gold pop-up
inline const std::string TIME = "ccbUI/eff_clock.ccbi";  // time-bonus pop-up of timed tollgates
inline const std::string BUYTOWERDISABLE = "ccbUI/gamebattle_tower_disable.ccbi";  // disabled build-menu hero
inline const std::string CHOOSE = "ccbEffect/eff_choose.ccbi";  // chosen-cell mark
inline const std::string HPBAR = "ccbEffect/eff_hpbar.ccbi";  // obstacle hit-point bar
inline const std::string HPBAR_MONSTER = "ccbEffect/eff_hpbar_monster.ccbi";  // monster hit-point bar
inline const std::string SHADOW = "ccbEffect/eff_shadow.ccbi";  // shown by nothing
inline const std::string SHADOW_MONSTER = "ccbEffect/eff_shadow_monster.ccbi";  // monster shadow
inline const std::string HEATH = "ccbEffect/eff_heath.ccbi";  // end-point hit-point bar
inline const std::string CANUPGRADE = "ccbEffect/eff_towerupgrade.ccbi";  // a tower's can-upgrade mark
inline const std::string DAMAGE = "ccbEffect/eff_hit_damage.ccbi";  // hit mark of some hero attacks
inline const std::string COUNTDOWN = "ccbEffect/eff_daojishi.ccbi";  // start countdown of the battle and the arena
}  // namespace Effect

// Screens, panels and list cells.
namespace UI {
inline const std::string BLOCKCLEANUP = "ccbUI/Cleanup.ccbi";
inline const std::string RESULT_NEW_1 = "ccbUI/settlementNew_1.ccbi";
inline const std::string RESULT_NEW_2 = "ccbUI/settlementNew_2.ccbi";
inline const std::string PVPRESULT1 = "ccbUI/settlement_pvp.ccbi";
inline const std::string PVPRESULT2 = "ccbUI/settlement_pvpLose.ccbi";
inline const std::string BATTLEMENU = "ccbUI/gamebattle_menu.ccbi";
inline const std::string BATTLEMENU2 = "ccbUI/changeready.ccbi";
inline const std::string BATTLEMAIN = "ccbUI/gamebattle_main.ccbi";
inline const std::string TOWERSELL = "ccbUI/gamebattle_towersell_2.ccbi";
inline const std::string TOWERSELLBTN = "ccbUI/gamebattle_towersell_sellbutton.ccbi";
inline const std::string TOWERUPBTN = "ccbUI/gamebattle_towersell_upgradebutton.ccbi";
inline const std::string SERIALKILL = "ccbUI/gamebattle_bonus.ccbi";
inline const std::string BOSSWARNING = "ccbEffect/eff_jingbao.ccbi";
inline const std::string LOADING = "ccbUI/loading.ccbi";
inline const std::string STARTWAVE = "ccbEffect/eff_start.ccbi";
inline const std::string CONDITION = "ccbUI/gamebattle_condition_new.ccbi";
inline const std::string SecretStore = "ccbUI/SecretGift.ccbi";
// The next-wave activation effects of a normal, flying, ghost and boss wave.
inline const std::array<std::string, 4> NEXTWAVE = {"ccbEffect/eff_nextwaveactivate.ccbi", "ccbEffect/eff_flywaveactivate.ccbi",
                                                    "ccbEffect/eff_ghostwaveactivate.ccbi", "ccbEffect/eff_bosswaveactivate.ccbi"};
// Named after their keys; each is the layout its screen's code describes.
inline const std::string ACHIEVEMENT = "ccbUI/ACHIEVEMENT.ccbi";
inline const std::string ACTIVITY_RESULT = "ccbUI/ACTIVITY_RESULT.ccbi";
inline const std::string ACTIVITY_STAGE = "ccbUI/ACTIVITY_STAGE.ccbi";
inline const std::string ACTIVITY_STAGE_TAB = "ccbUI/ACTIVITY_STAGE_TAB.ccbi";
inline const std::string BOTTOM = "ccbUI/BOTTOM.ccbi";
inline const std::string CHANGETOWER_TAB = "ccbUI/CHANGETOWER_TAB.ccbi";
inline const std::string CHANGETOWER_TAB2 = "ccbUI/CHANGETOWER_TAB2.ccbi";
inline const std::string CHARACTER_EQUIP = "ccbUI/CHARACTER_EQUIP.ccbi";
inline const std::string CHARACTER_EQUIP_TAB = "ccbUI/CHARACTER_EQUIP_TAB.ccbi";
inline const std::string CHARACTER_MAIN = "ccbUI/CHARACTER_MAIN.ccbi";
inline const std::string CHARACTER_TIPS = "ccbUI/CHARACTER_TIPS.ccbi";
inline const std::string CREATEUSER = "ccbUI/CREATEUSER.ccbi";
inline const std::string DAILYTASK = "ccbUI/DAILYTASK.ccbi";
inline const std::string DAILYTASK1 = "ccbUI/DAILYTASK1.ccbi";
inline const std::string DAILYTASK2 = "ccbUI/DAILYTASK2.ccbi";
inline const std::string DEPOT_BAG = "ccbUI/DEPOT_BAG.ccbi";
inline const std::string DEPOT_TAB1 = "ccbUI/DEPOT_TAB1.ccbi";
inline const std::string DEPOT_TAB2 = "ccbUI/DEPOT_TAB2.ccbi";
inline const std::string FEED_BACK = "ccbUI/FEED_BACK.ccbi";
inline const std::string FEVER = "ccbUI/FEVER.ccbi";
inline const std::string FLAUNT = "ccbUI/FLAUNT.ccbi";
inline const std::string FRIEND_ASSIST = "ccbUI/FRIEND_ASSIST.ccbi";
inline const std::string FRIEND_ASSIST_TAB = "ccbUI/FRIEND_ASSIST_TAB.ccbi";
inline const std::string FRIEND_INFO = "ccbUI/FRIEND_INFO.ccbi";
inline const std::string FerverBar = "ccbUI/FerverBar.ccbi";
inline const std::string HANDBOOK = "ccbUI/HANDBOOK.ccbi";
inline const std::string HANDBOOK_CHARACTER_PANEL = "ccbUI/HANDBOOK_CHARACTER_PANEL.ccbi";
inline const std::string HANDBOOK_CHARACTER_TAB = "ccbUI/HANDBOOK_CHARACTER_TAB.ccbi";
inline const std::string HANDBOOK_DETAIL = "ccbUI/HANDBOOK_DETAIL.ccbi";
inline const std::string HANDBOOK_TAB_CIRCLE = "ccbUI/HANDBOOK_TAB_CIRCLE.ccbi";
inline const std::string HANDBOOK_TAB_EQUIP = "ccbUI/HANDBOOK_TAB_EQUIP.ccbi";
inline const std::string HANDBOOK_TAB_EQUIPTIP = "ccbUI/HANDBOOK_TAB_EQUIPTIP.ccbi";
inline const std::string HANDBOOK_TAB_ITEM = "ccbUI/HANDBOOK_TAB_ITEM.ccbi";
inline const std::string HANDBOOK_TAB_MONSTER = "ccbUI/HANDBOOK_TAB_MONSTER.ccbi";
inline const std::string HANDBOOK_TAB_TOWER = "ccbUI/HANDBOOK_TAB_TOWER.ccbi";
inline const std::string ICON = "ccbUI/ICON.ccbi";
inline const std::string Killprop = "ccbUI/Killprop.ccbi";
inline const std::string LEVELCLOUD = "ccbUI/LEVELCLOUD.ccbi";
inline const std::string LEVELMAP = "ccbUI/LEVELMAP.ccbi";
inline const std::string LEVELMAP_AVATAR = "ccbUI/LEVELMAP_AVATAR.ccbi";
inline const std::string LEVELMAP_BUTTON = "ccbUI/LEVELMAP_BUTTON.ccbi";
inline const std::string LEVELMAP_BUTTON_TAB = "ccbUI/LEVELMAP_BUTTON_TAB.ccbi";
// The level button of a tollgate by its TollgateTap 1 to 3.
inline const std::array<std::string, 3> LEVELMAP_BUTTON_TABS = {LEVELMAP_BUTTON_TAB, "ccbUI/LEVELMAP_BUTTON_TAB2.ccbi",
                                                               "ccbUI/LEVELMAP_BUTTON_TAB3.ccbi"};
inline const std::string LEVELSTART = "ccbUI/LEVELSTART.ccbi";
inline const std::string LOSE = "ccbUI/LOSE.ccbi";
inline const std::string LianSha = "ccbUI/LianSha.ccbi";
inline const std::string MAIL_MAIN = "ccbUI/MAIL_MAIN.ccbi";
inline const std::string MAIL_TAB = "ccbUI/MAIL_TAB.ccbi";
inline const std::string MAIN = "ccbUI/MAIN.ccbi";
inline const std::string MAIN_RANK = "ccbUI/MAIN_RANK.ccbi";
inline const std::string MAIN_RANK_TAB = "ccbUI/MAIN_RANK_TAB.ccbi";
inline const std::string MAIN_TAB1 = "ccbUI/MAIN_TAB1.ccbi";
inline const std::string NOVICE_PACK = "ccbUI/NOVICE_PACK.ccbi";
inline const std::string OPTION = "ccbUI/OPTION.ccbi";
inline const std::string OPTION_ABOUT2 = "ccbUI/OPTION_ABOUT2.ccbi";
inline const std::string OPTION_HELP = "ccbUI/OPTION_HELP.ccbi";
inline const std::string OPTION_MAIN = "ccbUI/OPTION_MAIN.ccbi";
inline const std::string OnionDialog = "ccbUI/OnionDialog.ccbi";
inline const std::string PVPHPBAR = "ccbUI/PVPHPBAR.ccbi";
inline const std::string PVPLEGION = "ccbUI/PVPLEGION.ccbi";
inline const std::string PVPMAIN = "ccbUI/PVPMAIN.ccbi";
inline const std::string PVPMAIN_TAB = "ccbUI/PVPMAIN_TAB.ccbi";
inline const std::string PVPPANEL = "ccbUI/PVPPANEL.ccbi";
inline const std::string PVPSHOP = "ccbUI/PVPSHOP.ccbi";
inline const std::string PVPSHOP_TAB = "ccbUI/PVPSHOP_TAB.ccbi";
inline const std::string PVP_INFO = "ccbUI/PVP_INFO.ccbi";
inline const std::string PVP_MSG = "ccbUI/PVP_MSG.ccbi";
inline const std::string QIPAO = "ccbUI/QIPAO.ccbi";
inline const std::string RESULT_1_TAB1 = "ccbUI/RESULT_1_TAB1.ccbi";
inline const std::string RESULT_infinity = "ccbUI/RESULT_infinity.ccbi";
inline const std::string RESULT_infinity2 = "ccbUI/RESULT_infinity2.ccbi";
inline const std::string REWARD = "ccbUI/REWARD.ccbi";
inline const std::string REWARD_LOGIN = "ccbUI/REWARD_LOGIN.ccbi";
inline const std::string Raid = "ccbUI/Raid.ccbi";
inline const std::string SETTLEMENT_RANKUP = "ccbUI/SETTLEMENT_RANKUP.ccbi";
inline const std::string SHARE_UNLOCK2 = "ccbUI/SHARE_UNLOCK2.ccbi";
inline const std::string SHOP_GOODS = "ccbUI/SHOP_GOODS.ccbi";
inline const std::string SHOP_GOODS_TAB = "ccbUI/SHOP_GOODS_TAB.ccbi";
inline const std::string SHOP_POWER_PACK = "ccbUI/SHOP_POWER_PACK.ccbi";
inline const std::string SHOP_TIMER = "ccbUI/SHOP_TIMER.ccbi";
inline const std::string SHOP_TIMER_TAB = "ccbUI/SHOP_TIMER_TAB.ccbi";
inline const std::string Tower = "ccbUI/Tower.ccbi";
inline const std::string Treasure = "ccbUI/Treasure.ccbi";
inline const std::string TreasureNew1 = "ccbUI/TreasureNew1.ccbi";
inline const std::string TreasureNew2 = "ccbUI/TreasureNew2.ccbi";
inline const std::string TreasureReward1 = "ccbUI/TreasureReward1.ccbi";
inline const std::string TreasureReward10 = "ccbUI/TreasureReward10.ccbi";
inline const std::string VICTORY = "ccbUI/VICTORY.ccbi";
inline const std::string VIEWITEM_FEAR = "ccbUI/VIEWITEM_FEAR.ccbi";
inline const std::string VIEWITEM_FEAR_TAB = "ccbUI/VIEWITEM_FEAR_TAB.ccbi";
inline const std::string VIEW_BUY = "ccbUI/VIEW_BUY.ccbi";
inline const std::string VIEW_EQUIP = "ccbUI/VIEW_EQUIP.ccbi";
inline const std::string VIEW_MATERIAL = "ccbUI/VIEW_MATERIAL.ccbi";
inline const std::string VIEW_SKILL = "ccbUI/VIEW_SKILL.ccbi";
inline const std::string VIEW_TOWER = "ccbUI/VIEW_TOWER.ccbi";
}  // namespace UI

}  // namespace CCBResource
