// Zip files built in memory with libzip.
#include "tests/support/ZipBuilder.hpp"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

// Writes the entries through libzip into a uniquely named temporary file, then reads its bytes
// back and deletes it.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vegdefence-zip-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    std::string path = pattern;
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive)
        return {};
    for (const auto& [name, content] : entries) {
        // The 0 leaves the buffer owned by the caller: libzip keeps only a pointer and reads the
        // content in zip_close(), so `entries` must outlive that call.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // A source that could not be added still belongs to the caller; once added, the
            // archive owns it.
            zip_source_free(source);
            zip_discard(archive);
            std::remove(path.c_str());
            return {};
        }
    }
    // A failed close leaves the archive open, so it has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        std::remove(path.c_str());
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::remove(path.c_str());
    return std::move(out).str();
}
