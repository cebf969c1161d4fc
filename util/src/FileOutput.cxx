#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/Digest.h"
#include "KorvaneUtil/JobFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <streambuf>
#include <vector>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

// The path goes through printable_path, so a newline in it cannot break up the message.
[[noreturn]] void refuse(const std::string& who, const std::string& path, const std::string& reason)
{
    THROW(
        IOError() << errmsg{(who.empty() ? "" : who + ": ") + "cannot write " + printable_path(path) + ": " + reason});
}

// A bare "out.txt" has no parent path, so its directory is ".".
std::string directory_of(const std::string& path)
{
    const fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? "." : dir.string();
}

// The temporary files not yet committed or discarded, for a process that
// must end at once.
struct Pending {
    std::mutex lock;
    std::set<std::string> names;
};

Pending& pending()
{
    static Pending all;
    return all;
}

void forget(const std::string& temp)
{
    Pending& all = pending();
    std::lock_guard<std::mutex> guard(all.lock);
    all.names.erase(temp);
}

// Writes through a file descriptor, keeping the first error's errno: an
// ofstream only says that something failed, not what.
class FdBuf : public std::streambuf {
  public:
    explicit FdBuf(int fd) : m_fd(fd), m_buffer(1 << 16) { reset(); }

    // Of every byte written so far.
    const Digest& digest() const { return m_digest; }

    int error() const { return m_error; }
    bool flush() { return drain(); }

  protected:
    // Called when the buffer is full: it makes room, then stores the character that did not fit.
    // Returning eof makes the ostream set its badbit.
    int_type overflow(int_type c) override
    {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return drain() ? 0 : -1; }

  private:
    void reset() { setp(m_buffer.data(), m_buffer.data() + m_buffer.size()); }

    bool drain()
    {
        if (m_error == 0) {
            m_digest.update(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        }
        const char* at = pbase();
        while (m_error == 0 && at < pptr()) {
            const ssize_t n = ::write(m_fd, at, static_cast<std::size_t>(pptr() - at));
            if (n < 0 && errno != EINTR) {
                m_error = errno;
            }
            at += n > 0 ? n : 0;
        }
        reset();
        return m_error == 0;
    }

    int m_fd;
    std::vector<char> m_buffer;
    int m_error{0};
    Digest m_digest;
};

// What a killed process left while it wrote the target: nothing will rename
// it into place, and it would only fill the disk. Called under the lock of
// the pending names, so this process's own are left alone.
void remove_stale_temporaries(const std::string& dir, const std::string& base, const std::set<std::string>& ours)
{
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (temporary_target(name) == base && !ours.count(it->path().string())) {
            ::unlink(it->path().c_str());
        }
    }
}

// Opens a device without blocking (a serial line waiting for its carrier),
// then writes to it as usual.
int open_device(const std::string& path)
{
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal of the process.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// Together with the process id, tells apart the temporary files of outputs with the same name.
std::atomic<unsigned> temp_serial{0};

}  // namespace

std::string Korvane::printable_path(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters. As unsigned they go through unchanged, so UTF-8 names stay readable; byte
        // 0x1b becomes \x1b.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\0') {
            out += "\\0";
        }
        else if (c == '\n') {
            out += "\\n";
        }
        else if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
        else {
            out += c;
        }
    }
    return out;
}

