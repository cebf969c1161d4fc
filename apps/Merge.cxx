/*
 * Checks that the shards of one job all completed and adds their summaries into one.
 * read_summaries() loads the candidates, by_shard() refuses mixed jobs and picks one summary per
 * shard, and merged() runs only once no shard is missing or unfinished. The chosen shards are
 * pointers into the vector that read_summaries() returned, so that vector must outlive them and
 * stay unchanged. Problems with single shards go to `err` with a failed status; contradictions
 * between summaries throw.
 */
#include "Merge.h"
#include "JobRecord.h"
#include "Options.h"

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

struct Summary {
    std::string file;  // its name in the directory
    Configuration json;
    const Configuration& job() const { return json["job"]; }
    // A job that died before the runner could say how it ended has none.
    std::string exit() const { return job()["exit"].isString() ? job()["exit"].asString() : "unfinished"; }
};

// Marked noreturn because it always throws; callers rely on that and go on as if the condition
// they tested no longer holds.
[[noreturn]] void refuse(const std::string& dir, const std::string& what)
{
    THROW(ValueError() << errmsg{"--merge " + dir + ": " + what});
}

// Every file of `dir` ending in .json that holds a shard's summary, by name.
std::vector<Summary> read_summaries(const std::string& dir)
{
    std::error_code ec;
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
        // A file that is no JSON, or has no usable "job", is passed over in silence. The isUInt64
        // tests let by_shard() convert both numbers without a further check.
        if (Json::parseFromStream(Json::CharReaderBuilder(), in, &json, &errors) && json.isObject() &&
            json["job"].isObject() && json["job"]["count"].isUInt64() && json["job"]["index"].isUInt64()) {
            found.push_back({entry.path().filename().string(), json});
        }
    }
    // Directory order is unspecified. Sorting by name settles which summary is the first that the
    // others are compared with, and so makes the messages repeatable.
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
    // End times are UTC text of one width, so the greater string is the later time:
    // "2026-12-26T01:02:09Z" beats "2026-12-26T01:02:03Z". A summary without an end time compares
    // as empty and loses to one that has it. On equal times the answer is false, which keeps the
    // summary already chosen.
    return a.job()["end"].asString() > b.job()["end"].asString();
}

std::vector<const Summary*> by_shard(const std::string& dir, const std::vector<Summary>& summaries)
{
    const Summary& first = summaries.front();
    const std::uint64_t count = first.job()["count"].asUInt64();
    // One slot per shard, from the first summary's count; a slot still null at the end is a
    // missing shard.
    std::vector<const Summary*> shards(count, nullptr);
    for (const Summary& s : summaries) {
        if (s.job()["count"].asUInt64() != count) {
            refuse(dir, first.file + " is shard " + first.job()["shard"].asString() + " and " + s.file + " shard " +
                            s.job()["shard"].asString() + ": they split the input into different counts");
        }
        if (s.job()["digest"] != first.job()["digest"]) {
            refuse(dir, first.file + " and " + s.file + " ran different configurations (digests " +
                            first.job()["digest"].asString() + " and " + s.job()["digest"].asString() + ")");
        }
        const std::uint64_t index = s.job()["index"].asUInt64();
        // Must come before the lookup below, which does not check its index.
        if (index >= count) {
            refuse(dir, s.file + " names shard " + s.job()["shard"].asString() + ", outside 0 to " +
                            std::to_string(count - 1));
        }
        // A reference to the pointer, so that the assignment below changes the vector's own
        // element.
        const Summary*& slot = shards[index];
        if (!slot || better(s, *slot)) {
            slot = &s;
        }
    }
    return shards;
}

