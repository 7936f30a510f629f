// The answer envelope of the game server.
#include "server/Answer.hpp"

#include "server/Digest.hpp"

namespace localserver {

std::string Answer::text() const {
    nlohmann::json envelope = {{"result", result}};
    if (result != 0) envelope["error"] = error;
    if (data) {
        // The client checks MD5 of exactly this text, so sign what is sent.
        std::string dataText = data->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        envelope["sign"] = md5Hex(dataText);
        envelope["data"] = std::move(dataText);
    }
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace localserver
