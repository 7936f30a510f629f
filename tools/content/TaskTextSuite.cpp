// The task texts: a name for every main and event task and none for a daily one, a description for
// every task (and the two kept for 163, which has no task row), both languages in every row, the
// sizes, and every number a text states against the task it belongs to (its condition, tollgate,
// reward or package).
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
constexpr const char* kTable = "LangTaskCsv";

// What one of a task's two texts states.
enum class States { Condition, Tollgate, Reward, Pieces, Title, SameAsName };

struct Kind {
    int first, last;
    States name, description;
};
const Kind kKinds[] = {
    {101, 105, States::Pieces, States::Condition},     {106, 110, States::Condition, States::Reward},
    {111, 116, States::Tollgate, States::Reward},      {117, 123, States::Condition, States::Reward},
    {124, 138, States::Title, States::Condition},      {139, 150, States::Condition, States::Reward},
    {151, 153, States::Condition, States::Condition},  {154, 162, States::Condition, States::SameAsName},
    {301, 337, States::Title, States::Condition},
};

const Kind* kindOf(int task) {
    for (const auto& k : kKinds)
        if (task >= k.first && task <= k.last) return &k;
    return nullptr;
}

// The id whose name and description the table keeps without a task row.
constexpr int kTextWithoutTask = 163;

// The numbers a text writes, in order; `commas` is set when one carries a thousands comma.
std::vector<long long> numbersIn(const std::string& text, bool& commas) {
    std::vector<long long> out;
    commas = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::string digits;
        while (i < text.size()) {
            if (text[i] >= '0' && text[i] <= '9') {
                digits += text[i++];
            } else if (text[i] == ',' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
                commas = true;
                ++i;
            } else {
                break;
            }
        }
        out.push_back(std::stoll(digits));
    }
    return out;
}

bool numbersStated(const std::string& text) { return text.find_first_of("0123456789") != std::string::npos; }