void Korvane::check_output(const std::string& path, const std::string& who)
{
    if (path.empty()) {
        refuse(who, path, "the path is empty");
    }
    if (path.find('\0') != std::string::npos) {
        // The system would read the path only up to it: another file.
        refuse(who, path, "the path holds a NUL character");
    }
    const char* const only = "only a regular file, a new name or a character device is written";
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            refuse(who, path, std::strerror(errno));
        }
        const std::string dir = directory_of(path);
        struct stat dst = {};
        if (::stat(dir.c_str(), &dst) != 0) {
            refuse(who, path, std::strerror(errno));
        }
        if (!S_ISDIR(dst.st_mode)) {
            refuse(who, path, std::strerror(ENOTDIR));
        }
        if (::access(dir.c_str(), W_OK | X_OK) != 0) {
            refuse(who, path, std::strerror(errno));
        }
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        refuse(who, path, "it is a symbolic link, which is not followed (give the file it points to)");
    }
    if (S_ISDIR(st.st_mode)) {
        refuse(who, path, std::strerror(EISDIR));
    }
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISBLK(st.st_mode)) {
        const char* what = S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISSOCK(st.st_mode) ? "a socket" : "a block device";
        refuse(who, path, std::string("it is ") + what + "; " + only);
    }
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
        refuse(who, path, std::string("it is not a regular file; ") + only);
    }
    // Opening it is the only test that holds for root too, and for files no
    // one may write (/proc, a read-only mount); a read-only file was made so
    // to keep it, which a rename over it would not. Nothing is truncated.
    const int fd = S_ISCHR(st.st_mode) ? open_device(path) : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        refuse(who, path, std::strerror(errno));
    }
    ::close(fd);
    if (S_ISREG(st.st_mode) && ::access(directory_of(path).c_str(), W_OK | X_OK) != 0) {
        refuse(who, path, "its directory " + directory_of(path) + " cannot be written: " + std::strerror(errno));
    }
}

std::string Korvane::temporary_target(const std::string& name)
{
    static const std::string tmp = ".tmp";
    if (name.size() < 1 + tmp.size() || name[0] != '.' ||
        name.compare(name.size() - tmp.size(), tmp.size(), tmp) != 0) {
        return "";
    }
    std::string target = name.substr(1, name.size() - 1 - tmp.size());
    // Less ".PID.N": two numbers and their dots.
    for (int number = 0; number < 2; ++number) {
        const auto dot = target.rfind('.');
        if (dot == std::string::npos || dot + 1 == target.size() ||
            target.find_first_not_of("0123456789", dot + 1) != std::string::npos) {
            return "";
        }
        target.resize(dot);
    }
    return target;
}

std::string Korvane::file_identity(const std::string& path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0) {
        return "";
    }
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

bool Korvane::same_output(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // Catches two names of one existing file, hard links included. It cannot match files that do
    // not exist yet, so those are compared by resolved path below.
    if (fs::equivalent(a, b, ec)) {
        return true;
    }
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    // A path that could not be resolved is empty, and two failures must not count as the same
    // file.
    return !pa.empty() && pa == pb;
}

struct FileOutput::Writer {
    explicit Writer(int f) : fd(f), buffer(f), out(&buffer) {}

    int fd;
    // Empty for a device, written in place.
    std::string temp;
    FdBuf buffer;
    std::ostream out;
    // The file under the target's name when this output was opened: the one
    // it may replace or remove, and no other.
    std::string earlier;
    bool on_record{true};
};

FileOutput::FileOutput(std::string path, std::string who) : m_path(std::move(path)), m_who(std::move(who))
{
    check_output(m_path, m_who);
    struct stat st = {};
    const bool exists = ::stat(m_path.c_str(), &st) == 0;
    if (exists && S_ISCHR(st.st_mode)) {
        const int fd = open_device(m_path);
        if (fd < 0) {
            refuse(m_who, m_path, std::strerror(errno));
        }
        m_writer = std::make_unique<Writer>(fd);
        return;
    }
    // A long name stays within the file system's limit on a name.
    const std::string base = fs::path(m_path).filename().string().substr(0, 180);
    const std::string stem =
        (fs::path(directory_of(m_path)) / ("." + base + "." + std::to_string(::getpid()))).string();
    const std::string earlier = file_identity(m_path);
    Pending& all = pending();
    std::lock_guard<std::mutex> guard(all.lock);
    remove_stale_temporaries(directory_of(m_path), base, all.names);
    for (int attempt = 0;; ++attempt) {
        std::string temp = stem + "." + std::to_string(temp_serial++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100) {
                continue;
            }
            refuse(m_who, m_path, "cannot make a temporary file beside it: " + std::string(std::strerror(errno)));
        }
        if (exists) {
            // The file keeps the permissions it had.
            ::fchmod(fd, st.st_mode & 07777);
        }
        m_writer = std::make_unique<Writer>(fd);
        m_writer->temp = temp;
        m_writer->earlier = earlier;
        all.names.insert(std::move(temp));
        return;
    }
}

