/*
 * Hashes data with 64-bit XXH3 as it arrives in pieces and counts the bytes; digest_file feeds a
 * whole file through the same class, up to 1 MiB at a time.
 */
#include "KorvaneUtil/Digest.h"

#include <xxhash.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Korvane;

struct Digest::State {
    State() : xxh(XXH3_createState()) { XXH3_64bits_reset(xxh); }
    ~State() { XXH3_freeState(xxh); }
    XXH3_state_t* xxh;
};

Digest::Digest() : m_state(std::make_unique<State>()) {}

Digest::~Digest() = default;

void Digest::update(const void* data, std::size_t size)
{
    XXH3_64bits_update(m_state->xxh, data, size);
    m_bytes += size;
}

std::string Digest::hex() const
{
    // Sixteen digits and the NUL: a hash of 0x2a gives "000000000000002a", so every digest has the
    // same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(XXH3_64bits_digest(m_state->xxh)));
    return text;
}

bool Korvane::digest_file(const std::string& path, FileDigest& digest, std::string& error)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    Digest d;
    std::vector<char> chunk(1 << 20);
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Taken before close(), which may change errno.
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        d.update(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Set only once the whole file is read; a failure leaves the caller's digest as it was.
    digest = {d.hex(), d.bytes()};
    return true;
}
