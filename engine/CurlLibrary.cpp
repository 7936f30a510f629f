// libcurl opened at its first use.
#include "engine/CurlHandles.hpp"

#include "engine/Log.hpp"

#include <dlfcn.h>

namespace engine {

const Curl* openCurl()
{
    // Static initialisation is thread-safe, and curl's global set-up (which is not) runs inside it.
    static const Curl* const opened = []() -> const Curl* {
        void* lib = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
        if (!lib) {
            const char* why = dlerror();
            logError(std::string("cannot open the curl library (") + (why ? why : "not found")
                     + "); https addresses and package downloads fail");
            return nullptr;
        }
        static Curl c;
        bool complete = true;
#define GAME_CURL_LOOKUP(name)                                                \
    c.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));          \
    complete = complete && c.name != nullptr;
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
