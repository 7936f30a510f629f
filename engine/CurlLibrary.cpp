// libcurl opened at its first use.
#include "engine/CurlHandles.hpp"

#include "engine/Log.hpp"
#include "engine/SharedLibrary.hpp"

namespace engine {

const Curl* openCurl()
{
    // Static initialisation is thread-safe, and curl's global set-up (which is not) runs inside it.
    static const Curl* const opened = []() -> const Curl* {
        std::string why;
        void* lib = openSharedLibrary({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, why);
        if (!lib) {
            logError("cannot open the curl library (" + why + "); https addresses and package downloads fail");
            return nullptr;
        }
        static Curl c;
        bool complete = true;
#define GAME_CURL_LOOKUP(name) complete = lookUpFunction(lib, #name, c.name) && complete;
        GAME_CURL_FUNCTIONS(GAME_CURL_LOOKUP)
#undef GAME_CURL_LOOKUP
        if (!complete) {
            logError("the curl library lacks a function the game calls; https addresses and package downloads fail");
            return nullptr;
        }
        c.curl_global_init(CURL_GLOBAL_DEFAULT);
        return &c;
    }();
    return opened;
}

} // namespace engine
