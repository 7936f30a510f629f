// Month cards (expiry times) and limited-time offers (seconds left), with their clock ticks.
#pragma once
#include "engine/Json.hpp"
#include "engine/Label.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// One stored offer: its entry with `state`, `time_state` and `time_offset` as numbers.
struct LimitTimerGoods {
    engine::Json entry = engine::Json::object();
    double state = 0;
    double time_state = 0;
    double time_offset = 0;
};

// A view over a stored offer; every view of an offer shares it, so one countdown is seen by all.
class LimitTimerGoodsView {
public:
    explicit LimitTimerGoodsView(std::shared_ptr<LimitTimerGoods> goods) : goods_(std::move(goods)) {}
    bool isActive() const { return goods_->time_state == 1; }
    bool IsStar() const { return goods_->state == 1 && goods_->time_state == 1 && goods_->time_offset > 0; }
    bool getVisiable() const { return IsStar(); }
    double getIstart() const { return goods_->time_offset; }
    // One second down; the label (when given) shows what is left.
    void updateTimer(const std::shared_ptr<engine::Label>& label);
    bool IsStop() const { return goods_->time_offset <= 0; }
    const engine::Json& entry() const { return goods_->entry; }

private:
    std::shared_ptr<LimitTimerGoods> goods_;
};

// "%02d:%02d:%02d" of seconds, the hours not wrapped at 24; "" at 0 or less.
[[nodiscard]] std::string limitTimeText(double seconds);

namespace PlayerData {

// Month-card name to its expiry as a clock second.
inline std::map<std::string, int64_t, std::less<>> MonthCardData;
inline std::map<std::string, std::shared_ptr<LimitTimerGoods>, std::less<>> mLimitTimerGoods;

// A month_card section (a list whose first element maps names to seconds left); posts
// Global.MSG_MOUTHCARD in every case.
void initMonthCard(const engine::Json* section);
// (true, expiry - now) for a known card, (false, 0) otherwise.
[[nodiscard]] std::pair<bool, int64_t> getMonthCardRemainTime(std::string_view name = "MonthCard");
// A tick for a one-second schedule: posts Global.MSG_MOUTHCARD once in the second a card runs out.
[[nodiscard]] std::function<void()> createMonthCardSchedule();
// A pro_state section; replaces the offers; nothing for none.
void initLimitTimerGoods(const engine::Json* section);
[[nodiscard]] std::optional<LimitTimerGoodsView> getLimitTimerGoods(std::string_view name);

void resetMonthCard();

}  // namespace PlayerData
