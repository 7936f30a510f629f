// The client's reading of game server answers: the envelope, the signed data inside it, and the
// player model's update from a verified data document.
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerProtocol.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Md5.hpp"
#include "engine/Scene.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "host/DesktopHost.hpp"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    engine::FileUtils::getInstance().setWritablePath(fuzz::scratch("server_answer").string());
    Host::set(DesktopHost::create());
    const auto status = Global::load(1.f, Data::defaultSource());
    if (!status.ok())
        fuzz::broken("the data tables do not load", status.message);
    engine::Director::getInstance().reset();
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::bytes(data, size);

    // The bytes as a whole answer: the envelope, and the data check when it carries data.
    if (auto envelope = ServerProtocol::decodeEnvelope(bytes)) {
        FUZZ_CHECK(envelope->raw.is_object());
        if (envelope->data)
            (void)ServerProtocol::verifiedData(*envelope);
    }
    (void)ServerProtocol::redactForLog(bytes);

    // The bytes as the data text of a well-signed answer: its document updates the player model.
    // Bytes that are no UTF-8 are sent as the server would have them after its own encoding.
    const std::string sent = nlohmann::json(std::string(bytes)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string text = nlohmann::json::parse(sent).get<std::string>();
    const std::string answer = R"({"result":0,"data":)" + sent + R"(,"sign":")" + engine::md5Hex(text) + R"("})";
    auto envelope = ServerProtocol::decodeEnvelope(answer);
    FUZZ_CHECK(envelope && envelope->result == 0 && envelope->data);
    auto document = ServerProtocol::verifiedData(*envelope);
    const auto direct = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(document.has_value() == !direct.is_discarded());
    if (!document)
        return 0;
    PlayerData::reset();
    Server::applyPlayerUpdate(*document);
    (void)ServerProtocol::redactForLog(answer);
    return 0;
}
