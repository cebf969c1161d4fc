#include "report/RunFigures.h"
#include "KorvaneTbb/NodeWrapper.h"

#include <fmt/format.h>

#include <ctime>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

double KorvaneTbb::process_cpu_seconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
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
