// The player header of the main scene and the world map.
#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "core/UIHelper.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

namespace UIHelper {

// Fills the player header of a layout and keeps it up to date. Two refresh functions do the work,
// one for the month card and one for level, name and experience; each runs once right away and
// again whenever its message arrives. Their listeners hang on the month-card button and the
// progress bar, so without that node the matching part is drawn once and not refreshed. The mode
// decides how much of the player part is filled in.
void createHeadInfo(const std::shared_ptr<CCBNode>& ui, int mode)
{
    if (!ui)
        return;
    if (auto holder = ui->outlet("Sprite6")) {
        holder->addChild(HeadData::showIcon());
        holder->setScale(0.95f);
        holder->setVisible(true);
    }

    // Weak pointers let the listeners outlive the nodes without owning them; an outlet the layout
    // lacks is simply skipped.
    std::weak_ptr<engine::Node> card1 = ui->outlet("yueka1");
    std::weak_ptr<engine::Node> card2 = ui->outlet("yueka2");
    std::weak_ptr<engine::Node> cardButton = ui->outlet("yuekaButton");
    // At most one card picture shows: with a card and time left the first, with a card and none
    // left the second. Without a card both are hidden, and the button too.
    auto monthCard = [card1, card2, cardButton] {
        auto [has, left] = PlayerData::getMonthCardRemainTime("MonthCard");
        if (auto n = card1.lock())
            n->setVisible(has && left > 0);
        if (auto n = card2.lock())
            n->setVisible(has && left <= 0);
        if (auto n = cardButton.lock())
            n->setVisible(has);
    };
    monthCard();
    // The month-card tick runs while the button that shows the card is on stage.
    if (auto button = cardButton.lock()) {
        auto tick = PlayerData::createMonthCardSchedule();
        // The tick is scheduled on the global target, not on the button, so it has to be stopped
        // through this handle in the exit handler.
        const auto tickHandle = engine::Director::getInstance().getScheduler().schedule(
            [tick](float) { tick(); }, engine::Scheduler::kGlobalTarget, 1.f);
        CommonFunc::UIRegisterListener(button, {{Global::MSG_MOUTHCARD, monthCard}},
                                       {{"exit", [tickHandle] {
                                             engine::Director::getInstance().getScheduler().unschedule(tickHandle);
                                         }}});
    }

    auto bar = Global::showProgress(ui->outlet("BarNode1"), mode);
    std::weak_ptr<engine::ProgressTimer> weakBar = bar;
    std::weak_ptr<engine::Label> level = ui->outlet<engine::Label>("level");
    std::weak_ptr<engine::Label> name = ui->outlet<engine::Label>("Name");
    std::weak_ptr<engine::Label> exp = ui->outlet<engine::Label>("ExpLabel");
    auto player = [weakBar, level, name, exp, mode] {
        if (auto l = level.lock())
            l->setString(std::to_string(PlayerData::mLevel));
        if (auto b = weakBar.lock())
            b->setPercentage(static_cast<float>(PlayerData::mExpPercent));
        // Other modes get only the level and the bar; name and experience text are for mode 1.
        if (mode != 1)
            return;
        if (auto n = name.lock())
            n->setString(PlayerData::playerName);
        if (auto e = exp.lock()) {
            const auto* row = Global::RoleExp.find(PlayerData::mLevel);
            // A level without a row in the table shows 0 as required, for example "120 / 0".
            const long long required = row ? static_cast<long long>(row->ExpRequired) : 0;
            e->setString(std::to_string(PlayerData::mExp) + " / " + std::to_string(required));
        }
    };
    player();
    if (bar)
        CommonFunc::UIRegisterListener(bar, {{Global::MSG_PLAYER, player}}, {});
}

}  // namespace UIHelper