std::string listed(const std::vector<long long>& numbers) {
    std::string out;
    for (const auto n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out.empty() ? "none" : out;
}

const char* const kHeroWords[] = {"onion", "mushroom", "broccoli", "peanut", "pumpkin", "potato", "blueberry", "tomato",
                                  "pear",  "cherry",   "apple",    "eggplant", "green", "chestnut", "peach"};

// The Chinese name the task texts give a hero type: the hero table's, but 青菜射手 for type 13.
std::string heroName(int type) {
    if (type == 13) return "青菜射手";
    char key[32];
    std::snprintf(key, sizeof key, "TowerName_T%02d01", type);
    const auto* row = Global::LangTowerCsv.find(key);
    return row ? row->CN : std::string();
}

int heroOfPiece(const std::string& id) {
    return id.size() >= 3 && id[0] == 'T' && id[1] >= '0' && id[1] <= '9' && id[2] >= '0' && id[2] <= '9' ? std::stoi(id.substr(1, 2)) : 0;
}

struct Wanted {
    std::vector<long long> numbers;  // every number the text is to state, in any order
    std::vector<int> heroes;         // hero types it is to name
    bool inWords = false;            // the one count is 1 or 2, which a text may write in words
};

// What a text stating `what` of `task` is to hold.
Wanted wanted(const Global::TaskCsvRecord& task, States what) {
    Wanted w;
    if (what == States::Condition) {
        // Top-up targets of 139 to 142 count hundredths of a yuan; the texts state whole yuan.
        const long long n = task.TaskID >= 139 && task.TaskID <= 142 ? task.Condition1 / 100 : task.Condition1;
        // The escort tasks state the onion princess's hit points in words.
        if (task.TaskID < 125 || task.TaskID > 127) w.numbers.push_back(n);
        w.inWords = n == 1 || n == 2;
        if (task.TaskType1 == 10004 && task.TaskType3 >= 1) w.heroes.push_back(task.TaskType3);
    } else if (what == States::Tollgate) {
        w.numbers.push_back(task.TaskType3);
    } else if (what == States::Pieces) {
        w.heroes.push_back(heroOfPiece(task.RewardItemID));
    } else if (what == States::Reward && task.RewardType == 10) {
        const auto* package = Global::ShopPackageCsv.find(task.RewardItemID);
        if (!package) return w;
        const std::pair<int, const std::string*> slots[] = {{package->Type1, &package->Tools1ID}, {package->Type2, &package->Tools2ID},
                                                            {package->Type3, &package->Tools3ID}, {package->Type4, &package->Tools4ID},
                                                            {package->Type5, &package->Tools5ID}};
        const int counts[] = {package->Tools1Number, package->Tools2Number, package->Tools3Number, package->Tools4Number, package->Tools5Number};
        std::set<std::string> sets;
        for (int i = 0; i < 5; ++i) {
            const auto& [type, id] = slots[i];
            if (type == 3 || type == 6) {
                w.numbers.push_back(counts[i]);
                if (type == 6) w.heroes.push_back(heroOfPiece(*id));
            } else if (type == 7) {
                // Three items of one hero and level are one set, stated by its level.
                const auto b = id->find('B'), l = id->rfind('L');
                if (b == std::string::npos || l == std::string::npos) continue;
                if (!sets.insert(id->substr(0, b) + id->substr(l)).second) continue;
                w.numbers.push_back(std::stoll(id->substr(l + 1)));
                w.heroes.push_back(std::stoi(id->substr(0, b)));
            }
        }
    } else if (what == States::Reward) {
        w.numbers.push_back(task.RewardNumber);
        if (task.RewardType == 6) w.heroes.push_back(heroOfPiece(task.RewardItemID));
    }
    return w;
}

void checkText(Checker& c, const std::string& key, const Global::TaskCsvRecord& task, States what, const Global::LangCsvRecord& row) {
    for (const bool chinese : {true, false}) {
        const std::string& text = chinese ? row.CN : row.EN;
        const char* column = chinese ? "CN" : "EN";
        if (text.empty()) continue;
        bool commas = false;
        auto got = numbersIn(text, commas);
        if (!chinese && commas) c.fail(kTable, key, column, "a thousands comma in English");
        const Wanted w = wanted(task, what);
        auto want = w.numbers;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        const bool spelled = w.inWords && got.empty() &&
                             (chinese ? text.find("一") != std::string::npos || text.find("两") != std::string::npos || text.find("首") != std::string::npos
                                      : text.find("once") != std::string::npos || text.find("twice") != std::string::npos ||
                                            text.find(" a ") != std::string::npos || text.find(" an ") != std::string::npos);
        if (got != want && !spelled)
            c.fail(kTable, key, column, "states " + listed(got) + ", not " + listed(want) + " of task " + std::to_string(task.TaskID));
        for (const int hero : w.heroes) {
            const std::string name = chinese ? heroName(hero) : (hero >= 1 && hero <= 15 ? kHeroWords[hero - 1] : "");
            if (name.empty() || text.find(name) == std::string::npos) c.fail(kTable, key, column, "does not name the hero \"" + name + "\"");
        }
        if (chinese && text.find("青菜游侠") != std::string::npos) c.fail(kTable, key, column, "calls hero type 13 other than 青菜射手");
    }
}

void run(Checker& c) {
    if (!c.ready("the task texts", {kTable})) return;
    c.count(kTable, "rows", static_cast<long long>(Global::LangTaskCsv.size()), 153);
    // Every keyed row belongs to a task: a name to a main or event task, a description to any task.
    for (const auto& e : Global::LangTaskCsv) {
        const auto& r = *e.record;
        if (e.key.empty()) {
            if (!r.CN.empty() || !r.EN.empty()) c.fail(kTable, "", "CN/EN", "the blank row holds a text");
            continue;
        }
        const bool name = e.key.rfind("TaskName_", 0) == 0;
        if (!name && e.key.rfind("TaskDescription_", 0) != 0) {
            c.fail(kTable, e.key, "ID", "neither a task name nor a description");
            continue;
        }
        const std::string id = e.key.substr(name ? 9 : 16);
        const bool digits = !id.empty() && id.size() < 7 && id.find_first_not_of("0123456789") == std::string::npos;
        const int number = digits ? std::stoi(id) : 0;
        const auto* task = digits ? Global::TaskCsv.find(number) : nullptr;
        if (!task && number != kTextWithoutTask) c.fail(kTable, e.key, "ID", "names no task");
        else if (task && name && task->TaskSystem == 3) c.fail(kTable, e.key, "ID", "a name for a daily task");
        if (r.CN.empty()) c.fail(kTable, e.key, "CN", "empty");
        if (r.EN.empty()) c.fail(kTable, e.key, "EN", "empty");
        if (!task && number == kTextWithoutTask && numbersStated(r.CN + r.EN)) c.fail(kTable, e.key, "CN/EN", "a number, where no task row gives one");
        const std::size_t cn = string::utf8Length(r.CN), en = string::utf8Length(r.EN);
        if (cn > (name ? 10u : 17u)) c.fail(kTable, e.key, "CN", "more than " + std::to_string(name ? 10 : 17) + " characters");
        if (en > (name ? 36u : 44u)) c.fail(kTable, e.key, "EN", "more than " + std::to_string(name ? 36 : 44) + " characters");
        for (const std::string* text : {&r.CN, &r.EN})
            if (text->find('%') != std::string::npos || text->find('\n') != std::string::npos || (!text->empty() && (text->front() == ' ' || text->back() == ' ')))
                c.fail(kTable, e.key, text == &r.CN ? "CN" : "EN", "not one plain line");
    }
    for (const char* prefix : {"TaskName_", "TaskDescription_"})
        if (!Global::LangTaskCsv.find(prefix + std::to_string(kTextWithoutTask)))
            c.fail(kTable, prefix + std::to_string(kTextWithoutTask), "ID", "missing");
    for (const auto& e : Global::TaskCsv) {
        const auto& task = *e.record;
        const std::string id = std::to_string(task.TaskID);
        const auto* name = Global::LangTaskCsv.find("TaskName_" + id);
        const auto* about = Global::LangTaskCsv.find("TaskDescription_" + id);
        if (!about) c.fail(kTable, "TaskDescription_" + id, "ID", "missing");
        if (!name && task.TaskSystem != 3) c.fail(kTable, "TaskName_" + id, "ID", "missing");
        const Kind* kind = kindOf(task.TaskID);
        if (!kind) {
            c.fail("TaskCsv", task.TaskID, "TaskID", "a task the texts do not know");
            continue;
        }
        if (name) checkText(c, "TaskName_" + id, task, kind->name, *name);
        if (about && kind->description == States::SameAsName) {
            if (name && (about->CN != name->CN || about->EN != name->EN)) c.fail(kTable, "TaskDescription_" + id, "CN/EN", "not the same text as the name");
        } else if (about) {
            checkText(c, "TaskDescription_" + id, task, kind->description, *about);
        }
        // The escort tasks say the onion princess's hit points: Condition2 10 unhurt, 1 one left.
        if (about && task.TaskID >= 125 && task.TaskID <= 127) {
            const char* words = task.Condition2 == 10 ? "毫发无伤" : "一点生命";
            if (about->CN.find(words) == std::string::npos) c.fail(kTable, "TaskDescription_" + id, "CN", std::string("does not say ") + words + " for Condition2 " + std::to_string(task.Condition2));
        }
    }
}

const ContentCheck::Registered suite{"tasktexts", &run};

}  // namespace
