// The equipment row the replacement list and the bag share, as the player reads it: its words on
// the cream inside its wooden frame, its skill's picture big enough to make out, its select button
// on the row and in the list's view. Make a dimmed::Shots first, so the words are measured.
#pragma once
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Node.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/TextFit.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace equiprow {

// The frame's wood and its dark line take 17 points at the top and the left, 19 at the right and
// 21 at the bottom, where its shadow falls; words keep this much further in.
constexpr float kMargin = 2.f;
// The least side of the skill's picture a player makes out without leaning in.
constexpr float kSkillIconSide = 30.f;
// The least size a piece's name and its skill's name read at.
constexpr float kNameSize = 14.f;

inline engine::Rect cream(const engine::NodePtr& row)
{
    auto frame = engine::findNodeByName(row, "panel");
    if (!frame)
        return {};
    const engine::Rect a = dimmed::worldArea(*frame);
    return {a.getMinX() + 17.f, a.getMinY() + 21.f, a.size.width - 36.f, a.size.height - 38.f};
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f)
{
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

inline bool meet(const engine::Rect& a, const engine::Rect& b, float slack = 1.f)
{
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > slack &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > slack;
}

// The shown select control: the bag's tick box or the list's select button (none on a worn row).
inline engine::NodePtr selectControl(const engine::NodePtr& row)
{
    for (const char* name : {"onClickSelectEquipButton", "SelectBox"})
        if (auto n = engine::findNodeByName(row, name); n && n->isVisibleOnStage())
            return n;
    return nullptr;
}

// What is wrong with a shown row laid in a list whose view covers `list` (world points); empty
// when nothing is.
inline std::vector<std::string> faults(const engine::NodePtr& row, const engine::Rect& list)
{
    std::vector<std::string> out;
    const engine::Rect c = cream(row);
    if (c.size.width <= 0.f)
        return {"the row has no frame"};
    const engine::Rect words{c.getMinX() + kMargin, c.getMinY() + kMargin, c.size.width - 2.f * kMargin,
                             c.size.height - 2.f * kMargin};
    for (auto& s : layoutcheck::labelsOutside(*row, words, 0.f))
        out.push_back("off the cream: " + s);
    for (auto& s : layoutcheck::overlappingLabels(*row))
        out.push_back("overlap: " + s);
    for (auto& s : textfit::overflowingLabels(row))
        out.push_back("cut: " + s);
    for (const char* outlet : {"ItemName_1", "SkillName2"})
        if (auto name = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(row, outlet));
            name && name->getFittedFontSize() < kNameSize)
            out.push_back(std::string(outlet) + " shrinks to " + std::to_string(name->getFittedFontSize()));

    std::vector<std::pair<std::string, engine::Rect>> pictures;
    auto holder = engine::findNodeByName(row, "Ability");
    if (!holder || holder->getChildren().empty()) {
        out.push_back("no skill picture");
    } else {
        const engine::Rect icon = dimmed::worldArea(*holder->getChildren().front());
        if (std::min(icon.size.width, icon.size.height) < kSkillIconSide)
            out.push_back("the skill picture is " + std::to_string(icon.size.width) + " points across");
        if (!inside(icon, c))
            out.push_back("the skill picture leaves the cream");
        pictures.emplace_back("skill picture", icon);
    }
    if (auto select = selectControl(row)) {
        const engine::Rect box = dimmed::worldArea(*select);
        if (!inside(box, c))
            out.push_back("the select control leaves the cream");
        if (!inside(box, list))
            out.push_back("the select control leaves the list");
        pictures.emplace_back("select control", box);
    }
    // No word of the row lies on the skill's picture or the select control (but its own caption).
    for (const auto& [what, area] : pictures)
        for (const auto& s : layoutcheck::shownLabels(*row)) {
            const bool own = what == "select control" && s.label->getParent() &&
                             s.label->getParent()->getName() == "onClickSelectEquipButton";
            if (!own && meet(s.area, area))
                out.push_back(layoutcheck::describe(s) + " lies on the " + what);
        }
    return out;
}

// The longest few piece names and skill names of the tables in the language shown, by measured
// width: a row showing them shows every other.
inline std::vector<std::pair<std::string, std::string>> longestNames(size_t count = 4)
{
    std::vector<std::string> names, skills;
    // Rows the text tables name nothing for are the tables' own trials, never dropped to a player.
    const auto named = [](const std::string& key) {
        std::string text = Global::getMessage(key);
        return text == key ? std::string() : text;
    };
    for (const auto& entry : Global::EquipCsv) {
        const std::string name = named("EquipName_" + entry.record->ID);
        if (name.empty())
            continue;
        names.push_back(name);
        if (const auto* skill = Global::TowerSkillCsv.find(entry.record->Skill))
            if (std::string s = named("TowerSkillName_" + skill->SkillID); !s.empty())
                skills.push_back(s);
    }
    auto wide = [](std::vector<std::string>& texts) {
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        auto probe = engine::Label::create("", "font/JYT.TTF", 22.f);
        std::vector<std::pair<float, std::string>> measured;
        for (const auto& t : texts) {
            probe->setString(t);
            measured.emplace_back(probe->getContentSize().width, t);
        }
        std::sort(measured.begin(), measured.end(), std::greater<>());
        texts.clear();
        for (const auto& m : measured)
            texts.push_back(m.second);
    };
    wide(names);
    wide(skills);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < count && i < names.size() && i < skills.size(); ++i)
        out.emplace_back(names[i], skills[i]);
    return out;
}

// Every fault of `row` with each of the longest names written on it, then its own put back.
inline std::vector<std::string> faultsWithLongestNames(const engine::NodePtr& row, const engine::Rect& list)
{
    auto name = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(row, "ItemName_1"));
    auto skill = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(row, "SkillName2"));
    if (!name || !skill)
        return {"the row has no name or skill name"};
    const std::string ownName = name->getString(), ownSkill = skill->getString();
    std::vector<std::string> out = faults(row, list);
    for (const auto& [piece, skillName] : longestNames()) {
        name->setString(piece);
        skill->setString(skillName);
        for (auto& f : faults(row, list))
            out.push_back(piece + " / " + skillName + ": " + f);
    }
    name->setString(ownName);
    skill->setString(ownSkill);
    return out;
}

} // namespace equiprow
