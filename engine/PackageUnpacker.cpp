// Zip reading with libzip; staging and rollback with std::filesystem.
#include "engine/PackageUnpacker.hpp"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string normalisedName(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

struct Move {
    fs::path target;
    fs::path backup;  // empty when nothing stood there before
};

void rollBack(const std::vector<Move>& moves)
{
    std::error_code ec;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        fs::remove(it->target, ec);
        if (!it->backup.empty())
            fs::rename(it->backup, it->target, ec);
    }
}

UnpackResult extract(zip_t* archive, const fs::path& stage)
{
    zip_int64_t count = zip_get_num_entries(archive, 0);
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || !isSafeEntryName(name))
            return {UnpackStatus::BadPackage, std::string("entry leaves the folder: ") + (name ? name : "?")};
    }
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        std::string name = normalisedName(zip_get_name(archive, index, 0));
        fs::path out = stage / name;
        std::error_code ec;
        if (name.back() == '/') {
            fs::create_directories(out, ec);
            if (ec)
                return {UnpackStatus::BadPackage, "cannot make folder " + name + ": " + ec.message()};
            continue;
        }
        fs::create_directories(out.parent_path(), ec);
        if (ec)
            return {UnpackStatus::BadPackage, "cannot make folder for " + name + ": " + ec.message()};
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(archive, index, 0));
        if (!in)
            return {UnpackStatus::BadPackage, "cannot read entry " + name + ": " + zip_strerror(archive)};
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        if (!file)
            return {UnpackStatus::WriteFailed, "cannot write " + out.string()};
        for (;;) {
            zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                return {UnpackStatus::BadPackage, "damaged entry " + name};
            if (n == 0)
                break;
            file.write(buffer.data(), n);
        }
        file.close();
        if (!file)
            return {UnpackStatus::WriteFailed, "cannot write " + out.string()};
    }
    return {};
}

UnpackResult moveIntoPlace(const fs::path& stage, const fs::path& storage, const fs::path& backupRoot,
                           const std::function<bool()>& commit)
{
    std::vector<Move> moves;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        fs::path rel = fs::relative(it->path(), stage, ec);
        fs::path target = storage / rel;
        Move move{target, {}};
        fs::create_directories(target.parent_path(), ec);
        if (fs::is_directory(target, ec)) {
            rollBack(moves);
            return {UnpackStatus::WriteFailed, "a folder stands where " + rel.string() + " goes"};
        }
        if (fs::exists(target, ec)) {
            move.backup = backupRoot / rel;
            fs::create_directories(move.backup.parent_path(), ec);
            fs::rename(target, move.backup, ec);
            if (ec) {
                rollBack(moves);
                return {UnpackStatus::WriteFailed, "cannot set aside " + target.string() + ": " + ec.message()};
            }
        }
        fs::rename(it->path(), target, ec);
        if (ec) {
            if (!move.backup.empty())
                fs::rename(move.backup, target, ec);
            rollBack(moves);
            return {UnpackStatus::WriteFailed, "cannot place " + target.string()};
        }
        moves.push_back(std::move(move));
    }
    if (ec) {
        rollBack(moves);
        return {UnpackStatus::WriteFailed, "cannot walk the unpacked files: " + ec.message()};
    }
    if (commit && !commit()) {
        rollBack(moves);
        return {UnpackStatus::WriteFailed, "cannot record the new version"};
    }
    return {};
}

} // namespace

bool isSafeEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::string normal = normalisedName(name);
    size_t start = 0;
    while (start <= normal.size()) {
        size_t end = normal.find('/', start);
        if (end == std::string::npos)
            end = normal.size();
        if (std::string_view(normal).substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

UnpackResult unpackPackage(const std::string& zipPath, const std::string& storagePath,
                           const std::string& scratchName, const std::function<bool()>& commit)
{
    fs::path storage(storagePath);
    fs::path stage = storage / (scratchName + ".unpack");
    fs::path backup = storage / (scratchName + ".backup");
    std::error_code ec;
    fs::remove_all(stage, ec);
    fs::remove_all(backup, ec);

    // libzip opens a file of no bytes as an empty archive; no package is empty.
    if (fs::file_size(zipPath, ec) == 0 || ec)
        return {UnpackStatus::BadPackage, "the package is empty"};
    int err = 0;
    std::unique_ptr<zip_t, ZipClose> archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        UnpackResult r{UnpackStatus::BadPackage, std::string("not a readable zip: ") + zip_error_strerror(&error)};
        zip_error_fini(&error);
        return r;
    }

    if (!fs::create_directories(stage, ec) && ec)
        return {UnpackStatus::WriteFailed, "cannot make " + stage.string() + ": " + ec.message()};
    UnpackResult result = extract(archive.get(), stage);
    archive.reset();
    if (result.status == UnpackStatus::Done)
        result = moveIntoPlace(stage, storage, backup, commit);
    fs::remove_all(stage, ec);
    fs::remove_all(backup, ec);
    return result;
}

} // namespace engine
