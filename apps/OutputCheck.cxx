#include "OutputCheck.h"

#include "KorvaneUtil/Digest.h"
#include "KorvaneUtil/FileOutput.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

using namespace Korvane;
using namespace Korvane::Run;
namespace fs = std::filesystem;

namespace {

bool digits(const std::string& s, std::size_t from, std::size_t to)
{
    if (from >= to) {
        return false;
    }
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// A file name with the shard's number in it, as {shard} puts it: what comes
// before and after the number.
struct Pattern {
    std::string dir;
    std::string head;
    std::string tail;
    bool operator<(const Pattern& o) const { return std::tie(dir, head, tail) < std::tie(o.dir, o.head, o.tail); }

    // "lines.07.txt" for "lines." and ".txt".
    bool names(const std::string& name) const
    {
        return name.size() > head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
               digits(name, head.size(), name.size() - tail.size());
    }
};

// The shard's number as {shard} gives it: "05" of 16.
std::string shard_number(std::uint64_t index, std::uint64_t count)
{
    std::string number = std::to_string(index);
    number.insert(0, std::to_string(count - 1).size() - number.size(), '0');
    return number;
}

// The shard's number in the name, with the digits {shard} gives it, and no
// digit beside it; the last such place when there are several.
bool pattern_of(const std::string& path, std::uint64_t index, std::uint64_t count, Pattern& p)
{
    const fs::path fp(path);
    const std::string name = fp.filename().string();
    const std::string number = shard_number(index, count);
    for (auto at = name.rfind(number); at != std::string::npos;
         at = at ? name.rfind(number, at - 1) : std::string::npos) {
        const std::size_t end = at + number.size();
        const bool alone =
            (at == 0 || !digits(name, at - 1, at)) && (end == name.size() || !digits(name, end, end + 1));
        if (alone) {
            p = {fp.parent_path().string(), name.substr(0, at), name.substr(end)};
            return true;
        }
    }
    return false;
}

// Why the output `o` is not as its summary recorded it, or "".
std::string output_fault(const Configuration& o, bool quick)
{
    const std::string path = o["path"].asString();
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0) {
        return printable_path(path) + " is missing";
    }
    if (!S_ISREG(st.st_mode)) {
        return printable_path(path) + " is no regular file";
    }
    const std::uint64_t size = o["size"].asUInt64();
    if (static_cast<std::uint64_t>(st.st_size) != size) {
        return printable_path(path) + " has " + std::to_string(st.st_size) + " bytes, its summary says " +
               std::to_string(size) + ": another run wrote it";
    }
    if (quick) {
        return "";
    }
    FileDigest d;
    std::string error;
    if (!digest_file(path, d, error)) {
        return printable_path(path) + " cannot be read: " + error;
    }
    if (d.hex != o["xxh3"].asString()) {
        return printable_path(path) + " holds other bytes than its summary says (xxh3 " + d.hex + ", not " +
               o["xxh3"].asString() + "): another run wrote it";
    }
    return "";
}

// Whether `name` is what shard `index` of `count` names its output: a shard
// that did not complete has it to write again.
bool rerun_writes(const std::string& name, const Pattern& p, std::uint64_t count,
                  const std::set<std::uint64_t>& completed)
{
    const std::string number = name.substr(p.head.size(), name.size() - p.head.size() - p.tail.size());
    const std::string width = std::to_string(count - 1);
    if (number.size() != width.size() || number > width) {
        return false;
    }
    const std::uint64_t index = std::stoull(number);
    return !completed.count(index);
}

void scan(const std::string& dir, const std::set<Pattern>& patterns, const std::set<std::string>& listed,
          std::uint64_t count, const std::set<std::uint64_t>& completed, OutputFindings& found)
{
    std::error_code ec;
    std::set<std::string> names;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.insert(it->path().filename().string());
    }
    for (const auto& name : names) {
        const std::string path = (fs::path(dir) / name).string();
        for (const Pattern& p : patterns) {
            if (p.dir != dir) {
                continue;
            }
            if (p.names(name) && !listed.count(path)) {
                if (!rerun_writes(name, p, count, completed)) {
                    found.strays.push_back(path);
                }
                break;
            }
            const std::string target = temporary_target(name);
            if (!target.empty() && p.names(target)) {
                found.temporaries.push_back(path);
                break;
            }
        }
    }
}

using Places = std::set<std::string>;

