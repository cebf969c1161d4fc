/*
 * Keeps two process-wide lists, of files read and files written, with one entry for each path in
 * the order first noted. One mutex guards both, and the getters return copies made under it, so a
 * caller can walk them while other threads add more.
 */
#include "KorvaneUtil/JobFiles.h"

#include <algorithm>
#include <mutex>

using namespace Korvane;

namespace {

struct Noted {
    std::mutex lock;
    std::vector<FileRead> read;
    std::vector<FileWritten> written;
};

Noted& noted()
{
    static Noted all;
    return all;
}

template <class File>
void note(std::vector<File>& list, File file)
{
    // A path noted again keeps its place in the list but takes the new details.
    const auto same = std::find_if(list.begin(), list.end(), [&](const File& f) { return f.path == file.path; });
    if (same == list.end()) {
        list.push_back(std::move(file));
    }
    else {
        *same = std::move(file);
    }
}

}  // namespace

void Korvane::note_read(FileRead file)
{
    std::lock_guard<std::mutex> guard(noted().lock);
    note(noted().read, std::move(file));
}

void Korvane::note_written(FileWritten file)
{
    std::lock_guard<std::mutex> guard(noted().lock);
    note(noted().written, std::move(file));
}

std::vector<FileRead> Korvane::files_read()
{
    std::lock_guard<std::mutex> guard(noted().lock);
    return noted().read;
}

std::vector<FileWritten> Korvane::files_written()
{
    std::lock_guard<std::mutex> guard(noted().lock);
    return noted().written;
}