// An output that was not committed is given up, as when an exception unwinds past it.
FileOutput::~FileOutput() { discard(); }

// Needs open() to be true: commit and discard destroy the writer that holds the stream.
std::ostream& FileOutput::stream() { return m_writer->out; }

bool FileOutput::open() const { return m_writer != nullptr; }

// Does not flush, so it reports only errors of writes already made; bytes still in the buffer may
// yet fail in commit.
void FileOutput::check() const
{
    if (m_writer && m_writer->buffer.error() != 0) {
        refuse(m_who, m_path, std::strerror(m_writer->buffer.error()));
    }
}

void FileOutput::commit()
{
    if (!m_writer) {
        return;
    }
    Writer& w = *m_writer;
    int error = w.buffer.flush() ? 0 : w.buffer.error();
    // Synced before the rename, so that after a crash the name holds the old
    // file or the whole new one, never an empty one.
    if (error == 0 && !w.temp.empty() && ::fsync(w.fd) != 0) {
        error = errno;
    }
    if (::close(w.fd) != 0 && error == 0) {
        error = errno;
    }
    w.fd = -1;
    if (error == 0 && !w.temp.empty() && file_identity(m_path) != w.earlier) {
        // Another run of the same job wrote it meanwhile: its file is not
        // this one's to replace.
        discard();
        refuse(m_who, m_path,
               "another process replaced or changed it while this one wrote it; left as that process "
               "made it");
    }
    if (error == 0 && !w.temp.empty() && ::rename(w.temp.c_str(), m_path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        discard();
        refuse(m_who, m_path, std::strerror(error));
    }
    forget(w.temp);
    if (!w.temp.empty() && w.on_record) {
        std::error_code ec;
        note_written({m_who, fs::absolute(m_path, ec).lexically_normal().string(), w.buffer.digest().bytes(),
                      w.buffer.digest().hex()});
    }
    m_writer.reset();
}

void FileOutput::off_the_record()
{
    if (m_writer) {
        m_writer->on_record = false;
    }
}

void FileOutput::discard(Earlier earlier)
{
    if (!m_writer) {
        return;
    }
    if (m_writer->fd >= 0) {
        ::close(m_writer->fd);
    }
    const std::string temp = m_writer->temp;
    const std::string opened_over = m_writer->earlier;
    m_writer.reset();
    if (temp.empty()) {
        return;  // a device: nothing to remove
    }
    ::unlink(temp.c_str());
    forget(temp);
    struct stat st = {};
    // Only the file that was there when this output was opened: one that
    // another run put there since is that run's.
    if (earlier == Earlier::remove && ::lstat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        file_identity(m_path) == opened_over) {
        ::unlink(m_path.c_str());
    }
}

namespace {

// Under the lock of `all`.
void unlink_pending(Pending& all)
{
    for (const auto& name : all.names) {
        ::unlink(name.c_str());
    }
    all.names.clear();
}

}  // namespace

void Korvane::discard_pending_outputs() noexcept
{
    Pending& all = pending();
    std::lock_guard<std::mutex> guard(all.lock);
    unlink_pending(all);
}

void Korvane::exit_discarding_outputs(int status) noexcept
{
    Pending& all = pending();
    // Held to the end: a FileOutput being made now waits for it.
    all.lock.lock();
    unlink_pending(all);
    ::_exit(status);
}
