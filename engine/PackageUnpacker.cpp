// Zip reading with libzip; staging and rollback with std::filesystem.
#include "engine/PackageUnpacker.hpp"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Installs a zip into a storage folder in three stages, run by unpackPackage. extract first checks
// every entry name, then writes the contents to a stage folder inside the storage, so a bad
// archive is found before a live file is touched. moveIntoPlace then renames the staged files over
// their targets, setting aside what stood there, and calls commit last. Placed records each change
// as it is made, and rollBack undoes them in reverse when a later step or commit fails.
struct ZipClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Turns backslashes into slashes, so the checks and the extraction split a name the same way:
// "a\b" becomes "a/b" in both.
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

// What placing has changed in the storage so far, so a failure can undo all of it.
struct Placed {
    // A move is added only once its file stands at the target; one that fails halfway has to be
    // undone by the caller itself.
    std::vector<Move> moves;
    std::vector<fs::path> folders;  // made for the package, outer ones first
};

void rollBack(const Placed& placed)
{
    std::error_code ec;
    // The new file goes first, then the old one is renamed back to its path. Errors do not stop
    // the loop, so one file that cannot be restored does not keep the others from being tried.
    for (auto it = placed.moves.rbegin(); it != placed.moves.rend(); ++it) {
        fs::remove(it->target, ec);
        if (!it->backup.empty())
            fs::rename(it->backup, it->target, ec);
    }
    // A refused package leaves no empty folders behind either.
    for (auto it = placed.folders.rbegin(); it != placed.folders.rend(); ++it)
        fs::remove(*it, ec);
}

// Makes the folders up to `dir` that are missing, remembering each one made.
void makeFolders(const fs::path& dir, std::vector<fs::path>& made, std::error_code& ec)
{
    // Collected from the inside out and made from the outside in. For "s/a/b" where only "s"
    // exists, missing holds "s/a/b", "s/a", and "s/a" is made first. rollBack needs that order in
    // `made`: walked backwards, it reaches inner folders first, and remove deletes a folder only
    // when it is empty.
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path())
        missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, ec) || ec)
            return;
        made.push_back(*it);
    }
}

// The first part of an entry's path that names something ("./a//b" is "a").
std::string_view firstPart(std::string_view name)
{
    // Drops empty and "." parts one at a time: ".//x/y" loses ".", then the empty part, and
    // answers "x". A name with no real part, such as "./", gives an empty view. The result points
    // into the caller's string, which must outlive it.
    while (!name.empty()) {
        const size_t end = name.find('/');
        const std::string_view part = name.substr(0, end);
        if (!part.empty() && part != ".")
            return part;
        if (end == std::string_view::npos)
            break;
        name.remove_prefix(end + 1);
    }
    return {};
}

// `reserved`: the unpacker's own names in the storage folder (its stage, its backups, the package
// itself), where an entry would be moved onto the unpacker's work or thrown away with it.
UnpackResult extract(zip_t* archive, const fs::path& stage, const std::vector<std::string>& reserved)
{
    zip_int64_t count = zip_get_num_entries(archive, 0);
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || !isSafeEntryName(name))
            return {UnpackStatus::BadPackage, std::string("entry leaves the folder: ") + (name ? name : "?")};
        const std::string normal = normalisedName(name);
        // Comparing only the first part is enough, since the reserved names stand directly in the
        // storage folder; the same name deeper down, as in "a/<name>", collides with nothing.
        if (std::find(reserved.begin(), reserved.end(), firstPart(normal)) != reserved.end())
            return {UnpackStatus::BadPackage, std::string("entry takes the unpacker's own place: ") + name};
    }
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        // The first pass has refused null and empty names, so building the string here and calling
        // back() below are valid.
        std::string name = normalisedName(zip_get_name(archive, index, 0));
        fs::path out = stage / name;
        std::error_code ec;
        if (name.back() == '/') {
            fs::create_directories(out, ec);
            if (ec)
                return {UnpackStatus::BadPackage, "cannot make folder " + name + ": " + ec.message()};
            continue;
        }
        // A zip need not list its folders as entries of their own, so each file makes its parents.
        fs::create_directories(out.parent_path(), ec);
        if (ec)
            return {UnpackStatus::BadPackage, "cannot make folder for " + name + ": " + ec.message()};
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(archive, index, 0));
        if (!in)
            return {UnpackStatus::BadPackage, "cannot read entry " + name + ": " + zip_strerror(archive)};
        // With trunc, a later entry of the same path replaces the earlier one in the stage, so
        // only one file is left to move.
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        if (!file)
            return {UnpackStatus::WriteFailed, "cannot write " + out.string()};
        for (;;) {
            // Reads up to 64 KiB at a time, so memory use does not grow with the entry. Zero is
            // the end of the entry, a negative count a read or decompression error.
            zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                return {UnpackStatus::BadPackage, "damaged entry " + name};
            if (n == 0)
                break;
            file.write(buffer.data(), n);
        }
        // Closing flushes what the stream still buffers, so a full disk may show only now;
        // checking the stream before close would miss it.
        file.close();
        if (!file)
            return {UnpackStatus::WriteFailed, "cannot write " + out.string()};
    }
    return {};
}

