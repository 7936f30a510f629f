// Armature descriptions: the reader, then every movement played through an armature made from it.
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

// Feeds arbitrary bytes to the armature parser, checks the frame ranges of what it accepts, then
// registers the result and plays it in a live scene. That scene is made once at start-up and
// shared by all inputs, so a run that gets as far as playing detaches its armatures and drops its
// data under the same file key before it returns.
engine::ScenePtr scene;
const std::string kFile = "fuzz.ExportJson";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    engine::Director::getInstance().reset();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<engine::ArmatureData> armatures;
    // The reader's promise: a broken description throws one of these, and nothing else happens.
    try {
        // Only the two types caught below count as a rejected input; any other exception escapes
        // and ends the run as a crash.
        armatures = engine::parseArmatureFile(fuzz::bytes(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    for (const auto& armature : armatures)
        for (const auto& movement : armature.movements) {
            FUZZ_CHECK(movement.duration >= 1);
            for (const auto& track : movement.tracks) {
                for (size_t i = 0; i < track.keys.size(); ++i) {
                    FUZZ_CHECK(track.keys[i].frame >= 0 && track.keys[i].frame <= movement.duration);
                    // Equal neighbours pass and only a step backwards fails: frames 0, 5, 5 are
                    // accepted, 0, 5, 3 are not.
                    FUZZ_CHECK(i == 0 || track.keys[i - 1].frame <= track.keys[i].frame);
                }
                // Samples on both sides of the valid range as well as inside it: a duration of 10
                // gives -1, 0, 0.5, 5, 10 and 11.
                for (float frame : {-1.f, 0.f, 0.5f, movement.duration / 2.f, float(movement.duration), movement.duration + 1.f})
                    (void)engine::poseAt(track, frame);
            }
        }

    auto& manager = engine::ArmatureDataManager::getInstance();
    std::vector<std::string> names;
    // Names are copied out first because the vector is moved into the manager next.
    for (const auto& armature : armatures)
        names.push_back(armature.name);
    manager.addArmatureData(std::move(armatures), kFile);
    auto& director = engine::Director::getInstance();
    for (const auto& name : names) {
        if (!manager.hasArmature(name))
            continue;
        auto armature = engine::Armature::create(name);
        FUZZ_CHECK(armature != nullptr, name);
        scene->addChild(armature);
        auto& animation = armature->getAnimation();
        int events = 0;
        animation.setMovementEventCallFunc([&](engine::Armature&, engine::MovementEventType, const std::string&) { ++events; });
        animation.setFrameEventCallFunc([&](engine::Armature&, const std::string&, int) { ++events; });
        // The cap bounds the time one input can take: of 20 movements, indexes 0 to 7 are played.
        const int count = std::min(animation.getMovementCount(), 8);
        for (int index = 0; index < count; ++index) {
            FUZZ_CHECK(animation.playWithIndex(index));
            director.tick(1.f / 60.f);
            director.tick(0.5f);
            director.tick(3.f);
        }
        armature->removeFromParent();
    }
    manager.removeArmatureFileInfo(kFile);
    return 0;
}
