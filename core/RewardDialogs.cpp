// The items-gained dialog (gift-code packages and mail rewards): nine slots a page.
#include "core/ItemIcons.hpp"

#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <algorithm>

namespace Global {
namespace {

// Shows gained items in a masked dialog whose one button turns the pages and, on the last one,
// closes it. Two public functions turn their own reward records into Slots, each an amount and a
// function that makes the icon later, and hand them to openPages. That puts the list in a shared
// Pages, draws the first nine entries and gives the button a callback holding the same Pages, so
// the page number survives between clicks.
const std::string kLayout = "ccbUI/message_shop.ccbi";
constexpr size_t kSlots = 9;

// An empty makeIcon, or one that returns null, marks an entry that cannot be shown; draw passes
// over it.
struct Slot {
    std::function<engine::NodePtr()> makeIcon;
    long long number = 0;
};

struct Pages {
    std::vector<Slot> entries;
    size_t page = 1;
    size_t pageCount = 0;
    std::function<void()> done;
    // Weak because the button's callback holds the Pages: a strong pointer here could let dialog
    // and mask keep each other alive.
    std::weak_ptr<MaskLayer> mask;

    // Clears all nine slots first, since a shorter last page would otherwise still show icons and
    // amounts of the page before it.
    void draw(const CCBNode& ccb) const
    {
        for (size_t i = 1; i <= kSlots; ++i) {
            const std::string n = std::to_string(i);
            for (const char* part : {"peiceSprite", "DiamondTTF", "plus"})
                if (auto node = ccb.outlet(part + n))
                    node->setVisible(false);
            if (auto holder = ccb.outlet("peiceSprite" + n))
                holder->removeAllChildren();
        }
        size_t slot = 1;
        // Pages count from 1, so page 2 starts at index 9 and covers the entries 9 to 17.
        const size_t from = (page - 1) * kSlots;
        for (size_t i = from; i < entries.size() && i < from + kSlots; ++i) {
            auto icon = entries[i].makeIcon ? entries[i].makeIcon() : nullptr;
            if (!icon)
                continue;
            // The slot number moves on only for an entry with an icon, so shown entries close up
            // without gaps. A skipped entry still uses up one of the nine entries of its page.
            const std::string n = std::to_string(slot++);
            icon->setScale(0.6f);
            if (auto holder = ccb.outlet("peiceSprite" + n)) {
                holder->addChild(icon);
                holder->setVisible(true);
            }
            if (auto label = ccb.outlet<engine::Label>("DiamondTTF" + n)) {
                label->setString(std::to_string(entries[i].number));
                label->setVisible(true);
            }
            if (auto plus = ccb.outlet("plus" + n))
                plus->setVisible(true);
        }
    }
};

// Gold, diamonds or energy (types 1 to 3) as a slot's icon: the slot's own label under it tells
// the amount, so the icon carries none.
std::function<engine::NodePtr()> currencyIcon(int type)
{
    switch (type) {
    case 1: return [] { return showGoldIcon(0); };
    case 2: return [] { return showDiamondIcon(0); };
    case 3: return [] { return showPowerIcon(0); };
    default: return nullptr;
    }
}

std::shared_ptr<MaskLayer> openPages(std::vector<Slot> entries, std::function<void()> done)
{
    auto pages = std::make_shared<Pages>();
    pages->entries = std::move(entries);
    // Rounds up: 19 entries give (19 + 8) / 9 = 3 pages. An empty list gives 0, and the first
    // click then closes the dialog.
    pages->pageCount = (pages->entries.size() + kSlots - 1) / kSlots;
    pages->done = std::move(done);

    auto mask = CommonFunc::createMaskLayer();
    pages->mask = mask;
    engine::LayoutCallbackTable owner;
    owner.set("onClickYes", std::function<void()>([pages] {
        Global::playButtonSound();
        // Locked before done runs, so the mask still exists for its removal below even if done
        // lets go of it elsewhere.
        auto keep = pages->mask.lock();
        if (pages->page < pages->pageCount) {
            ++pages->page;
            if (keep && keep->getDialog())
                pages->draw(*keep->getDialog());
            return;
        }
        if (pages->done)
            pages->done();
        if (keep)
            keep->removeFromParent();
    }));
    auto ccb = CCBNode::create(kLayout, &owner);
    setOutletCaptions(ccb, {{"YesCaption", "HintUiCharacter_10"}});
    if (auto title = ccb->outlet<engine::Label>("TTFGainItem"))
        title->setString(getMessage("HintUiMessage_shop_1"));
    pages->draw(*ccb);
    ccb->node()->setPosition(centerPoint);
    mask->addChild(ccb->node());
    // The button's callback finds the layout through the mask's dialog; without this a click would
    // raise the page number but redraw nothing.
    mask->setDialog(ccb);
    if (auto scene = engine::Director::getInstance().getRunningScene())
        scene->addChild(mask, 1000);
    return mask;
}

} // namespace

std::shared_ptr<MaskLayer> showMessageShop(const std::vector<PackageEntry>& entries, std::function<void()> done)
{
    // A package of more than nine entries goes on over further pages rather than past the slots.
    std::vector<Slot> slots;
    for (const auto& e : entries) {
        // An entry without a count shows 1 from type 5 on and 0 below that.
        const long long count = e.count.value_or(e.type >= 5 ? 1 : 0);
        Slot slot{nullptr, count};
        switch (e.type) {
        case 1:
        case 2:
        case 3: slot.makeIcon = currencyIcon(e.type); break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            // The equipment icon needs a row in EquipCsv; an id that gives none falls back to the
            // item icon. The lambdas copy id and count because they run at draw time, after this
            // loop is over.
            if (auto levelled = levelledEquipment(e.id); levelled && EquipCsv.find(levelled->equipId))
                slot.makeIcon = [id = levelled->equipId, count] { return showEquipmentIcon(id, count); };
            else
                slot.makeIcon = [id = e.id, count] { return showItemIcon(id, count); };
            break;
        default: break;
        }
        slots.push_back(std::move(slot));
    }
    return openPages(std::move(slots), std::move(done));
}

// Adds up the types 1 to 3 into one entry each and puts them after all other rewards, which keep
// their order. Gold 100, an item, gold 50 becomes the item, then gold 150.
std::vector<MailReward> mergeMailRewards(const std::vector<MailReward>& entries)
{
    std::vector<MailReward> kept;
    std::vector<MailReward> currencies;
    for (const auto& e : entries) {
        if (e.m_type < 1 || e.m_type > 3) {
            kept.push_back(e);
            continue;
        }
        auto same = std::find_if(currencies.begin(), currencies.end(), [&](const MailReward& c) { return c.m_type == e.m_type; });
        if (same == currencies.end())
            currencies.push_back(e);
        else
            same->m_count += e.m_count;
    }
    kept.insert(kept.end(), currencies.begin(), currencies.end());
    return kept;
}

// Merging comes before paging, so repeated currencies take one slot and do not add pages.
std::shared_ptr<MaskLayer> showMailReward2(const std::vector<MailReward>& entries)
{
    std::vector<Slot> slots;
    for (const auto& e : mergeMailRewards(entries)) {
        Slot slot{nullptr, e.m_count};
        slot.makeIcon = e.m_type >= 1 && e.m_type <= 3 ? currencyIcon(e.m_type) : [id = e.id] { return showItemIcon(id); };
        slots.push_back(std::move(slot));
    }
    return openPages(std::move(slots), nullptr);
}

}  // namespace Global
