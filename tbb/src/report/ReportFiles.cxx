#include "report/ReportFiles.h"
#include "KorvaneUtil/Exceptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace KorvaneTbb;
using Korvane::Configuration;

namespace {

[[noreturn]] void unwritable(const std::string& key, const std::string& path)
{
    THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"" + key + "\": cannot write " + path + ": " +
                                                   std::strerror(errno)});
}

}  // namespace

// A missing or read-only directory, an existing file that is read-only or a
// directory, are refused here.
std::string KorvaneTbb::file_key(const Configuration& cfg, const std::string& key, const std::string& current)
{
    const Configuration& value = cfg[key];
    if (value.isNull()) {
        return current;
    }
    if (!value.isString()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"" + key +
                                                       "\" must be a file path (a string)"});
    }
    const std::string path = value.asString();
    if (path.empty()) {
        return path;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errno = EISDIR;
        unwritable(key, path);
    }
    if (std::filesystem::exists(path, ec)) {
        // Opening it is the only test that holds for root too, and for files
        // that no one may write (/proc, a read-only mount); nothing is truncated.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            unwritable(key, path);
        }
        ::close(fd);
        return path;
    }
    const auto dir = std::filesystem::path(path).parent_path();
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) {
        unwritable(key, path);
    }
    return path;
}

void KorvaneTbb::write_file(const std::string& key, const std::string& path,
                            const std::function<void(std::ostream&)>& write)
{
    std::ofstream out(path, std::ios::trunc);
    if (out) {
        write(out);
        out.close();
    }
    if (!out) {
        unwritable(key, path);
    }
}
