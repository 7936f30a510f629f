// Unpacking an update package into its folder, all or nothing.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class UnpackStatus { Done, BadPackage, WriteFailed };

struct UnpackResult {
    UnpackStatus status = UnpackStatus::Done;
    std::string message;  // what went wrong, for the log
};

// True for a relative entry name that stays inside the folder: not absolute, no drive letter, no
// ".." part. Backslashes count as separators.
bool isSafeEntryName(std::string_view name);

// Checks every entry of the zip first, extracts them into "<storage>/<scratchName>.unpack", then
// moves each file over its place, keeping what it replaces until `commit` (run last, e.g. to record
// the version) says yes. Any failure puts back every replaced file and removes the new ones and
// the folders made for them. An entry that would land on the unpacker's own folders or on the
// package itself refuses the package.
UnpackResult unpackPackage(const std::string& zipPath, const std::string& storagePath,
                           const std::string& scratchName, const std::function<bool()>& commit);

} // namespace engine
