// The task texts as the rewards panel shows them, the generator that writes them from their sheet and
// the task table, and the content checker finding broken copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/data/TablesFixture.hpp"
#include "tools/MetaTexts.hpp"

namespace {

using Json = nlohmann::ordered_json;

using TaskTexts = ShippedTexts;

// Each text is asked for the way the game asks: shown() sets the language and then calls
// Global::getMessage. A key without a text comes back as the key itself, so a case whose expected
// texts equal its key states that the text is missing. The language set here lasts until the
// fixture's TearDown resets the configuration.
TEST_F(TaskTexts, TasksShowTheirTextsAndTheirOwnNumbers) {
    struct Case {
        std::string key;
        std::string cn;
        std::string en;
    };
    // The two languages may write one number differently: TaskDescription_106 has 3,000 in Chinese
    // and 3000 in English, since the checker refuses a thousands comma in English. For the
    // hundredths of 139 the step is 600 / 100 = 6 yuan, while 117 to 123 hold whole yuan and are
    // shown undivided.
    const Case cases[] = {
        {"TaskName_101", "洋葱剑士碎片", "Pieces of the onion hero"},
        {"TaskDescription_101", "使用洋葱剑士消灭100个敌人", "Defeat 100 enemies with the onion hero"},
        {"TaskDescription_106", "金币3,000", "3000 gold"},
        {"TaskDescription_107", "花生枪手+9装备一套", "A +9 gear set for the peanut hero"},
        {"TaskName_111", "三星通过第10关", "Three stars on level 10"},
        {"TaskName_116", "三星通过第60关", "Three stars on level 60"},
        {"TaskDescription_111", "奖励40钻石", "Reward 40 diamonds"},
        {"TaskName_117", "累计充值2元", "Top up 2 yuan in all"},
        {"TaskDescription_117", "时间魔石*2，冰冻魔石*2", "Time Stone x2, Freeze Stone x2"},
        {"TaskDescription_122", "青菜射手碎片*30", "Pieces of the green hero x30"},
        {"TaskDescription_123", "青菜射手碎片*30，+5装备一套", "Pieces of the green hero x30, +5 gear set"},
        {"TaskName_124", "炸翻天", "Blast them all"},
        {"TaskDescription_124", "使用炸弹陷阱击杀100个怪物", "Kill 100 monsters with bomb traps"},
        {"TaskDescription_125", "闯关时洋葱公主毫发无伤", "Keep the onion princess unhurt in a level"},
        // Top-up targets of 139 to 142 count hundredths: the counter reads 0/600 beside 6 yuan.
        {"TaskName_139", "累计充值6元", "Top up 6 yuan in all"},
        {"TaskName_142", "累计充值200元", "Top up 200 yuan in all"},
        {"TaskDescription_139", "奖励体力20点", "Reward: 20 energy"},
        {"TaskName_143", "累计消耗50钻石", "Spend 50 diamonds in all"},
        {"TaskDescription_143", "奖励5个樱桃女巫碎片", "Reward: pieces of the cherry hero x5"},
        {"TaskName_151", "赠送体力13", "Send energy 13 times"},
        {"TaskName_154", "消耗钻石1", "Spend diamonds: 1"},
        {"TaskDescription_162", "消耗钻石9", "Spend diamonds: 9"},
        {"TaskDescription_301", "消灭怪物超过50个", "Destroy more than 50 monsters"},
        {"TaskDescription_320", "完成一次闯关模式", "Finish a campaign level"},
        {"TaskDescription_337", "无尽模式单次获得3,000分", "Score 3000 in one endless run"},
        // A daily task has no name; 163 has texts but no task row.
        {"TaskName_320", "TaskName_320", "TaskName_320"},
        {"TaskName_163", "累计消耗钻石", "Spend diamonds"},
        {"TaskName_164", "TaskName_164", "TaskName_164"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown("CN", c.key), c.cn) << c.key;
        EXPECT_EQ(shown("EN", c.key), c.en) << c.key;
    }
    // The boss challenges state the target of their own counter.
    for (const char* key : {"TaskDescription_128", "TaskDescription_129", "TaskDescription_130", "TaskDescription_131"}) {
        EXPECT_NE(shown("CN", key).find("20次"), std::string::npos) << key;
        // The blanks on both sides keep 120 or 200 from passing as 20.
        EXPECT_NE(shown("EN", key).find(" 20 "), std::string::npos) << key;
    }
    // A cell of the task list has both texts; a cell of the daily list asks for its description alone.
    for (const auto& e : Global::TaskCsv) {
        // The loop goes over the task table, not the text table, so a newly added task without
        // texts fails here. The second check works both ways: a daily task (TaskSystem 3) that
        // gains a name fails, and so does another task that lacks one.
        const std::string id = std::to_string(e.key);
        EXPECT_NE(shown("CN", "TaskDescription_" + id), "TaskDescription_" + id);
        EXPECT_EQ(shown("CN", "TaskName_" + id) == "TaskName_" + id, e.record->TaskSystem == 3) << id;
    }
}

// Runs on the parsed files without loading the game's tables, so it needs no fixture and no reset.
// The unchanged sheet has to pass first; otherwise the refusals below could come from a fault it
// already had.
TEST(TaskSheet, TheGeneratorRefusesABrokenSheet) {
    const auto source = Data::defaultSource();
    const Json tasks = Json::parse(*source("TaskCsv")), packages = Json::parse(*source("ShopPackageCsv")),
               heroes = Json::parse(*source("LangTowerCsv"));
    std::string error;
    const auto sheet = TableRules::readTaskSheet(error);
    ASSERT_TRUE(sheet) << error;
    // 153 is also the row count the content checker demands of the table.
    EXPECT_EQ(TableRules::LangTaskCsv(*sheet, tasks, packages, heroes)["rows"].size(), 153u);
    // Changes the Chinese text alone. The id is the sheet's own, so a row for several tasks is
    // named by its whole range, such as TaskName_117..123. An id that matches no row changes
    // nothing, and the case then fails because nothing is thrown.
    auto replace = [](std::vector<TextSheets::Row>& rows, const std::string& id, const std::string& cn) {
        for (auto& r : rows)
            if (r.id == id) r.cn = cn;
    };
    // Each change breaks one rule: a number asked of a key without a task, a range running on to
    // 164, which has no task, keys that are already written, a key that is neither name nor
    // description, and an unknown placeholder. The last three ask for values their tasks can't
    // give. With {n/100}, for example, the 2 yuan of task 117 would not come out whole.
    const std::function<void(std::vector<TextSheets::Row>&)> changes[] = {
        [](auto& rows) { rows.push_back({"TaskName_200", "ours", "新{n}", "New"}); },
        [](auto& rows) { rows.push_back({"TaskName_160..164", "ours", "新", "New"}); },
        [](auto& rows) { rows.push_back({"TaskDescription_101..102", "ours", "又", "Again"}); },
        [](auto& rows) { rows.push_back({"TaskRule_101", "ours", "规", "Rule"}); },
        [&](auto& rows) { replace(rows, "TaskName_124", "炸翻天{bomb}"); },
        // Condition1 of 117 to 123 is whole yuan already, and 124 pays gold, not a package.
        [&](auto& rows) { replace(rows, "TaskName_117..123", "累计充值{n/100}元"); },
        [&](auto& rows) { replace(rows, "TaskDescription_124", "{pkg}"); },
        [&](auto& rows) { replace(rows, "TaskDescription_117", "{pkg:9}"); },
    };
    // Every change gets a fresh copy of the good sheet, so a refusal is owed to that change and
    // not to an earlier one.
    for (const auto& change : changes) {
        auto broken = *sheet;
        change(broken);
        EXPECT_THROW((void)TableRules::LangTaskCsv(broken, tasks, packages, heroes), TableRules::SheetError);
    }
}

// All the faults go into one copy of the table, so one checker run covers them. This works because
// holdsFaults asks only that each expected fault is among those found: further faults caused by
// the same edits do no harm.
TEST(TaskTextCheck, BrokenCopiesFailWithKeyAndColumn) {
    Json doc = Json::parse(*Data::defaultSource()("LangTaskCsv"));
    // Overwrites a cell of a row that is already there and adds none. A mistyped key leaves the
    // table as it was, which shows up later as an expected fault that was not found.
    auto set = [&](const std::string& key, const char* column, const std::string& value) {
        for (auto& r : doc["rows"])
            if (r["ID"] == key) r[column] = value;
    };
    set("TaskDescription_128", "CN", "消灭提拉米苏熊10次");
    set("TaskName_116", "CN", "三星通过第50关");
    set("TaskName_139", "CN", "累计充值600元");
    set("TaskName_140", "EN", "");
    set("TaskDescription_107", "CN", "南瓜法师+9装备一套");
    set("TaskDescription_122", "CN", "青菜游侠碎片*30");
    set("TaskDescription_106", "EN", "Gold 3,000");
    set("TaskDescription_110", "CN", "雪梨云游僧碎片*20");
    set("TaskDescription_126", "CN", "护送洋葱公主毫发无伤");
    set("TaskDescription_155", "CN", "消耗钻石11");
    set("TaskDescription_101", "CN", "使用洋葱剑士在任意关卡中消灭100个敌人");
    set("TaskDescription_163", "CN", "活动期间累计消耗钻石19");
    // Two rows on top of the shipped 153 give the 155 that the last expected fault counts.
    doc["rows"].push_back({{"ID", "TaskName_320"}, {"CN", "每日"}, {"EN", "Daily"}});
    doc["rows"].push_back({{"ID", "TaskName_164"}, {"CN", "多"}, {"EN", ""}});
    // The third text need only be a part of the checker's rule. An empty key and column stand for
    // a fault of the whole table. As an example of a limit, the new TaskDescription_101 has 20
    // characters, with 100 counted as three, against the 17 allowed; the shipped text has 14.
    const std::vector<ExpectedFault> expected = {
        {"TaskDescription_128", "CN", "states 10, not 20 of task 128"},
        {"TaskName_116", "CN", "states 50, not 60"},
        {"TaskName_139", "CN", "states 600, not 6"},
        {"TaskName_140", "EN", "empty"},
        {"TaskDescription_107", "CN", "does not name the hero \"花生枪手\""},
        {"TaskDescription_122", "CN", "calls hero type 13 other than 青菜射手"},
        {"TaskDescription_106", "EN", "a thousands comma in English"},
        {"TaskDescription_110", "CN", "does not name the hero \"苹果原始人\""},
        {"TaskDescription_126", "CN", "does not say 一点生命 for Condition2 1"},
        {"TaskDescription_155", "CN/EN", "not the same text as the name"},
        {"TaskDescription_101", "CN", "more than 17 characters"},
        {"TaskName_320", "ID", "a name for a daily task"},
        {"TaskName_164", "ID", "names no task"},
        {"TaskDescription_163", "CN/EN", "a number, where no task row gives one"},
        {"", "", "rows: 155, should be 153"},
    };
    const auto outcome = ContentCheck::check(overlaySource({{"LangTaskCsv", doc.dump()}}));
    // The reset comes before the assertions because a failing ASSERT_TRUE leaves the test at once,
    // and no fixture empties the tables here.
    Data::reset();
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holdsFaults(outcome.faults, "LangTaskCsv", expected));
}

}  // namespace
