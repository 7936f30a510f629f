// The text tables: the hint table's rows, the format of every text table's texts, an English text
// wherever a shown row has a Chinese one, one English name a hero, and a text in both
// languages for every key the game's code names (the checks live in tools/TextChecks; this suite
// reports what they find).
#include "tools/content/ContentCheck.hpp"

#include "tools/TextChecks.hpp"
#include "GamePaths.hpp"

#include <string>

namespace {

using ContentCheck::Checker;

// A finding "table key column: rule", or "table: rule" for the table as a whole.
void report(Checker& c, const std::string& finding) {
    const auto colon = finding.find(": ");
    const std::string head = finding.substr(0, colon), rule = colon == std::string::npos ? finding : finding.substr(colon + 2);
    const auto first = head.find(' '), last = head.rfind(' ');
    if (first == std::string::npos || first == last) c.fail(head, "", "", rule);
    else c.fail(head.substr(0, first), head.substr(first + 1, last - first - 1), head.substr(last + 1), rule);
}

void run(Checker& c) {
    std::string error;
    const auto denied = TextChecks::readDenyList(TextChecks::defaultDenyList(), error);
    if (!denied) {
        c.fail("TextDenyList", "", "", error);
        return;
    }
    // Texts with a conversion but no listed argument kinds wait for their table's content.
    c.ready("text conversions without listed argument kinds", {"LangHintCsv", "LangOtherCsv", "LangEquipCsv", "LangTowerCsv",
                                                              "LangMonsterCsv", "LangAchievementCsv", "LangTaskCsv", "LangMaterialCsv"});
    for (const auto& finding : TextChecks::checkTextFormats(*denied)) report(c, finding);
    for (const auto& finding : TextChecks::checkHintRows()) report(c, finding);
    for (const auto& finding : TextChecks::checkEnglishTexts()) report(c, finding);
    for (const auto& finding : TextChecks::checkHeroNames()) report(c, finding);
    const auto named = TextChecks::namedKeys(GAME_SOURCE_ROOT, TextChecks::gameFolders());
    if (named.empty()) c.fail("LangHintCsv", "", "", std::string("no key named in the game's code under ") + GAME_SOURCE_ROOT);
    for (const auto& finding : TextChecks::checkNamedKeys(named)) report(c, finding);
}

const ContentCheck::Registered suite{"text", &run};

}  // namespace
