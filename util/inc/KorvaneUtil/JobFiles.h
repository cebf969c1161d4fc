// What this process read and wrote, for the record of a job (korvane-run
// adds it to its JSON summary), so that a check of many runs can tell a
// file of this run from a stale one. A source notes each input it read to
// the end; every Korvane::FileOutput notes the regular file it committed.
//
// Thread-safe; nothing is noted twice for one path (the last note wins).
#ifndef KORVANEUTIL_JOBFILES_H
#define KORVANEUTIL_JOBFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace Korvane {

struct FileRead {
    // "LineSource \"in\"".
    std::string who;
    // As the node was given it; "-" for standard input.
    std::string path;
    // The file's size and modification time (ns since the epoch) when it was
    // opened; 0 for a pipe.
    std::uint64_t size{0};
    std::int64_t mtime_ns{0};
    // The part read, [from, to), and the digest of its bytes (Digest.h).
    std::uint64_t from{0};
    std::uint64_t to{0};
    std::string digest;
};

struct FileWritten {
    std::string who;
    // Absolute, so that a check run elsewhere finds it.
    std::string path;
    std::uint64_t size{0};
    std::string digest;
};

void note_read(FileRead file);
void note_written(FileWritten file);

// In the order first noted.
std::vector<FileRead> files_read();
std::vector<FileWritten> files_written();

}  // namespace Korvane

#endif
