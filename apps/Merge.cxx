/*
 * Checks the summaries that the shards of one job left in a directory, then either names the
 * shards to rerun or prints their figures added up. read_summaries() loads them, by_shard() keeps
 * one per shard and throws if they contradict each other, and reruns() turns gaps and failures
 * into lines and ranges. Shards to rerun and stray files go to `err` with a failing exit code.
 * Only without either do parts_meet() and merged() run, and both rely on every shard being there
 * and completed. The maps hold pointers into the vector of summaries, which must outlive them
 * unchanged.
 */
#include "Merge.h"
#include "JobRecord.h"
#include "Options.h"
#include "OutputCheck.h"
#include "SummaryCheck.h"

#include "KorvaneUtil/FileOutput.h"

#include "KorvaneUtil/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

using namespace Korvane;
using namespace Korvane::Run;
namespace fs = std::filesystem;

namespace {

// Lines of one kind shown before the rest is counted: a job of 10^8 shards
// must not print 10^8 lines.
constexpr std::size_t most_lines = 20;
// Ranges in the rerun line; past them it says how many it left out.
constexpr std::size_t most_ranges = 100;

// The accessors read a const value, where an absent field yields null and null reads as an empty
// text or 0.
struct Summary {
    std::string file;  // its name in the directory
    Configuration json;
    const Configuration& job() const { return json["job"]; }
    std::string exit() const { return job()["exit"].asString(); }
    std::uint64_t index() const { return job()["index"].asUInt64(); }
    std::uint64_t count() const { return job()["count"].asUInt64(); }
};

// Declared noreturn, so that callers can go on as if the condition they refused did not hold.
[[noreturn]] void refuse(const std::string& dir, const std::string& what)
{
    THROW(ValueError() << errmsg{"--merge " + dir + ": " + what});
}

// Every shard's summary among the JSON files of `dir`, by name; each one
// checked field by field.
std::vector<Summary> read_summaries(const std::string& dir)
{
    std::error_code ec;
    // With an error code the constructor reports an unreadable directory instead of throwing, so
    // the message can name --merge and the reason.
    fs::directory_iterator it(dir, ec);
    if (ec) {
        refuse(dir, "cannot read the directory: " + ec.message());
    }
    std::vector<Summary> found;
    for (const auto& entry : it) {
        if (entry.path().extension() != ".json" || !entry.is_regular_file(ec)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Configuration json;
        std::string errors;
        // A file that does not parse, or is some other JSON, is passed over without a word, since
        // a job's directory may hold both. Only what claims to be a shard's summary has its fields
        // checked.
        if (Json::parseFromStream(Json::CharReaderBuilder(), in, &json, &errors) && is_shard_summary(json)) {
            check_summary(entry.path().string(), json);
            found.push_back({entry.path().filename().string(), json});
        }
    }
    // The order of a directory listing is unspecified. Sorting by name makes the messages, and the
    // choice between equal summaries, the same on each call.
    std::sort(found.begin(), found.end(), [](const Summary& a, const Summary& b) { return a.file < b.file; });
    return found;
}

// Of two summaries of one shard (a rerun written beside the first), the
// completed one, else the later.
bool better(const Summary& a, const Summary& b)
{
    const bool a_done = a.exit() == "completed";
    const bool b_done = b.exit() == "completed";
    if (a_done != b_done) {
        return a_done;
    }
    // An unfinished record has no "end", so its start counts: one begun at 01:05:00 beats one that
    // failed at 01:02:09 the same day. The times are fixed-width UTC and compare as text. On a tie
    // the result is false, and the summary first by file name stays.
    auto when = [](const Summary& s) { return s.job()[s.job().isMember("end") ? "end" : "start"].asString(); };
    return when(a) > when(b);
}

// The input files each summary read, which must be the same files for all.
void same_inputs(const std::string& dir, const std::vector<Summary>& summaries)
{
    std::map<std::string, const Summary*> first;
    for (const Summary& s : summaries) {
        for (const auto& in : s.job()["inputs"]) {
            const std::string path = in["path"].asString();
            // Remembers the first summary that notes each path. Comparing every later one with it
            // alone is enough, since they must all be equal to it.
            const auto [at, fresh] = first.emplace(path, &s);
            if (fresh) {
                continue;
            }
            for (const Configuration& was : at->second->job()["inputs"]) {
                // Only size and modification time are compared; "from" and "to" rightly differ, as
                // each shard reads its own part.
                if (was["path"] == in["path"] && (was["size"] != in["size"] || was["mtime_ns"] != in["mtime_ns"])) {
                    refuse(dir, at->second->file + " and " + s.file + " read different files as " + path + " (" +
                                    was["size"].asString() + " and " + in["size"].asString() +
                                    " bytes, or another modification time): the input changed between them");
                }
            }
        }
    }
}

std::map<std::uint64_t, const Summary*> by_shard(const std::string& dir, const std::vector<Summary>& summaries)
{
    const Summary& first = summaries.front();
    std::map<std::uint64_t, const Summary*> shards;
    const Summary* named = nullptr;
    const Summary* digested = nullptr;
    for (const Summary& s : summaries) {
        if (s.count() != first.count()) {
            refuse(dir, first.file + " is shard " + first.job()["shard"].asString() + " and " + s.file + " shard " +
                            s.job()["shard"].asString() + ": they split the input into different counts");
        }
        // A job that failed before it read all of its configuration has none.
        if (s.job().isMember("digest")) {
            // Holds the first summary that has a digest, which need not be the first of all; that
            // one is compared with itself, which changes nothing.
            digested = digested ? digested : &s;
            if (s.job()["digest"] != digested->job()["digest"]) {
                refuse(dir, digested->file + " and " + s.file + " ran different configurations (digests " +
                                digested->job()["digest"].asString() + " and " + s.job()["digest"].asString() + ")");
            }
        }
        // Named by the batch system: a rerun keeps its script's name.
        if (s.job()["name"].isString()) {
            named = named ? named : &s;
            if (s.job()["name"] != named->job()["name"]) {
                refuse(dir, named->file + " and " + s.file + " are of different jobs (\"" +
                                named->job()["name"].asString() + "\" and \"" + s.job()["name"].asString() + "\")");
            }
        }
        // A reference into the map: a new index starts as a null pointer, and the assignment below
        // fills the entry itself. If shard 3 has a failed and a completed summary, the completed
        // one ends up here whichever is read first.
        const Summary*& slot = shards[s.index()];
        if (!slot || better(s, *slot)) {
            slot = &s;
        }
    }
    // Takes all summaries, including those that lost their place to a better one of the same
    // shard.
    same_inputs(dir, summaries);
    return shards;
}

Configuration merged(const std::map<std::uint64_t, const Summary*>& shards)
{
    struct NodeSum {
        Configuration json;
        // Below any real time, so that the first shard is taken as the slowest even if its total
        // is 0 and "slowest" is always filled in.
        double slowest{-1};
    };
    std::map<std::pair<std::string, std::string>, NodeSum> nodes;
    Configuration run;
    run["cpu_s"] = 0.0;
    run["messages"] = Json::UInt64(0);
    // Negative for the same reason: the first shard sets slowest_shard even with a wall time of 0.
    run["wall_s"] = -1.0;
    for (const auto& [index, shard] : shards) {
        const Configuration& summary = shard->json;
        for (const auto& node : summary["nodes"]) {
            // Class and name together identify a node across shards, so two classes may use the
            // same instance name.
            NodeSum& sum = nodes[{node["class"].asString(), node["name"].asString()}];
            Configuration& j = sum.json;
            if (j.isNull()) {
                j["class"] = node["class"];
                j["name"] = node["name"];
                for (const char* key : {"calls", "messages_in", "messages_out"}) {
                    j[key] = Json::UInt64(0);
                }
                j["total_s"] = 0.0;
                j["max_s"] = 0.0;
            }
            for (const char* key : {"calls", "messages_in", "messages_out"}) {
                j[key] = j[key].asUInt64() + node[key].asUInt64();
            }
            // With 10 calls, 2.0 s in total and 0.5 s at most in shard 0, and 12, 3.0 and 0.4 in
            // shard 1, the node gets 22 calls, 5.0 s in total, 0.5 s at most, and shard 1 as its
            // slowest with 3.0 s.
            j["total_s"] = j["total_s"].asDouble() + node["total_s"].asDouble();
            j["max_s"] = std::max(j["max_s"].asDouble(), node["max_s"].asDouble());
            // Shards come in rising order and only a greater time replaces the last, so of equal
            // ones the lowest index is named.
            if (node["total_s"].asDouble() > sum.slowest) {
                sum.slowest = node["total_s"].asDouble();
                j["slowest"]["shard"] = Json::UInt64(index);
                j["slowest"]["total_s"] = sum.slowest;
            }
        }
        const Configuration& r = summary["run"];
        run["cpu_s"] = run["cpu_s"].asDouble() + r["cpu_s"].asDouble();
        run["messages"] = run["messages"].asUInt64() + r["messages"].asUInt64();
        // CPU time and messages add up over the shards, but the wall time is that of the longest
        // single shard.
        if (r["wall_s"].asDouble() > run["wall_s"].asDouble()) {
            run["wall_s"] = r["wall_s"];
            run["slowest_shard"] = Json::UInt64(index);
        }
    }
    std::vector<Configuration> list;
    for (auto& [key, sum] : nodes) {
        list.push_back(sum.json);
    }
    // Stable, so nodes with equal totals keep the order of the map, by class and then name.
    std::stable_sort(list.begin(), list.end(), [](const Configuration& a, const Configuration& b) {
        return a["total_s"].asDouble() > b["total_s"].asDouble();
    });
    Configuration out;
    out["nodes"] = Configuration(Json::arrayValue);
    for (auto& node : list) {
        out["nodes"].append(node);
    }
    out["run"] = run;
    // One shard can speak for all here, because by_shard() refused differing digests. `shards`
    // must not be empty.
    const Configuration& job = shards.begin()->second->job();
    out["job"]["shards"] = Json::UInt64(shards.size());
    for (const char* key : {"digest", "configs", "sets"}) {
        out["job"][key] = job[key];
    }
    return out;
}

}  // namespace

std::string Korvane::Run::array_list(const std::vector<Range>& ranges, std::uint64_t first)
{
    std::string list;
    for (std::size_t i = 0; i < ranges.size() && i < most_ranges; ++i) {
        const Range& r = ranges[i];
        // `first` is the number that the batch system gives shard 0 and is added to both ends. The
        // ranges 0-0, 3-4 and 7-9 with `first` 1 give "1,4,5,8-10".
        list += (list.empty() ? "" : ",") + std::to_string(r.first + first);
        // Two neighbours read as well apart as a range.
        if (r.last > r.first) {
            list += (r.last == r.first + 1 ? "," : "-") + std::to_string(r.last + first);
        }
    }
    return list;
}

namespace {

// A shard to rerun, or a run of missing ones, and why.
struct Rerun {
    // Both ends belong to the range; a single shard has them equal.
    Range shards;
    std::string why;
};

// The shards to rerun in order: each with a summary that did not complete
// or whose outputs are not its own, and each run of missing ones.
std::vector<Rerun> reruns(const std::map<std::uint64_t, const Summary*>& shards, std::uint64_t count,
                          const OutputFindings& outputs)
{
    std::vector<Rerun> list;
    const std::string of = "/" + std::to_string(count);
    // The lowest index not yet accounted for. With a count of 6 and completed shards 0, 1 and 4,
    // reaching 4 lists "shards 2-3/6 missing", and the call after the loop lists "shard 5/6
    // missing".
    std::uint64_t next = 0;
    auto missing_until = [&](std::uint64_t end) {
        // Nothing is missing when `end` is `next`; the test also keeps end - 1 from wrapping below
        // 0.
        if (end > next) {
            const std::string which = end - next == 1
                                          ? "shard " + std::to_string(next)
                                          : "shards " + std::to_string(next) + "-" + std::to_string(end - 1);
            list.push_back({{next, end - 1}, which + of + " missing"});
        }
    };
    // Depends on the map's rising order: out of order, `next` would report shards as missing that
    // are there.
    for (const auto& [index, s] : shards) {
        missing_until(index);
        next = index + 1;
        const std::string exit = s->exit();
        std::string line = "shard " + std::to_string(index) + of + " " + exit + " (" + s->file + ")";
        // The only case that adds no line is a completed shard without a fault in its outputs.
        // With a fault it is to be rerun like a failed one, and the line says so.
        if (exit == "completed") {
            const auto fault = outputs.shards.find(index);
            if (fault == outputs.shards.end()) {
                continue;
            }
            line = "shard " + std::to_string(index) + of + " completed (" + s->file + "), but " + fault->second;
        }
        else if (exit == "unfinished") {
            line += ": it began at " + s->job()["start"].asString() + " on " + s->job()["host"].asString() +
                    " and never ended: it was killed, or is running still";
        }
        else if (s->job().isMember("error")) {
            line += ": " + s->job()["error"].asString();
        }
        list.push_back({{index, index}, line});
    }
    // Covers the shards after the last summary, which the loop cannot see.
    missing_until(count);
    return list;
}

// The first lines of `lines`, then how many more there are.
void bounded(std::ostream& err, const std::vector<std::string>& lines, const std::string& more)
{
    // Of 25 lines, 20 are printed and then "... and 5 more".
    for (std::size_t i = 0; i < lines.size() && i < most_lines; ++i) {
        err << "korvane-run: " << lines[i] << "\n";
    }
    if (lines.size() > most_lines) {
        err << "korvane-run: ... and " << lines.size() - most_lines << " more " << more << "\n";
    }
}

std::uint64_t shards_in(const std::vector<Range>& ranges)
{
    std::uint64_t n = 0;
    for (const Range& r : ranges) {
        // Inclusive ends, so the range 3-5 counts as 3 shards.
        n += r.last - r.first + 1;
    }
    return n;
}

}  // namespace

namespace {

// The input `path` of `s`, or none when its source did not note it.
const Configuration* input_of(const Summary& s, const std::string& path)
{
    for (const auto& in : s.job()["inputs"]) {
        if (in["path"].asString() == path) {
            // Points into the JSON of `s`, so it lasts only as long as that summary does.
            return &in;
        }
    }
    return nullptr;
}

// Every shard completed: the parts of each input they read must meet end to
// end and cover it, so that every byte of it was read once.
void parts_meet(const std::string& dir, const std::map<std::uint64_t, const Summary*>& shards)
{
    const Summary& first = *shards.begin()->second;
    for (const auto& in : first.job()["inputs"]) {
        const std::string path = in["path"].asString();
        const bool every = std::all_of(shards.begin(), shards.end(),
                                       [&](const auto& shard) { return input_of(*shard.second, path) != nullptr; });
        if (!every) {
            continue;  // a source that reads it notes it in every shard, or it is not one input
        }
        // The end of the parts seen so far, itself not yet read. With a size of 100, the parts
        // 0-40 and 40-100 pass; a second part from 50 is refused, since the one before ends at 40.
        std::uint64_t upto = 0;
        std::string before = "the start";
        for (const auto& [index, s] : shards) {
            // Never null here: the check above found the path in every shard.
            const Configuration& part = *input_of(*s, path);
            if (part["from"].asUInt64() != upto) {
                refuse(dir, s->file + " read " + path + " from byte " + part["from"].asString() + ", but " + before +
                                " ends at byte " + std::to_string(upto) + ": the shards' parts of it do not meet");
            }
            upto = part["to"].asUInt64();
            before = s->file + "'s part";
        }
        // The size noted by the first shard serves for all, as same_inputs() has refused differing
        // ones.
        if (upto != in["size"].asUInt64()) {
            refuse(dir, "the shards read " + path + " up to byte " + std::to_string(upto) + " of its " +
                            in["size"].asString() + ": the shards' parts of it do not cover it");
        }
    }
}

}  // namespace

int Korvane::Run::merge_summaries(const std::string& dir, bool quick, std::ostream& out, std::ostream& err)
{
    const std::vector<Summary> summaries = read_summaries(dir);
    if (summaries.empty()) {
        refuse(dir, "no shard's summary here (a JSON file with a \"job\" object, as --summary-json writes)");
    }
    const std::map<std::uint64_t, const Summary*> shards = by_shard(dir, summaries);
    // Any summary would do, since by_shard() threw if their counts differed.
    const std::uint64_t count = summaries.front().count();
    std::vector<ShardOutputs> completed;
    for (const auto& [index, s] : shards) {
        // Only completed shards have their outputs checked; the others are rerun whatever they
        // wrote.
        if (s->exit() == "completed") {
            completed.push_back({index, count, &s->job()});
        }
    }
    const OutputFindings outputs = check_outputs(completed, quick, dir);
    const std::vector<Rerun> rerun = reruns(shards, count, outputs);

    std::vector<std::string> lines;
    std::vector<Range> ranges;
    for (const Rerun& r : rerun) {
        lines.push_back(r.why);
        // Joins neighbours that reruns() lists apart because their reasons differ: shard 2 failed
        // and shards 3-4 missing become the one range 2-4.
        if (!ranges.empty() && ranges.back().last + 1 == r.shards.first) {
            ranges.back().last = r.shards.last;
        }
        else {
            ranges.push_back(r.shards);
        }
    }
    bounded(err, lines, "lines of shards to rerun");
    std::vector<std::string> strays;
    for (const auto& path : outputs.strays) {
        strays.push_back(printable_path(path) +
                         " belongs to no shard's summary: an earlier run's, of another "
                         "shard count? (remove it, or it joins the output)");
    }
    for (const auto& path : outputs.temporaries) {
        strays.push_back(printable_path(path) +
                         " is a temporary file of a shard that was killed while it wrote, or "
                         "is writing still (its next run removes it)");
    }
    bounded(err, strays, "files that are not this job's");
    if (!ranges.empty()) {
        // The number of shards is taken over all ranges, also those that array_list() leaves out
        // past its limit.
        err << "korvane-run: rerun " << shards_in(ranges) << " of " << count
            << " shards: --array=" << array_list(ranges, 0)
            << (ranges.size() > most_ranges
                    ? " (the first " + std::to_string(most_ranges) + " of " + std::to_string(ranges.size()) + " ranges)"
                    : "")
            << "\n";
        err << "korvane-run: numbered from 1 (LSF, SGE): " << array_list(ranges, 1) << "\n";
    }
    // Stray files alone are enough to fail, even with every shard completed. Nothing has gone to
    // `out` by then.
    if (!ranges.empty() || !strays.empty()) {
        return exit_failed;
    }
    // Before the output, so that a gap or overlap in the input throws with nothing printed. Past
    // the return above, the map holds each shard from 0 to count - 1, completed.
    parts_meet(dir, shards);
    out << summary_text(merged(shards)) << "\n";
    return exit_ok;
}
