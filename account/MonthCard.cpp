// Month cards and limited-time offers.
#include "account/MonthCard.hpp"

#include "account/AnswerValue.hpp"
#include "core/Global.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Tracks month cards and limited-time offers, which keep time in two ways. A card's seconds left
// are turned into a fixed expiry on the clock, and a scheduled tick compares that with the time
// now. An offer keeps its seconds left and is counted down by calls to updateTimer on a view.
// Changes to cards are announced with an event; offers are read through their views.
void post(const std::string& name) { engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name); }

}  // namespace

std::string limitTimeText(double seconds)
{
    // Written as a negation so that NaN gives an empty text too.
    if (!(seconds > 0))
        return {};
    const auto t = static_cast<long long>(std::floor(seconds));
    char text[48];
    // 90061 seconds give "25:01:01"; a fraction is cut off, so 0.5 gives "00:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", t / 3600, (t % 3600) / 60, t % 60);
    return text;
}

void LimitTimerGoodsView::updateTimer(const std::shared_ptr<engine::Label>& label)
{
    // Takes off one second per call, whatever time has passed. Views share the offer, so it should
    // be ticked from one place; the value may go below 0, where the text is empty.
    goods_->time_offset -= 1;
    // The stored entry is what screens read the offer from: it counts down with the view.
    goods_->entry["time_offset"] = goods_->time_offset;
    if (label)
        label->setString(limitTimeText(goods_->time_offset));
}

namespace PlayerData {

void initMonthCard(const engine::Json* section)
{
    if (section && section->is_array() && !section->empty() && (*section)[0].is_object()) {
        const int64_t now = engine::Clock::now();
        MonthCardData.clear();
        // With the clock at 1000, a card with 3600 seconds left is stored as 4600. An unusable
        // section skips this and leaves the known cards as they were.
        for (auto it = (*section)[0].begin(); it != (*section)[0].end(); ++it)
            MonthCardData[it.key()] = now + AnswerValue::whole(it.value(), 0);
    }
    post(Global::MSG_MOUTHCARD);
}

std::pair<bool, int64_t> getMonthCardRemainTime(std::string_view name)
{
    const auto it = MonthCardData.find(name);
    if (it == MonthCardData.end())
        return {false, 0};
    // An expired card is still known: expiry 4600 at clock 5000 gives (true, -400), so callers
    // must check the sign.
    return {true, it->second - engine::Clock::now()};
}

std::function<void()> createMonthCardSchedule()
{
    // Held by shared pointer so that copies of the returned function share one last tick.
    auto last = std::make_shared<int64_t>(engine::Clock::now());
    return [last] {
        const int64_t now = engine::Clock::now();
        for (const auto& [name, expiry] : MonthCardData) {
            // Looks at the span since the last tick, not at one second, so a late tick misses
            // nothing: last 99, now 102 and expiry 101 still post. Cards that ran out before the
            // schedule was made do not.
            if (expiry > *last && expiry <= now) {
                post(Global::MSG_MOUTHCARD);
                // One post covers all cards of the span, and leaving here keeps the loop off a map
                // that a listener may have refilled.
                break;
            }
        }
        *last = now;
    };
}

void initLimitTimerGoods(const engine::Json* section)
{
    if (!section || !section->is_array())
        return;
    mLimitTimerGoods.clear();
    for (const auto& entry : *section) {
        if (!entry.is_object())
            continue;
        auto goods = std::make_shared<LimitTimerGoods>();
        goods->entry = entry;
        goods->state = AnswerValue::number(entry, "state", 0);
        goods->time_state = AnswerValue::number(entry, "time_state", 0);
        goods->time_offset = AnswerValue::number(entry, "time_offset", 0);
        // Written back so that the entry and the fields hold the same numbers.
        goods->entry["state"] = goods->state;
        goods->entry["time_state"] = goods->time_state;
        goods->entry["time_offset"] = goods->time_offset;
        // Offers are keyed by icon, so the later of two with the same icon stays. Views taken
        // earlier keep the old offer alive and do not see the new one.
        mLimitTimerGoods[AnswerValue::text(entry, "icon")] = std::move(goods);
    }
}

std::optional<LimitTimerGoodsView> getLimitTimerGoods(std::string_view name)
{
    const auto it = mLimitTimerGoods.find(name);
    if (it == mLimitTimerGoods.end())
        return std::nullopt;
    return LimitTimerGoodsView(it->second);
}

void resetMonthCard()
{
    MonthCardData.clear();
    mLimitTimerGoods.clear();
}

}  // namespace PlayerData