// Needs a summary in every slot, since it follows each pointer without a test. merge_summaries()
// ensures this by returning early while any shard is missing.
Configuration merged(const std::vector<const Summary*>& shards)
{
    struct NodeSum {
        Configuration json;
        // Below any real time, so the first shard is recorded as the slowest even when its total
        // is 0. The run's wall_s starts at -1 for the same reason.
        double slowest{-1};
    };
    std::map<std::pair<std::string, std::string>, NodeSum> nodes;
    Configuration run;
    run["cpu_s"] = 0.0;
    run["messages"] = Json::UInt64(0);
    run["wall_s"] = -1.0;
    for (std::size_t index = 0; index < shards.size(); ++index) {
        const Configuration& summary = shards[index]->json;
        for (const auto& node : summary["nodes"]) {
            NodeSum& sum = nodes[{node["class"].asString(), node["name"].asString()}];
            Configuration& j = sum.json;
            // A null value marks a node not met before. Its sums start at zero, so a node that
            // appears in only some shards is still counted correctly.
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
            j["total_s"] = j["total_s"].asDouble() + node["total_s"].asDouble();
            j["max_s"] = std::max(j["max_s"].asDouble(), node["max_s"].asDouble());
            // For totals of 2, 5 and 5 seconds in shards 0, 1 and 2, total_s becomes 12 and the
            // slowest is shard 1: the comparison is strict, so a tie stays with the lower index.
            if (node["total_s"].asDouble() > sum.slowest) {
                sum.slowest = node["total_s"].asDouble();
                j["slowest"]["shard"] = Json::UInt64(index);
                j["slowest"]["total_s"] = sum.slowest;
            }
        }
        const Configuration& r = summary["run"];
        run["cpu_s"] = run["cpu_s"].asDouble() + r["cpu_s"].asDouble();
        run["messages"] = run["messages"].asUInt64() + r["messages"].asUInt64();
        // CPU time is summed, but wall time is the longest of any one shard, not the total over
        // all.
        if (r["wall_s"].asDouble() > run["wall_s"].asDouble()) {
            run["wall_s"] = r["wall_s"];
            run["slowest_shard"] = Json::UInt64(index);
        }
    }
    std::vector<Configuration> list;
    for (auto& [key, sum] : nodes) {
        list.push_back(sum.json);
    }
    // Longest total first. The map delivered the nodes by class and name, and the stable sort
    // keeps that order among equal totals.
    std::stable_sort(list.begin(), list.end(), [](const Configuration& a, const Configuration& b) {
        return a["total_s"].asDouble() > b["total_s"].asDouble();
    });
    Configuration out;
    out["nodes"] = Configuration(Json::arrayValue);
    for (auto& node : list) {
        out["nodes"].append(node);
    }
    out["run"] = run;
    // Shard 0 can speak for all, since by_shard() let only equal digests through. The paths in
    // "configs" are shard 0's own, as the digest does not cover them.
    const Configuration& job = shards.front()->job();
    out["job"]["shards"] = Json::UInt64(shards.size());
    for (const char* key : {"digest", "configs", "sets"}) {
        out["job"][key] = job[key];
    }
    return out;
}

}  // namespace

std::string Korvane::Run::array_list(const std::vector<std::size_t>& sorted_indices)
{
    std::string list;
    // Each pass writes one run from i to j. For 3, 5, 6, 7, 9 the passes give "3", "5-7" and "9";
    // for 3, 4 the single pass gives "3,4". The indices must ascend, or neighbours are not
    // recognised as such.
    for (std::size_t i = 0; i < sorted_indices.size();) {
        std::size_t j = i;
        while (j + 1 < sorted_indices.size() && sorted_indices[j + 1] == sorted_indices[j] + 1) {
            ++j;
        }
        list += (list.empty() ? "" : ",") + std::to_string(sorted_indices[i]);
        // Two neighbours read as well apart as a range.
        if (j > i) {
            list += (j == i + 1 ? "," : "-") + std::to_string(sorted_indices[j]);
        }
        i = j + 1;
    }
    return list;
}

int Korvane::Run::merge_summaries(const std::string& dir, std::ostream& out, std::ostream& err)
{
    const std::vector<Summary> summaries = read_summaries(dir);
    if (summaries.empty()) {
        refuse(dir, "no shard's summary here (a JSON file with a \"job\" object, as --summary-json writes)");
    }
    const std::vector<const Summary*> shards = by_shard(dir, summaries);
    const std::string of = "/" + std::to_string(shards.size());
    std::vector<std::size_t> rerun;
    for (std::size_t index = 0; index < shards.size(); ++index) {
        const Summary* s = shards[index];
        const std::string exit = s ? s->exit() : "missing";
        if (exit == "completed") {
            continue;
        }
        std::string line = "korvane-run: shard " + std::to_string(index) + of + " " + exit;
        if (s) {
            line += " (" + s->file + ")";
            const std::string error = s->job()["error"].asString();
            line += error.empty() ? "" : ": " + error;
        }
        err << line << "\n";
        // The loop goes up by index, so `rerun` is already in the order array_list() needs.
        rerun.push_back(index);
    }
    if (!rerun.empty()) {
        err << "korvane-run: rerun " << rerun.size() << " of " << shards.size()
            << " shards: --array=" << array_list(rerun) << "\n";
        return exit_failed;
    }
    // Reached only when every shard completed, so `out` carries either a full merge or nothing.
    out << summary_text(merged(shards)) << "\n";
    return exit_ok;
}
