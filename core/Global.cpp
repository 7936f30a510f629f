// Building the shared namespace: the data tables first, then the constants that follow them.
#include "core/Global.hpp"

#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "host/Host.hpp"

namespace Global {
namespace {

// The window size comes from the director unscaled, while the design sizes are multiplied by `s`,
// so the director needs its window before this runs.
void setMetrics(float s)
{
    scaleFactor = s;
    realSize = engine::Director::getInstance().getVisibleSize();
    winSize = {640.f * s, 960.f * s};
    resSize = {720.f * s, 1136.f * s};
    centerPoint = {realSize.width / 2.f, realSize.height / 2.f};
    initPoint = {-realSize.width / 2.f, -realSize.height / 2.f};
    mapCenterPoint = {winSize.width / 2.f, winSize.height / 2.f};
    // Half the difference of the widths: a 720-wide window with `s` 1 gives 360 - 320 = 40; a
    // window narrower than the design area gives a negative offset.
    diffX = realSize.width / 2.f - winSize.width / 2.f;
    diffY = realSize.height / 2.f - winSize.height / 2.f;
}

void dropRunTimeFields()
{
    mBlockTargetEff.reset();
    mHpLabel.reset();
    mLevelLabel.reset();
    resetFadeMusic();
}

} // namespace

TableSource searchPathTableSource()
{
    // Captures nothing and asks for FileUtils at each call, so the returned source can outlive
    // this function.
    return [](std::string_view tableName) -> std::optional<std::string> {
        auto& files = engine::FileUtils::getInstance();
        return files.getStringFromFile("data/tables/" + std::string(tableName) + ".json");
    };
}

LoadStatus load() { return load(Host::get().RTGetScaleFactor(), searchPathTableSource()); }

LoadStatus load(float s, const TableSource& source)
{
    dropRunTimeFields();
    Config::MinorVersion = 7;

    // A failure here returns with metrics and tuning still at their previous values, though the
    // run-time fields are already dropped.
    auto tables = Data::load(source);
    if (!tables.ok())
        return {tables.code, tables.key, tables.message};

    // Metrics need no table row, so they are already renewed if row 1 turns out to be missing; the
    // tuning is not.
    setMetrics(s);
    const auto* row = globalCsv.find(1);
    if (!row)
        return {-1, "DataTableBadForm", "globalCsv: row 1 is missing"};
    gridWidth = static_cast<float>(row->GridWidth) * s;
    gridHeight = static_cast<float>(row->GridHeight) * s;
    powerHit = row->PowerHit;
    powerKill = row->PowerKill;
    maxChain = row->MaxChain;
    // Milliseconds to seconds: 1500 becomes 1.5, and the floating divisor keeps the fraction.
    chainTime = row->ChainWindow / 1000.0;
    chainDamage = row->ChainDamageBonus;
    tipsNumber = row->TipsNumber;
    MONSTER_SHIFT_Y = 20.f * s;
    return {};
}

// These values repeat the initialisers in the header, so a default changed there must change here
// too.
void reset()
{
    mBlockTargetEff.reset();
    mHpLabel.reset();
    mLevelLabel.reset();
    scaleFactor = 1.f;
    realSize = winSize = resSize = {};
    centerPoint = initPoint = mapCenterPoint = {};
    diffX = diffY = 0.f;
    MONSTER_SHIFT_Y = 20.f;
    gridWidth = gridHeight = 80.f;
    powerHit = 2;
    powerKill = 10;
    maxChain = 999;
    chainTime = 1.5;
    chainDamage = 5;
    tipsNumber = 10;
}

}  // namespace Global
