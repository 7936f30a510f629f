// Drawing every frame of a road into the headless renderer over the built art, and what it asked
// for that is not there: resources without their file, sounds that are not ours, and stand-in boxes
// on stage. Names not drawn yet are listed in res/art/still-to-draw.txt; a listed name that now has
// its file fails too, so the list only shrinks.
#pragma once
#include "GamePaths.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Layer.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/null/NullAudio.hpp"
#include "tools/ResourceCensus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace drawn {

inline std::set<std::string> stillToDraw()
{
    std::set<std::string> names;
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/res/art/still-to-draw.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

// What shows a stand-in box on stage: sprites without their picture, armatures no bone of which
// shows one.
inline void standIns(const engine::Node& node, std::set<std::string>& out)
{
    if (!node.isVisible())
        return;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && sprite->isPlaceholder())
        out.insert(sprite->getPlaceholderLabel());
    if (auto* slices = dynamic_cast<const engine::Scale9Sprite*>(&node); slices && slices->isPlaceholder())
        out.insert("a nine-slice picture");
    if (auto* bar = dynamic_cast<const engine::ProgressTimer*>(&node); bar && bar->getSprite())
        standIns(*bar->getSprite(), out);
    if (auto* armature = dynamic_cast<const engine::Armature*>(&node)) {
        bool shows = false;
        for (const auto& bone : armature->getBones())
            shows = shows || bone->isShowingDisplay();
        if (!shows)
            out.insert("armature " + armature->getArmatureName());
    }
    for (const auto& child : node.getChildren())
        standIns(*child, out);
}

// Plain colour boxes standing as a button's face: a shown colour layer inside a button, named by
// the button's path of node names.
inline void colourFaces(const engine::Node& node, std::set<std::string>& out, const std::string& button = {})
{
    if (!node.isVisible())
        return;
    std::string inside = button;
    if (dynamic_cast<const engine::ControlButton*>(&node))
        inside = (button.empty() ? "" : button + "/") + (node.getName().empty() ? "button" : node.getName());
    else if (dynamic_cast<const engine::LayerColor*>(&node) && !button.empty() && node.getDisplayedOpacity() > 0)
        out.insert(inside + " has a colour box " + (node.getName().empty() ? "" : node.getName()));
    for (const auto& child : node.getChildren())
        colourFaces(*child, out, inside);
}

// Installs the headless renderer and the built art for its lifetime; the missing-resource list
// starts empty.
class Check {
public:
    Check()
    {
        backend_ = engine::createNullBackend({});
        engine::Director::getInstance().setBackend(backend_.get());
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
        engine::clearMissingResources();
    }
    ~Check()
    {
        engine::Director::getInstance().setBackend(nullptr);
        engine::clearMissingResources();
    }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Draws the frame reached and keeps the most stand-ins any frame drew.
    void draw()
    {
        engine::Director::getInstance().drawScene();
        const int drawn = backend_->renderer().placeholdersThisFrame();
        if (drawn > placeholders) {
            const auto& labels = backend_->renderer().placeholderLabelsThisFrame();
            seen = std::set<std::string>(labels.begin(), labels.end());
            if (auto* running = engine::Director::getInstance().getRunningScene().get())
                standIns(*running, seen);
        }
        if (auto* running = engine::Director::getInstance().getRunningScene().get())
            colourFaces(*running, faces);
        placeholders = std::max(placeholders, drawn);
        drawCalls = std::max(drawCalls, backend_->renderer().drawCallsThisFrame());
    }

    // What was missing that the list does not excuse, what the list names that is there now, and
    // the sounds played that have no file.
    void expectNothingMissing(const engine::NullAudio& audio) const
    {
        const auto excused = stillToDraw();
        std::vector<std::string> unexcused;
        for (const auto& m : engine::missingResources())
            if (!excused.count(m.name))
                unexcused.push_back(std::string(engine::resourceKindName(m.kind)) + " " + m.name);
        EXPECT_EQ(unexcused, std::vector<std::string>{});
        const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
        for (const auto& name : excused)
            EXPECT_FALSE(built.exists(name)) << name << " is drawn now: strike it from res/art/still-to-draw.txt";
        std::set<std::string> silent;
        for (const auto& call : audio.calls())
            if ((call.what == "playEffect" || call.what == "playMusic") && !call.path.empty()
                && engine::Audio::soundFile(call.path).empty() && !excused.count(call.path))
                silent.insert(call.path);
        EXPECT_EQ(silent, std::set<std::string>{});
        if (excused.empty()) {
            EXPECT_EQ(placeholders, 0) << "a frame drew stand-in boxes, among them: " << testing::PrintToString(seen);
        }
    }

    // The screens drawn since the last call showed no plain colour box as a button's face; the
    // screens still to draw are passed over with forgetColourFaces().
    void expectNoColourFaces(const std::string& where)
    {
        EXPECT_EQ(faces, std::set<std::string>{}) << where << ": a button showed a plain colour box as its face";
        faces.clear();
    }
    void forgetColourFaces() { faces.clear(); }

    int placeholders = 0;
    int drawCalls = 0;
    std::set<std::string> faces;  // buttons that showed a colour box as their face, on any frame
    std::set<std::string> seen;  // what stood in on the frame that drew the most stand-ins

private:
    std::unique_ptr<engine::Backend> backend_;
};

}  // namespace drawn
