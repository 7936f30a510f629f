// The layout files several parts of the game share, by key. Plain character arrays: a string
// constant would put its start-up code in every file that includes this one.
#pragma once
#include <array>

namespace CCBResource {

// Small battle effects and marks.
namespace Effect {
// Gives each shared layout a compile-time name for its path, split into battle effects and
// screens, so callers use a key and not a spelled-out path. The constants are inline, so each
// including file refers to the same array, and constexpr, so they can be read while other globals
// are still being initialised. CCBPool::alloc takes a path as a std::string and groups nodes by
// that text, so keys with equal text share one pool. Editing a path here moves every user of its
// key at once, but the compiler does not check that the layout file exists.
inline constexpr char HIT_CRITICAL[] = "ccbEffect/eff_hit_critical.ccbi";  // critical-hit mark
inline constexpr char HIT_MISS[] = "ccbEffect/eff_hit_miss.ccbi";  // miss mark
inline constexpr char TARGET[] = "ccbEffect/eff_target.ccbi";  // target marker on an obstacle or monster
inline constexpr char FORBID[] = "ccbEffect/eff_forbid.ccbi";  // forbidden-cell mark
inline constexpr char MONEY[] = "ccbEffect/eff_qian.ccbi";  // gold pop-up
// The path lies under ccbUI although the key sits among the effects, as with TIME and
// BUYTOWERDISABLE. The namespace does not tell the folder, so use the constant and never put a
// folder before a key by hand.
inline constexpr char MONEY_EX[] = "ccbUI/eff_nextwave_gold.ccbi";  // early-next-wave gold pop-up
inline constexpr char TIME[] = "ccbUI/eff_clock.ccbi";  // time-bonus pop-up of timed tollgates
inline constexpr char BUYTOWERDISABLE[] = "ccbUI/gamebattle_tower_disable.ccbi";  // disabled build-menu hero
inline constexpr char CHOOSE[] = "ccbEffect/eff_choose.ccbi";  // chosen-cell mark
inline constexpr char HPBAR[] = "ccbEffect/eff_hpbar.ccbi";  // obstacle hit-point bar
// A layout of its own beside HPBAR and HEATH: a change to one bar's file does not reach the other
// two, and nodes pooled under one path are not handed out for another.
inline constexpr char HPBAR_MONSTER[] = "ccbEffect/eff_hpbar_monster.ccbi";  // monster hit-point bar
inline constexpr char SHADOW[] = "ccbEffect/eff_shadow.ccbi";  // shown by nothing
inline constexpr char SHADOW_MONSTER[] = "ccbEffect/eff_shadow_monster.ccbi";  // monster shadow
inline constexpr char HEATH[] = "ccbEffect/eff_heath.ccbi";  // end-point hit-point bar
inline constexpr char CANUPGRADE[] = "ccbEffect/eff_towerupgrade.ccbi";  // a tower's can-upgrade mark
inline constexpr char DAMAGE[] = "ccbEffect/eff_hit_damage.ccbi";  // hit mark of some hero attacks
inline constexpr char COUNTDOWN[] = "ccbEffect/eff_daojishi.ccbi";  // start countdown of the battle and the arena
}  // namespace Effect

// Screens, panels and list cells.
namespace UI {
// From here to SecretStore the file name cannot be worked out from the key: BLOCKCLEANUP stands
// for Cleanup.ccbi, and even LOADING differs from loading.ccbi by its letter case.
inline constexpr char BLOCKCLEANUP[] = "ccbUI/Cleanup.ccbi";
inline constexpr char RESULT_NEW_1[] = "ccbUI/settlementNew_1.ccbi";
inline constexpr char RESULT_NEW_2[] = "ccbUI/settlementNew_2.ccbi";
// The digits of this key and the next do not appear in the files: 1 is settlement_pvp and 2 is
// settlement_pvpLose. Swapping the two would still compile and show the wrong result panel.
inline constexpr char PVPRESULT1[] = "ccbUI/settlement_pvp.ccbi";
inline constexpr char PVPRESULT2[] = "ccbUI/settlement_pvpLose.ccbi";
inline constexpr char BATTLEMENU[] = "ccbUI/gamebattle_menu.ccbi";
// Despite the 2, the file is not a numbered sibling of gamebattle_menu.ccbi but changeready.ccbi.
inline constexpr char BATTLEMENU2[] = "ccbUI/changeready.ccbi";
inline constexpr char BATTLEMAIN[] = "ccbUI/gamebattle_main.ccbi";
// Here the 2 stands in the file name and not in the key. The two keys below name separate button
// layouts, so a node of this layout does not come from their pools.
inline constexpr char TOWERSELL[] = "ccbUI/gamebattle_towersell_2.ccbi";
inline constexpr char TOWERSELLBTN[] = "ccbUI/gamebattle_towersell_sellbutton.ccbi";
inline constexpr char TOWERUPBTN[] = "ccbUI/gamebattle_towersell_upgradebutton.ccbi";
inline constexpr char SERIALKILL[] = "ccbUI/gamebattle_bonus.ccbi";
// Stored under ccbEffect although listed with the screens, like STARTWAVE and the four NEXTWAVE
// entries.
inline constexpr char BOSSWARNING[] = "ccbEffect/eff_jingbao.ccbi";
inline constexpr char LOADING[] = "ccbUI/loading.ccbi";
inline constexpr char STARTWAVE[] = "ccbEffect/eff_start.ccbi";
inline constexpr char CONDITION[] = "ccbUI/gamebattle_condition_new.ccbi";
inline constexpr char SecretStore[] = "ccbUI/SecretGift.ccbi";
// The next-wave activation effects of a normal, flying, ghost and boss wave.
inline constexpr std::array<const char*, 4> NEXTWAVE = {"ccbEffect/eff_nextwaveactivate.ccbi", "ccbEffect/eff_flywaveactivate.ccbi",
                                                    "ccbEffect/eff_ghostwaveactivate.ccbi", "ccbEffect/eff_bosswaveactivate.ccbi"};
// Named after their keys; each is the layout its screen's code describes.
inline constexpr char ACHIEVEMENT[] = "ccbUI/ACHIEVEMENT.ccbi";
// From ACHIEVEMENT down to VIEW_TOWER a key K stands for ccbUI/K.ccbi in the same letter case, as
// ACTIVITY_RESULT does for ccbUI/ACTIVITY_RESULT.ccbi. Renaming a key therefore breaks the pattern
// unless the layout file is renamed with it.
inline constexpr char ACTIVITY_RESULT[] = "ccbUI/ACTIVITY_RESULT.ccbi";
inline constexpr char ACTIVITY_STAGE[] = "ccbUI/ACTIVITY_STAGE.ccbi";
inline constexpr char ACTIVITY_STAGE_TAB[] = "ccbUI/ACTIVITY_STAGE_TAB.ccbi";
inline constexpr char BOTTOM[] = "ccbUI/BOTTOM.ccbi";
inline constexpr char CHANGETOWER_TAB[] = "ccbUI/CHANGETOWER_TAB.ccbi";
inline constexpr char CHANGETOWER_TAB2[] = "ccbUI/CHANGETOWER_TAB2.ccbi";
inline constexpr char CHARACTER_EQUIP[] = "ccbUI/CHARACTER_EQUIP.ccbi";
inline constexpr char CHARACTER_EQUIP_TAB[] = "ccbUI/CHARACTER_EQUIP_TAB.ccbi";
inline constexpr char CHARACTER_MAIN[] = "ccbUI/CHARACTER_MAIN.ccbi";
inline constexpr char CHARACTER_TIPS[] = "ccbUI/CHARACTER_TIPS.ccbi";
inline constexpr char CREATEUSER[] = "ccbUI/CREATEUSER.ccbi";
inline constexpr char DAILYTASK[] = "ccbUI/DAILYTASK.ccbi";
// The unnumbered DAILYTASK is a third layout and not a short form of this one; each of the three
// has its own path and so its own pool.
inline constexpr char DAILYTASK1[] = "ccbUI/DAILYTASK1.ccbi";
inline constexpr char DAILYTASK2[] = "ccbUI/DAILYTASK2.ccbi";
inline constexpr char DEPOT_BAG[] = "ccbUI/DEPOT_BAG.ccbi";
inline constexpr char DEPOT_TAB1[] = "ccbUI/DEPOT_TAB1.ccbi";
inline constexpr char DEPOT_TAB2[] = "ccbUI/DEPOT_TAB2.ccbi";
inline constexpr char FEED_BACK[] = "ccbUI/FEED_BACK.ccbi";
inline constexpr char FEVER[] = "ccbUI/FEVER.ccbi";
inline constexpr char FLAUNT[] = "ccbUI/FLAUNT.ccbi";
inline constexpr char FRIEND_ASSIST[] = "ccbUI/FRIEND_ASSIST.ccbi";
inline constexpr char FRIEND_ASSIST_TAB[] = "ccbUI/FRIEND_ASSIST_TAB.ccbi";
inline constexpr char FRIEND_INFO[] = "ccbUI/FRIEND_INFO.ccbi";
// The mixed case is part of the path. The pool compares paths letter by letter, and some file
// systems do too, so a respelled copy would be taken for another layout.
inline constexpr char FerverBar[] = "ccbUI/FerverBar.ccbi";
inline constexpr char HANDBOOK[] = "ccbUI/HANDBOOK.ccbi";
inline constexpr char HANDBOOK_CHARACTER_PANEL[] = "ccbUI/HANDBOOK_CHARACTER_PANEL.ccbi";
inline constexpr char HANDBOOK_CHARACTER_TAB[] = "ccbUI/HANDBOOK_CHARACTER_TAB.ccbi";
inline constexpr char HANDBOOK_DETAIL[] = "ccbUI/HANDBOOK_DETAIL.ccbi";
inline constexpr char HANDBOOK_TAB_CIRCLE[] = "ccbUI/HANDBOOK_TAB_CIRCLE.ccbi";
inline constexpr char HANDBOOK_TAB_EQUIP[] = "ccbUI/HANDBOOK_TAB_EQUIP.ccbi";
inline constexpr char HANDBOOK_TAB_EQUIPTIP[] = "ccbUI/HANDBOOK_TAB_EQUIPTIP.ccbi";
inline constexpr char HANDBOOK_TAB_ITEM[] = "ccbUI/HANDBOOK_TAB_ITEM.ccbi";
inline constexpr char HANDBOOK_TAB_MONSTER[] = "ccbUI/HANDBOOK_TAB_MONSTER.ccbi";
inline constexpr char HANDBOOK_TAB_TOWER[] = "ccbUI/HANDBOOK_TAB_TOWER.ccbi";
inline constexpr char ICON[] = "ccbUI/ICON.ccbi";
inline constexpr char Killprop[] = "ccbUI/Killprop.ccbi";
inline constexpr char LEVELCLOUD[] = "ccbUI/LEVELCLOUD.ccbi";
inline constexpr char LEVELMAP[] = "ccbUI/LEVELMAP.ccbi";
inline constexpr char LEVELMAP_AVATAR[] = "ccbUI/LEVELMAP_AVATAR.ccbi";
inline constexpr char LEVELMAP_BUTTON[] = "ccbUI/LEVELMAP_BUTTON.ccbi";
// Also element 0 of LEVELMAP_BUTTON_TABS, which holds a pointer to this very array, so it must be
// declared first and a new path here changes tap 1 as well. A tap t reads index t - 1: tap 3 reads
// index 2, LEVELMAP_BUTTON_TAB3.ccbi. Taps 0 and 4 fall outside the array, and operator[] does not
// check.
inline constexpr char LEVELMAP_BUTTON_TAB[] = "ccbUI/LEVELMAP_BUTTON_TAB.ccbi";
// The level button of a tollgate by its TollgateTap 1 to 3.
inline constexpr std::array<const char*, 3> LEVELMAP_BUTTON_TABS = {LEVELMAP_BUTTON_TAB, "ccbUI/LEVELMAP_BUTTON_TAB2.ccbi",
                                                               "ccbUI/LEVELMAP_BUTTON_TAB3.ccbi"};
inline constexpr char LEVELSTART[] = "ccbUI/LEVELSTART.ccbi";
inline constexpr char LOSE[] = "ccbUI/LOSE.ccbi";
inline constexpr char LianSha[] = "ccbUI/LianSha.ccbi";
inline constexpr char MAIL_MAIN[] = "ccbUI/MAIL_MAIN.ccbi";
inline constexpr char MAIL_TAB[] = "ccbUI/MAIL_TAB.ccbi";
inline constexpr char MAIN[] = "ccbUI/MAIN.ccbi";
inline constexpr char MAIN_RANK[] = "ccbUI/MAIN_RANK.ccbi";
inline constexpr char MAIN_RANK_TAB[] = "ccbUI/MAIN_RANK_TAB.ccbi";
inline constexpr char MAIN_TAB1[] = "ccbUI/MAIN_TAB1.ccbi";
inline constexpr char NOVICE_PACK[] = "ccbUI/NOVICE_PACK.ccbi";
inline constexpr char OPTION[] = "ccbUI/OPTION.ccbi";
inline constexpr char OPTION_ABOUT2[] = "ccbUI/OPTION_ABOUT2.ccbi";
inline constexpr char OPTION_HELP[] = "ccbUI/OPTION_HELP.ccbi";
inline constexpr char OPTION_MAIN[] = "ccbUI/OPTION_MAIN.ccbi";
inline constexpr char OnionDialog[] = "ccbUI/OnionDialog.ccbi";
inline constexpr char PVPHPBAR[] = "ccbUI/PVPHPBAR.ccbi";
inline constexpr char PVPLEGION[] = "ccbUI/PVPLEGION.ccbi";
inline constexpr char PVPMAIN[] = "ccbUI/PVPMAIN.ccbi";
inline constexpr char PVPMAIN_TAB[] = "ccbUI/PVPMAIN_TAB.ccbi";
inline constexpr char PVPPANEL[] = "ccbUI/PVPPANEL.ccbi";
inline constexpr char PVPSHOP[] = "ccbUI/PVPSHOP.ccbi";
inline constexpr char PVPSHOP_TAB[] = "ccbUI/PVPSHOP_TAB.ccbi";
inline constexpr char PVP_INFO[] = "ccbUI/PVP_INFO.ccbi";
inline constexpr char PVP_MSG[] = "ccbUI/PVP_MSG.ccbi";
inline constexpr char QIPAO[] = "ccbUI/QIPAO.ccbi";
inline constexpr char RESULT_1_TAB1[] = "ccbUI/RESULT_1_TAB1.ccbi";
// The lower-case ending belongs to the file name too, and RESULT_infinity2 is a separate layout,
// not a second node of this one.
inline constexpr char RESULT_infinity[] = "ccbUI/RESULT_infinity.ccbi";
inline constexpr char RESULT_infinity2[] = "ccbUI/RESULT_infinity2.ccbi";
inline constexpr char REWARD[] = "ccbUI/REWARD.ccbi";
inline constexpr char REWARD_LOGIN[] = "ccbUI/REWARD_LOGIN.ccbi";
inline constexpr char Raid[] = "ccbUI/Raid.ccbi";
inline constexpr char SETTLEMENT_RANKUP[] = "ccbUI/SETTLEMENT_RANKUP.ccbi";
inline constexpr char SHARE_UNLOCK2[] = "ccbUI/SHARE_UNLOCK2.ccbi";
inline constexpr char SHOP_GOODS[] = "ccbUI/SHOP_GOODS.ccbi";
inline constexpr char SHOP_GOODS_TAB[] = "ccbUI/SHOP_GOODS_TAB.ccbi";
inline constexpr char SHOP_POWER_PACK[] = "ccbUI/SHOP_POWER_PACK.ccbi";
inline constexpr char SHOP_TIMER[] = "ccbUI/SHOP_TIMER.ccbi";
inline constexpr char SHOP_TIMER_TAB[] = "ccbUI/SHOP_TIMER_TAB.ccbi";
inline constexpr char Tower[] = "ccbUI/Tower.ccbi";
inline constexpr char Treasure[] = "ccbUI/Treasure.ccbi";
inline constexpr char TreasureNew1[] = "ccbUI/TreasureNew1.ccbi";
inline constexpr char TreasureNew2[] = "ccbUI/TreasureNew2.ccbi";
inline constexpr char TreasureReward1[] = "ccbUI/TreasureReward1.ccbi";
// The 10 is part of the name and not the end of a series: there are keys for 1 and 10 but none
// between, so a path must not be built from a count.
inline constexpr char TreasureReward10[] = "ccbUI/TreasureReward10.ccbi";
inline constexpr char VICTORY[] = "ccbUI/VICTORY.ccbi";
inline constexpr char VIEWITEM_FEAR[] = "ccbUI/VIEWITEM_FEAR.ccbi";
inline constexpr char VIEWITEM_FEAR_TAB[] = "ccbUI/VIEWITEM_FEAR_TAB.ccbi";
inline constexpr char VIEW_BUY[] = "ccbUI/VIEW_BUY.ccbi";
inline constexpr char VIEW_EQUIP[] = "ccbUI/VIEW_EQUIP.ccbi";
inline constexpr char VIEW_MATERIAL[] = "ccbUI/VIEW_MATERIAL.ccbi";
inline constexpr char VIEW_SKILL[] = "ccbUI/VIEW_SKILL.ccbi";
// The type carries the length, closing zero included: these 21 characters make sizeof 22. Using ==
// on two such constants compares addresses and not text, so compare them as std::string or
// std::string_view.
inline constexpr char VIEW_TOWER[] = "ccbUI/VIEW_TOWER.ccbi";
}  // namespace UI

}  // namespace CCBResource
