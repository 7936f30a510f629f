// The equipment dialogs' shared view of a piece's level, values and bar.
#include "ui/EquipStats.hpp"

#include "account/Backpack.hpp"
#include "data/Lookups.hpp"
#include "data/Tables.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <cmath>

namespace EquipStats {

// Level 0 and below never reach the table. A level without a row also gives 0, so 0 does not prove
// that the level is the start of the curve.
long long totalExp(int level)
{
    const auto* row = level > 0 ? Global::EquipExp.find(level) : nullptr;
    return row ? row->TotalExp : 0;
}

// A level without a row and a row whose ExpRequired is 0 or less both come out as 1.
long long required(int level)
{
    const auto* row = Global::EquipExp.find(level);
    return row && row->ExpRequired > 0 ? row->ExpRequired : 1;
}

int levelOf(const Equip& piece, long long total)
{
    // Past the curve's last row the piece stands at its last level, never at 0.
    const auto place = Global::equipLevelOf(total);
    // An empty place becomes 90 before the cap applies: a piece with a MaxLevel of 60 then gives
    // min(90, 60) = 60.
    const int level = place ? place->level : 90;
    return std::min(level, piece.getMaxLevel());
}

std::array<long long, 3> values(const Equip& piece, int level)
{
    // 12.9 becomes 12. The floor also rounds down below zero, where the cast alone would cut
    // toward zero.
    auto whole = [](double v) { return static_cast<long long>(std::floor(v)); };
    return {whole(piece.getAttackByLevel(level)), whole(piece.getPMAttrBySlotByLevel(level)), whole(piece.getHCAttrBySlotByLevel(level))};
}

void showValues(const CCBNodePtr& ccb, const std::string& prefix, const Equip& piece, int level)
{
    const auto v = values(piece, level);
    for (int i = 1; i <= 3; ++i)
        setOutletText(ccb, prefix + std::to_string(i), std::to_string(v[static_cast<size_t>(i - 1)]));
}

void showSlotIcons(const CCBNodePtr& ccb, int slot, const std::string& suffix)
{
    static const char* const names[] = {"SpeedIcon", "HitIcon", "wulifangyu", "CritIcon", "mofafangyu", "shenmingzhi"};
    // A slot outside the range takes the nearest end: 0 counts as 1, and 5 as 3.
    const int s = std::clamp(slot, 1, 3);
    // The names stand in pairs in slot order, and i / 2 is the pair's index. For slot 2, s - 1 is
    // 1, so i = 2 and 3 are shown: wulifangyu and CritIcon.
    for (int i = 0; i < 6; ++i)
        setOutletShown(ccb, names[i] + suffix, i / 2 == s - 1);
}

std::shared_ptr<engine::ProgressTimer> addBar(const CCBNodePtr& ccb, const engine::NodePtr& holder, float widthShare, int z,
                                              const char* texture)
{
    auto widget = engine::LayoutReader::loadWidget("UI/UpGradeBar/UpGradeBar.ExportJson");
    if (!widget || !holder)
        return nullptr;
    // The cast gives null when tag 1 is no progress timer. The widget is still added below, and
    // the caller gets a null bar, which setBar accepts.
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1));
    if (bar && texture)
        bar->setSprite(engine::Sprite::createWithSpriteFrameName(texture));
    auto background = ccb ? ccb->outlet("BarBG") : nullptr;
    // fabs keeps the width positive for a mirrored background. With a BarBG of 400 at scale -1, a
    // share of 0.5 and an own width of 200, the scale is 400 * 0.5 / 200 = 1.
    const float width = background ? background->getContentSize().width * std::fabs(background->getScaleX()) : 300.f;
    const float own = widget->getContentSize().width > 0 ? widget->getContentSize().width : 200.f;
    widget->setScaleX(width * widthShare / own);
    holder->addChild(widget, z);
    return bar;
}

void setBar(const std::shared_ptr<engine::ProgressTimer>& bar, double percent)
{
    if (bar)
        bar->setPercentage(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
}

bool holdsOil()
{
    return std::any_of(kOilIds.begin(), kOilIds.end(), [](const std::string& id) {
        // find leaves the map as it is, where operator[] would add an entry for an oil the player
        // never had.
        auto held = PlayerData::toolsNumber.find(id);
        return held != PlayerData::toolsNumber.end() && held->second > 0;
    });
}

}  // namespace EquipStats
