// A data table through the game's strict loader: the monster table (texts, whole numbers and
// fractions), read after the real tables that come before it in the load order.
#include "data/Data.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <map>

namespace {

const std::string kTable = "MonsterCsv";
// The load order's table after it: handing out none stops the build there, so every input costs
// one table, not sixty-six.
const std::string kNext = "TollgateEnergy";
std::map<std::string, std::string, std::less<>> before;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    const auto installed = Data::defaultSource();
    for (const auto& info : Data::tableInfo()) {
        if (info.name == kTable)
            break;
        auto text = installed(info.name);
        if (!text)
            fuzz::broken("a shipped table is missing", std::string(info.name));
        before.emplace(std::string(info.name), std::move(*text));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::bytes(data, size);
    const auto status = Data::load([&](std::string_view name) -> std::optional<std::string> {
        if (name == kTable)
            return std::string(text);
        if (auto it = before.find(name); it != before.end())
            return it->second;
        return std::nullopt;
    });
    // Either the table is refused with a key and a message naming it, or the build goes on to the
    // next table, which is missing.
    FUZZ_CHECK(!status.ok());
    FUZZ_CHECK(!status.key.empty());
    const bool refused = status.message.rfind(kTable + ": ", 0) == 0;
    const bool read = status.key == "DataTableMissing" && status.message.rfind(kNext + ": ", 0) == 0;
    FUZZ_CHECK(refused || read, status.message);
    return 0;
}
