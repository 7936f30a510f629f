// Where a screen's words stand as the player reads them: the labels shown, their areas in world
// points measured with the real font (make a dimmed::Shots first, so the software renderer measures
// them), which of them overlap and which leave the area they belong in.
#pragma once
#include "core/Config.hpp"
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace layoutcheck {

// The language a test switches to, put back when it goes.
struct KeepLanguage {
    std::string was = Config::LanguageID;
    ~KeepLanguage() { Config::LanguageID = was; }
};

struct Shown {
    const engine::Label* label;
    engine::Rect area;
};

// Every label with text shown on stage under `root` (root included).
inline void shownLabels(const engine::Node& root, std::vector<Shown>& out)
{
    if (!root.isVisible())
        return;
    if (auto* label = dynamic_cast<const engine::Label*>(&root);
        label && !label->getString().empty() && label->isVisibleOnStage() && label->getDisplayedOpacity() > 0)
        out.push_back({label, dimmed::worldArea(*label)});
    for (const auto& child : root.getChildren())
        shownLabels(*child, out);
}

inline std::vector<Shown> shownLabels(const engine::Node& root)
{
    std::vector<Shown> out;
    shownLabels(root, out);
    return out;
}

inline std::string describe(const Shown& s)
{
    const std::string name = s.label->getName().empty() ? "label" : s.label->getName();
    return name + " \"" + s.label->getString() + "\" at " + std::to_string(static_cast<int>(s.area.getMinX())) + ".." +
           std::to_string(static_cast<int>(s.area.getMaxX())) + ", " + std::to_string(static_cast<int>(s.area.getMinY())) +
           ".." + std::to_string(static_cast<int>(s.area.getMaxY()));
}

// The pairs among `labels` whose areas overlap by more than `slack` points each way.
inline std::vector<std::string> overlapping(const std::vector<Shown>& labels, float slack = 1.f)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const engine::Rect& a = labels[i].area;
            const engine::Rect& b = labels[j].area;
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            if (w > slack && h > slack)
                out.push_back(describe(labels[i]) + " overlaps " + describe(labels[j]));
        }
    return out;
}

// The pairs of shown labels under `root` whose areas overlap.
inline std::vector<std::string> overlappingLabels(const engine::Node& root, float slack = 1.f)
{
    return overlapping(shownLabels(root), slack);
}

// The shown labels under `root` that reach out of `area` (world points) by more than `slack`.
inline std::vector<std::string> labelsOutside(const engine::Node& root, engine::Rect area, float slack = 1.f)
{
    std::vector<std::string> out;
    for (const auto& s : shownLabels(root))
        if (s.area.getMinX() < area.getMinX() - slack || s.area.getMaxX() > area.getMaxX() + slack ||
            s.area.getMinY() < area.getMinY() - slack || s.area.getMaxY() > area.getMaxY() + slack)
            out.push_back(describe(s));
    return out;
}

// Where an item's count stands on `slot`, the framed place that shows the item: "" when the
// count's area lies inside the slot and off its frame line (the outer `frameLine` share of the
// slot's side), else what is wrong.
inline std::string countOffFrame(const engine::Label& count, const engine::Node& slot, float frameLine = 0.1f)
{
    const engine::Rect box = dimmed::worldArea(slot);
    const float line = frameLine * std::min(box.size.width, box.size.height);
    const engine::Rect inner{box.getMinX() + line, box.getMinY() + line, box.size.width - 2.f * line,
                             box.size.height - 2.f * line};
    const Shown shown{&count, dimmed::worldArea(count)};
    const engine::Rect& a = shown.area;
    if (a.getMinX() >= inner.getMinX() && a.getMaxX() <= inner.getMaxX() && a.getMinY() >= inner.getMinY() &&
        a.getMaxY() <= inner.getMaxY())
        return "";
    return describe(shown) + " is not inside the frame line of " + (slot.getName().empty() ? "its slot" : slot.getName()) +
           " at " + std::to_string(static_cast<int>(box.getMinX())) + ".." + std::to_string(static_cast<int>(box.getMaxX())) +
           ", " + std::to_string(static_cast<int>(box.getMinY())) + ".." + std::to_string(static_cast<int>(box.getMaxY()));
}