// Moves files by rename within the storage folder, so contents are not copied. Every failure
// return runs rollBack first, and `backupRoot` must last until this returns, since it holds the
// only copy of each replaced file.
UnpackResult moveIntoPlace(const fs::path& stage, const fs::path& storage, const fs::path& backupRoot,
                           const std::function<bool()>& commit)
{
    Placed placed;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        fs::path rel = fs::relative(it->path(), stage, ec);
        fs::path target = storage / rel;
        Move move{target, {}};
        makeFolders(target.parent_path(), placed.folders, ec);
        // A file cannot take the place of a folder, and setting the folder aside would take
        // everything in it along, so the package is refused.
        if (fs::is_directory(target, ec)) {
            rollBack(placed);
            return {UnpackStatus::WriteFailed, "a folder stands where " + rel.string() + " goes"};
        }
        if (fs::exists(target, ec)) {
            // The backup keeps the relative path, so "a/x" and "b/x" do not meet in the backup
            // folder.
            move.backup = backupRoot / rel;
            fs::create_directories(move.backup.parent_path(), ec);
            fs::rename(target, move.backup, ec);
            if (ec) {
                rollBack(placed);
                return {UnpackStatus::WriteFailed, "cannot set aside " + target.string() + ": " + ec.message()};
            }
        }
        fs::rename(it->path(), target, ec);
        if (ec) {
            // This move is not in placed.moves yet, so rollBack would not know of it; its old file
            // is put back here first.
            if (!move.backup.empty())
                fs::rename(move.backup, target, ec);
            rollBack(placed);
            return {UnpackStatus::WriteFailed, "cannot place " + target.string()};
        }
        placed.moves.push_back(std::move(move));
    }
    if (ec) {
        rollBack(placed);
        return {UnpackStatus::WriteFailed, "cannot walk the unpacked files: " + ec.message()};
    }
    // Runs while the backups still exist, so a no can still be undone. An empty function counts as
    // a yes.
    if (commit && !commit()) {
        rollBack(placed);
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
    // Compares whole parts, so "a/../b" is refused while "a..b" passes. The bound is <= because
    // `end` becomes the size at the last part and start then moves to size + 1: for "a/.." the
    // parts begin at 0 and 2, and the loop ends at 5.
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
    // Leftovers of an earlier run under the same scratch name would otherwise be moved into place
    // along with this package's files.
    fs::remove_all(stage, ec);
    fs::remove_all(backup, ec);

    // libzip opens a file of no bytes as an empty archive; no package is empty.
    if (fs::file_size(zipPath, ec) == 0 || ec)
        return {UnpackStatus::BadPackage, "the package is empty"};
    int err = 0;
    std::unique_ptr<zip_t, ZipClose> archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!archive) {
        // The archive is null here, so the message has to be made from the error code alone. It is
        // copied into the result before zip_error_fini releases the error's own text.
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        UnpackResult r{UnpackStatus::BadPackage, std::string("not a readable zip: ") + zip_error_strerror(&error)};
        zip_error_fini(&error);
        return r;
    }

    if (!fs::create_directories(stage, ec) && ec)
        return {UnpackStatus::WriteFailed, "cannot make " + stage.string() + ": " + ec.message()};
    std::vector<std::string> reserved = {stage.filename().string(), backup.filename().string()};
    // Appending an empty part gives both paths a trailing separator, so "data" and "data/" compare
    // equal. The comparison is of text only and does not look at the disk.
    if ((fs::path(zipPath).parent_path() / "").lexically_normal() == (storage / "").lexically_normal())
        reserved.push_back(fs::path(zipPath).filename().string());
    UnpackResult result = extract(archive.get(), stage, reserved);
    // Closes the zip before any file moves, so commit runs with the package no longer held open.
    archive.reset();
    if (result.status == UnpackStatus::Done)
        result = moveIntoPlace(stage, storage, backup, commit);
    // After success this throws away the replaced files, which is why it must come after
    // moveIntoPlace and its commit.
    fs::remove_all(stage, ec);
    fs::remove_all(backup, ec);
    return result;
}

} // namespace engine
