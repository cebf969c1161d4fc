// A digest of bytes that tells one file's contents from another's: XXH3, 64
// bits, as 16 hex digits ("xxh3" in the JSON summaries). It is no guard
// against someone who makes two files collide on purpose, only against a
// stale or half-written file passing for this run's: at several GB/s it
// costs a fraction of writing or reading the bytes.
//
//     Korvane::Digest d;
//     d.update(data, size);   // as often as the bytes come
//     d.hex();                // "9f1c07ab34d2e810"
#ifndef KORVANEUTIL_DIGEST_H
#define KORVANEUTIL_DIGEST_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Korvane {

class Digest {
  public:
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(const void* data, std::size_t size);
    // Of every byte given so far; more may follow.
    std::string hex() const;
    std::uint64_t bytes() const { return m_bytes; }

  private:
    struct State;
    std::unique_ptr<State> m_state;
    std::uint64_t m_bytes{0};
};

// The digest of the file at `path` and its size in bytes, as one read of it
// finds them; false, with `error` saying why, when it cannot be read.
struct FileDigest {
    std::string hex;
    std::uint64_t size{0};
};
bool digest_file(const std::string& path, FileDigest& digest, std::string& error);

}  // namespace Korvane

#endif
