// Command-line parsing for the game executable.
#include "core/CommandLine.hpp"

#include <algorithm>
#include <charconv>

namespace core {

// Walks the arguments once from left to right and gives up at the first bad one, with error set
// only then. Element 0 is read as an option like the rest, so the program's own name must be
// dropped before the call. A repeated option overwrites the earlier value, so the last one wins.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--data --headless" makes "--headless"
        // the folder. Moving i on here keeps the loop from reading the value again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotPath))
                return std::nullopt;
        } else if (a == "--frames") {
            std::string v;
            if (!value(v))
                return std::nullopt;
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars stops without an error at the first character that does not fit, so the
            // end check is what rejects "10x". An empty or overflowing value sets ec, and "0" or
            // "-3" fails the last test.
            if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
                error = "--frames needs a whole number of at least 1, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--scene") {
            if (!value(cl.sceneName))
                return std::nullopt;
            if (std::find(kSceneNames.begin(), kSceneNames.end(), cl.sceneName) == kSceneNames.end()) {
                error = "unknown scene \"" + cl.sceneName + "\"; the scenes are:";
                for (size_t n = 0; n < kSceneNames.size(); ++n)
                    error += (n ? ", " : " ") + kSceneNames[n];
                return std::nullopt;
            }
        } else if (a == "--data") {
            if (!value(cl.dataDir))
                return std::nullopt;
        } else if (a == "--server") {
            if (!value(cl.serverUrl))
                return std::nullopt;
        } else if (a == "--language") {
            if (!value(cl.language))
                return std::nullopt;
            if (cl.language != "CN" && cl.language != "EN") {
                error = "--language takes CN or EN, not \"" + cl.language + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return cl;
}

std::string commandLineUsage()
{
    return "usage: game [--headless] [--screenshot FILE.png] [--frames N] [--scene NAME] [--data DIR] "
           "[--server URL] [--language CN|EN]";
}

} // namespace core