// Where the shard's outputs with its number in their names lie, the number
// as "{shard}": "/work/lines.{shard}.txt". Others, such as "out/3/lines.txt",
// say nothing of where the other shards' are.
Places places_of(const ShardOutputs& s)
{
    Places places;
    for (const auto& o : (*s.job)["outputs"]) {
        Pattern p;
        if (pattern_of(o["path"].asString(), s.index, s.count, p)) {
            places.insert((fs::path(p.dir) / (p.head + "{shard}" + p.tail)).string());
        }
    }
    return places;
}

std::string shown(const Places& places)
{
    std::string list;
    for (const auto& place : places) {
        list += (list.empty() ? "" : " ") + printable_path(place);
    }
    return list;
}

// Whether the shard wrote each of `places` with its own number: so it did
// where its number also stands elsewhere in a name ("lines.2.v2.txt").
bool writes_at(const ShardOutputs& s, const Places& places)
{
    std::set<std::string> paths;
    for (const auto& o : (*s.job)["outputs"]) {
        paths.insert(o["path"].asString());
    }
    const std::string number = shard_number(s.index, s.count);
    return std::all_of(places.begin(), places.end(), [&](std::string place) {
        return paths.count(place.replace(place.rfind("{shard}"), 7, number)) > 0;
    });
}

// The shards whose outputs lie elsewhere than most shards' (a summary
// copied from another directory's job lists that job's files, which exist
// and match), each with why. Where no place is the most shards', every
// shard not at each of the likeliest is named: which of them are this
// directory's job cannot be told.
std::map<std::uint64_t, std::string> misplaced(const std::vector<ShardOutputs>& shards)
{
    std::vector<const ShardOutputs*> numbered;
    std::set<Places> candidates;
    for (const ShardOutputs& s : shards) {
        Places places = places_of(s);
        if (!places.empty()) {
            numbered.push_back(&s);
            candidates.insert(std::move(places));
        }
    }
    std::vector<const Places*> likeliest;
    std::size_t most = 0;
    for (const Places& places : candidates) {
        const auto there = static_cast<std::size_t>(std::count_if(
            numbered.begin(), numbered.end(), [&](const ShardOutputs* s) { return writes_at(*s, places); }));
        if (there > most) {
            most = there;
            likeliest.clear();
        }
        if (there == most) {
            likeliest.push_back(&places);
        }
    }
    std::map<std::uint64_t, std::string> found;
    for (const ShardOutputs* s : numbered) {
        const bool at_each = std::all_of(likeliest.begin(), likeliest.end(),
                                         [&](const Places* places) { return writes_at(*s, *places); });
        if (!at_each) {
            found[s->index] = likeliest.size() == 1
                                  ? "its outputs (" + shown(places_of(*s)) + ") are not where the other shards' are (" +
                                        shown(*likeliest.front()) + "): is its summary another directory's?"
                                  : "its outputs (" + shown(places_of(*s)) +
                                        ") are not where as many other shards' are: is its "
                                        "summary another directory's?";
        }
    }
    return found;
}

}  // namespace

OutputFindings Korvane::Run::check_outputs(const std::vector<ShardOutputs>& shards, bool quick,
                                           const std::string& summaries_dir)
{
    OutputFindings found;
    std::set<Pattern> patterns;
    std::set<std::string> listed;
    std::set<std::uint64_t> completed;
    found.shards = misplaced(shards);
    for (const ShardOutputs& s : shards) {
        if (found.shards.count(s.index)) {
            continue;  // the files of another job are none of this one's
        }
        completed.insert(s.index);
        for (const auto& o : (*s.job)["outputs"]) {
            listed.insert(o["path"].asString());
            Pattern p;
            if (pattern_of(o["path"].asString(), s.index, s.count, p)) {
                patterns.insert(p);
            }
            const std::string fault = output_fault(o, quick);
            if (!fault.empty() && !found.shards.count(s.index)) {
                found.shards[s.index] = fault;
            }
        }
    }
    // The summaries' own temporaries: any JSON file's.
    std::error_code ec;
    for (fs::directory_iterator it(summaries_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string target = temporary_target(it->path().filename().string());
        if (fs::path(target).extension() == ".json") {
            found.temporaries.push_back(it->path().string());
        }
    }
    std::set<std::string> dirs;
    for (const Pattern& p : patterns) {
        dirs.insert(p.dir);
    }
    for (const auto& dir : dirs) {
        scan(dir, patterns, listed, shards.empty() ? 0 : shards.front().count, completed, found);
    }
    return found;
}
