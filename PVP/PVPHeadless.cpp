/*
 * Fights one arena or expedition battle from a JSON request and answers with JSON, with no player
 * watching. setUp comes first, since the battle needs the resource paths, a running scene and the
 * loaded tables. Each run then checks its request, hands both sides to PVPControl::simulate and
 * copies the outcome. The battle state is global, so runs must follow one another, and each one
 * that reached the simulation resets that state before it returns.
 */
#include "PVP/PVPHeadless.hpp"

#include "GamePaths.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "host/Host.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"

#include <cmath>

namespace PVPHeadless {

bool setUp(std::string& error, const std::string& tables)
{
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    // The game's own resources and the art its build drew: the same movements, so the same fight.
    files.setSearchPaths({"res", GAME_ART_ROOT});
    auto& director = engine::Director::getInstance();
    director.reset();
    director.runWithScene(engine::Scene::create());
    director.tick(0);
    // Without a directory the default tables load; with one, the tables come from there and the
    // scale factor from the host.
    const auto status =
        tables.empty() ? Global::load() : Global::load(Host::get().RTGetScaleFactor(), Data::directorySource(tables));
    if (!status.ok()) {
        error = status.key + ": " + status.message;
        return false;
    }
    return true;
}

engine::Json run(const engine::Json& request)
{
    if (!request.is_object() || !request.contains("self") || !request.contains("enemy"))
        return {{"error", "no battle"}};
    const auto seed = request.value("seed", engine::Json());
    // A seed of 0 or 7 passes; -1, 1.5, "7" or a missing seed gives "no seed".
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0))
        return {{"error", "no seed"}};
    const bool first = request.value("first", false);
    // Any mode other than the number 2 is fought as an arena battle, for which "coe" is dropped
    // even if sent.
    const int mode = request.value("mode", engine::Json(1)) == 2 ? PVPData::Expedition : PVPData::Arena;
    const engine::Json coe = mode == PVPData::Expedition ? request.value("coe", engine::Json()) : engine::Json();
    PVPData::offline = true;
    const auto out = PVPControl::simulate(request["self"], request["enemy"], mode, coe, seed.get<uint64_t>(), 600, first);
    engine::Json answer;
    if (!out.ok) {
        answer = {{"error", out.error}};
    } else {
        // Totals are cut to whole points: 1234.9 left is reported as 1234.
        answer = {{"win", out.report.value("win", 0)},
                  {"seconds", out.seconds},
                  {"self_total", std::floor(out.playerHp)},
                  {"enemy_total", std::floor(out.enemyHp)}};
        // What each lord kept, carried to the expedition's next stage.
        if (mode == PVPData::Expedition) {
            answer["self_hp"] = out.report.value("self_hp", engine::Json::object());
            answer["enemy_hp"] = out.report.value("enemy_hp", engine::Json::object());
        }
    }
    // Done after a failed battle too, so no units or formations reach the next request. The answer
    // is already copied by now.
    PVPControl::reset();
    PVPData::reset();
    return answer;
}

}  // namespace PVPHeadless
