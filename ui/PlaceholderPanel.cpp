// The panel of a name no screen has: its title, a note that it is not open, and a button home.
#include "ui/PlaceholderPanel.hpp"

#include "core/GlobalText.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Scale9Sprite.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"

#include <map>
#include <memory>

namespace PlaceholderPanel {
namespace {

// What one name needs between calls: the panel handed out, its node while shown, and the last
// argument for lastArgument().
struct Entry {
    MainPanel panel;
    engine::NodePtr node;
    engine::Json argument;
};
// Entries are never erased here, only emptied by reset(). The panels' closures keep a bare pointer
// to their entry, and callers keep references from get(), so erasing one would leave both
// dangling.
std::map<std::string, std::unique_ptr<Entry>> mPanels;

// The root is centred on (320, 500), so its 560 by 640 area spans x 40 to 600 and y 180 to 820.
// The children are placed from its lower left corner, which makes x 280 the middle.
engine::NodePtr build(const std::string& name)
{
    auto root = engine::Node::create();
    root->setName(name);
    root->setContentSize({560, 640});
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(320.f, 500.f);
    auto frame = engine::Scale9Sprite::create("ui/kit/panel.png", {34, 34, 50, 50});
    frame->setAnchorPoint({0.f, 0.f});
    frame->setPreferredSize({560, 640});
    root->addChild(frame);
    auto title = engine::Label::create(Global::getMessage("HintUiMainPanel_" + name), "font/JYT.TTF", 34);
    title->setName("title");
    title->setColor({96, 56, 30});
    title->setPosition(280, 540);
    root->addChild(title);
    auto note = engine::Label::create(Global::getMessage("HintUiMainPanel_Later"), "font/JYT.TTF", 24);
    note->setColor({150, 90, 40});
    note->setPosition(280, 380);
    root->addChild(note);
    auto back = engine::ControlButton::create();
    back->setName("back");
    back->setPreferredSize({200, 70});
    back->setAnchorPoint({0.5f, 0.5f});
    back->setPosition(280, 90);
    auto face = engine::Scale9Sprite::create("ui/kit/button_red.png", {24, 24, 48, 20});
    face->setPreferredSize({200, 70});
    back->setBackground(face);
    auto caption = engine::Label::create(Global::getMessage("HintUiMain_Back"), "font/JYT.TTF", 28);
    // Half of the button's 200 by 70, so the caption sits in its centre.
    caption->setPosition(100, 35);
    back->addChild(caption, 1);
    back->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) {
        engine::Audio::getInstance().playEffect("music/Common_S_Exit.mp3", false);
        MainUI::showUI(HomeUI::panel());
    });
    root->addChild(back);
    return root;
}

}  // namespace

// The first call for a name creates its entry, later ones return the same panel. Nothing is drawn
// until show runs.
const MainPanel& get(const std::string& name)
{
    auto& slot = mPanels[name];
    if (slot)
        return slot->panel;
    slot = std::make_unique<Entry>();
    Entry* entry = slot.get();
    entry->panel.name = name;
    entry->panel.show = [entry, name](const engine::Json& argument) {
        entry->argument = argument;
        // A stand-in carries no tutorial on: a menu spotlight that led here would leave the player
        // no touch but the hole's, so it goes.
        MainUI::showClipOnUI(nullptr);
        if (!entry->node)
            entry->node = build(name);
        // Added only when it has no parent, so a second show does not attach it twice. Without a
        // tab node it is built but waits for a later show.
        if (auto tab = MainUI::tabNode(); tab && !entry->node->getParent())
            tab->addChild(entry->node, 1);
        entry->node->setVisible(true);
    };
    entry->panel.hide = [entry] {
        if (entry->node)
            entry->node->removeFromParent();
        // The next show builds a new node, with the texts read again.
        entry->node.reset();
    };
    entry->panel.getPanel = [entry]() -> engine::NodePtr {
        // A node that is kept but not on the running stage counts as no panel.
        return entry->node && entry->node->isRunning() ? entry->node : nullptr;
    };
    return entry->panel;
}

// Uses find(), because operator[] would leave a null entry that reset() would then dereference.
// The argument outlives hide and goes with reset().
engine::Json lastArgument(const std::string& name)
{
    auto it = mPanels.find(name);
    return it == mPanels.end() ? engine::Json() : it->second->argument;
}

void reset()
{
    for (auto& [name, entry] : mPanels) {
        if (entry->node)
            entry->node->removeFromParent();
        entry->node.reset();
        entry->argument = nullptr;
    }
}

}  // namespace PlaceholderPanel
