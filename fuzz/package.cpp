// Update packages: zip bytes unpacked into a folder. A package is placed whole or not at all, and
// nothing lands outside the folder.
#include "engine/PackageUnpacker.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path root;      // holds only the package and the storage folder
fs::path storage;
fs::path package;

// What the package holds, by entry name as libzip gives it (the last of a repeated name counts);
// nothing when libzip cannot read it all.
std::optional<std::map<std::string, std::string>> entries(const fs::path& zipPath)
{
    int err = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!archive)
        return std::nullopt;
    std::map<std::string, std::string> files;
    bool whole = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || !*name || name[std::strlen(name) - 1] == '/')
            continue;
        zip_file_t* in = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!in) {
            whole = false;
            break;
        }
        std::string bytes;
        char buffer[4096];
        for (zip_int64_t n; (n = zip_fread(in, buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                whole = false;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
        zip_fclose(in);
        std::string key(name);
        for (char& c : key)
            if (c == '\\')
                c = '/';
        files[key] = std::move(bytes);
    }
    zip_discard(archive);
    if (!whole)
        return std::nullopt;
    return files;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file and folder under a folder, by its path relative to it.
std::vector<std::string> listing(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        names.push_back(fs::relative(it->path(), dir, ec).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    root = fuzz::scratch("package");
    storage = root / "storage";
    package = root / "package.zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::clear(root);
    fs::create_directories(storage);
    // One file stands in the storage already: a refused package must leave it as it was.
    { std::ofstream(storage / "kept.txt", std::ios::binary) << "old"; }
    {
        std::ofstream out(package, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto before = listing(storage);

    const auto result = engine::unpackPackage(package.string(), storage.string(), "fuzz", [] { return true; });

    const auto rootNow = listing(root);
    for (const auto& name : rootNow)
        FUZZ_CHECK(name == "package.zip" || name == "storage" || name.rfind("storage/", 0) == 0, name);
    if (result.status != engine::UnpackStatus::Done) {
        FUZZ_CHECK(listing(storage) == before, result.message);
        FUZZ_CHECK(contents(storage / "kept.txt") == "old");
        return 0;
    }
    // Done: every file of the package stands in its place with its bytes.
    const auto files = entries(package);
    FUZZ_CHECK(files.has_value(), "unpacked a package libzip cannot read");
    for (const auto& [name, bytes] : *files) {
        const fs::path placed = storage / name;
        FUZZ_CHECK(fs::is_regular_file(placed), name);
        FUZZ_CHECK(contents(placed) == bytes, name);
    }
    if (!files->count("kept.txt"))
        FUZZ_CHECK(contents(storage / "kept.txt") == "old");
    return 0;
}