// Where a count stands beside a piece's diamond, drawn in `picture`'s square with its corners
// `reach` of the side from the middle: "" when no point of the count's area lies on or inside
// the diamond, else what is wrong.
inline std::string offDiamond(const engine::Label& count, const engine::Node& picture, float reach)
{
    const engine::Rect box = dimmed::worldArea(picture);
    const float rx = reach * box.size.width, ry = reach * box.size.height;
    const Shown shown{&count, dimmed::worldArea(count)};
    const engine::Rect& a = shown.area;
    // The point of the area nearest the middle, each way on its own.
    const float dx = std::max({0.f, a.getMinX() - box.getMidX(), box.getMidX() - a.getMaxX()});
    const float dy = std::max({0.f, a.getMinY() - box.getMidY(), box.getMidY() - a.getMaxY()});
    if (rx > 0.f && ry > 0.f && dx / rx + dy / ry > 1.f)
        return "";
    return describe(shown) + " runs onto the diamond around " + std::to_string(static_cast<int>(box.getMidX())) + ", " +
           std::to_string(static_cast<int>(box.getMidY())) + " reaching " + std::to_string(static_cast<int>(rx));
}

struct CountCheck {
    int checked = 0;
    std::vector<std::string> faults;
};

// Each shown frame named `slotName` under `root`, with the counts (shown labels) beside it in its
// place, checked with countOffFrame.
inline void countsOffFrames(const engine::Node& root, const std::string& slotName, CountCheck& out)
{
    if (!root.isVisible())
        return;
    if (const auto slot = root.getChildByName(slotName))
        for (const auto& child : root.getChildren())
            if (auto* label = dynamic_cast<const engine::Label*>(child.get()); label && label->isVisible() &&
                                                                               !label->getString().empty()) {
                ++out.checked;
                if (auto fault = countOffFrame(*label, *slot); !fault.empty())
                    out.faults.push_back(fault);
            }
    for (const auto& child : root.getChildren())
        countsOffFrames(*child, slotName, out);
}

inline CountCheck countsOffFrames(const engine::Node& root, const std::string& slotName)
{
    CountCheck out;
    countsOffFrames(root, slotName, out);
    return out;
}

// Where a label's lines are drawn, in world points: its words, not the box they wrap in.
inline engine::Rect inkArea(const engine::Label& label)
{
    const auto& layout = label.getLayout();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& line : layout.lines) {
        const engine::Vec2 a = label.convertToWorldSpace(line.origin);
        const engine::Vec2 b = label.convertToWorldSpace({line.origin.x + line.width, line.origin.y + layout.lineHeight});
        minX = std::min({minX, a.x, b.x});
        maxX = std::max({maxX, a.x, b.x});
        minY = std::min({minY, a.y, b.y});
        maxY = std::max({maxY, a.y, b.y});
    }
    return layout.lines.empty() ? engine::Rect{} : engine::Rect{minX, minY, maxX - minX, maxY - minY};
}

// Whether `a` and `b` come closer than `gap` points each way.
inline bool meet(const engine::Rect& a, const engine::Rect& b, float gap)
{
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > -gap &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > -gap;
}

// The end of a walk over the shipped tollgates' objective lines in one language: enough of them
// walked, some long English line wrapped among them, and no fault (each listed with the first
// tollgate that shows it).
inline void expectTollgateLinesRead(const std::string& language, int walked, int wrapped,
                                    const std::map<std::string, long long>& faults)
{
    EXPECT_GT(walked, 100) << language << ": the shipped tollgates with objectives";
    if (language == "EN") {
        EXPECT_GT(wrapped, 0) << "the long English lines were among them";
    }
    std::string listed;
    for (const auto& [fault, id] : faults)
        listed += "\n  tollgate " + std::to_string(id) + ": " + fault;
    EXPECT_TRUE(faults.empty()) << language << ":" << listed;
}

// The design area, the window the player sees.
inline engine::Rect screen()
{
    const engine::Size size = engine::Director::getInstance().getWinSize();
    return {0.f, 0.f, size.width, size.height};
}

}  // namespace layoutcheck
