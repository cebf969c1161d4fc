/*
 * Derives the figures of a run and renders them as a log line, a JSON object and a short caption.
 * node_times adds up the nodes' run times, and node_figures turns that into ratios, so wall time
 * and thread count must be set in the RunFigures before it is called. The renderers only read the
 * result.
 */
#include "report/RunFigures.h"
#include "KorvaneTbb/NodeWrapper.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

double KorvaneTbb::process_cpu_seconds()
{
    // This clock adds up the CPU time of all threads of the process, so the result can exceed the
    // wall time.
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

NodeTimes KorvaneTbb::node_times(const std::vector<Node>& nodes)
{
    NodeTimes times;
    for (const Node& node : nodes) {
        const double s = node->info().runtime().count();
        times.total_s += s;
        // The first node is taken even with a time of zero; after that only a strictly longer time
        // replaces it, so a tie keeps the earlier node.
        if (!times.busiest || s > times.busiest_s) {
            times.busiest = node.get();
            times.busiest_s = s;
        }
    }
    return times;
}

void KorvaneTbb::node_figures(RunFigures& run, const NodeTimes& times)
{
    // Share of the thread time available: 6 s in nodes over 2 s of wall time on 4 threads is 6 / 8
    // = 0.75. The busiest node is measured against wall time alone, so calls running in parallel
    // can take its share above 1.
    run.in_nodes = run.wall_s > 0 && run.threads > 0 ? times.total_s / (run.wall_s * double(run.threads)) : 0;
    if (times.busiest) {
        run.busiest = node_label(*times.busiest);
        run.busiest_share = run.wall_s > 0 ? times.busiest_s / run.wall_s : 0;
    }
}

std::vector<Node> KorvaneTbb::by_runtime(const std::vector<Node>& nodes)
{
    // Each time is converted once: a conversion in the comparison made the
    // sort of a large graph the largest part of a short run.
    std::vector<std::pair<NodeInfo::duration_t, std::size_t>> timed;
    timed.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        timed.emplace_back(nodes[i]->info().runtime(), i);
    }
    // Longest first; being stable, the sort keeps nodes with equal times in the order they were
    // given.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Node> sorted;
    sorted.reserve(timed.size());
    for (const auto& [runtime, i] : timed) {
        sorted.push_back(nodes[i]);
    }
    return sorted;
}

namespace {

const char* ending(const RunFigures& run)
{
    switch (run.outcome) {
    case RunFigures::Outcome::failed: return " (failed)";
    case RunFigures::Outcome::interrupted: return " (interrupted)";
    case RunFigures::Outcome::completed: break;
    }
    return "";
}

}  // namespace

std::string KorvaneTbb::run_line(const RunFigures& run)
{
    std::string line =
        fmt::format("run: wall={:.6f} s threads={} cpu={:.6f} s messages={} rate={:.1f}/s in_nodes={:.0f}%", run.wall_s,
                    run.threads, run.cpu_s, run.messages, run.rate, run.in_nodes * 100);
    // An empty name means that no busiest node was recorded, and the part is left out; run_json
    // omits its "busiest" object likewise.
    if (!run.busiest.empty()) {
        line += fmt::format(" busiest={} {:.0f}% of wall", one_line(run.busiest), run.busiest_share * 100);
    }
    return line + ending(run);
}

Korvane::Configuration KorvaneTbb::run_json(const RunFigures& run)
{
    Korvane::Configuration out;
    out["wall_s"] = run.wall_s;
    out["threads"] = Json::UInt64(run.threads);
    out["cpu_s"] = run.cpu_s;
    out["messages"] = Json::UInt64(run.messages);
    out["rate"] = run.rate;
    // Ratios stay fractions here, while run_line prints them as percentages: 0.75 against 75%.
    out["in_nodes"] = run.in_nodes;
    if (!run.busiest.empty()) {
        out["busiest"]["node"] = run.busiest;
        out["busiest"]["share"] = run.busiest_share;
    }
    out["failed"] = run.outcome == RunFigures::Outcome::failed;
    out["interrupted"] = run.outcome == RunFigures::Outcome::interrupted;
    if (run.outcome == RunFigures::Outcome::failed) {
        out["failure"] = run.failure;
    }
    return out;
}

std::string KorvaneTbb::run_caption(const RunFigures& run)
{
    return fmt::format("wall {:.3f} s on {} thread{}{}", run.wall_s, run.threads, run.threads == 1 ? "" : "s",
                       ending(run));
}
