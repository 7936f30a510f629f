// Layout files: the reader builds the node tree, binds it to an owner and plays its timelines.
#include "GamePaths.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Scene.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace {

engine::ScenePtr scene;

// Names every callback a layout may ask for, so the binding paths run too.
class Owner : public engine::LayoutOwner {
public:
    engine::LayoutCallback resolveCallback(const std::string& name) override
    {
        if (name.empty() || name[0] == '_')
            return {};
        return [this](engine::Node*, int) { ++calls; };
    }
    int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    // Embedded files are looked up among the shipped layouts.
    engine::FileUtils::getInstance().setSearchPaths({std::string(GAME_SOURCE_ROOT) + "/res"});
    engine::Director::getInstance().reset();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Owner owner;
    auto layout = engine::LayoutReader::loadFromData(fuzz::bytes(data, size), "fuzz.ccbi", &owner);
    if (!layout)
        return 0;
    FUZZ_CHECK(layout->getRoot() != nullptr && !layout->getDocuments().empty());
    FUZZ_CHECK(layout->getDocuments().back().root == layout->getRoot());
    for (const auto& [name, node] : layout->getOutlets())
        FUZZ_CHECK(node != nullptr, name);
    layout->bindButtons(&owner, true);
    // Timelines run on the Director's ticks: play each one a little while.
    scene->addChild(layout->getRoot());
    auto& director = engine::Director::getInstance();
    director.tick(0.f);
    for (int frame = 0; frame < 6; ++frame)
        director.tick(0.25f);
    int played = 0;
    for (const auto& name : layout->getTimelineManager()->getTimelineNames()) {
        if (++played > 8)
            break;
        layout->playTimeline(name);
        director.tick(0.5f);
        director.tick(0.5f);
    }
    layout->getRoot()->removeFromParent();
    return 0;
}
