// The figures of a whole run: how long it took, on how many threads, how
// much CPU time it cost, how many messages reached the sinks and how fast,
// and which node took the largest share of the wall time; how it ended.
// The summary ends with them as one line, and the JSON summary holds them
// as its "run" object:
//
//     run: wall=0.213457 s threads=4 cpu=0.801234 s messages=1000 rate=4684.9/s in_nodes=38% busiest=CpuBurner:work 94% of wall
//
// in_nodes is the time in node bodies over threads x wall: what is left is
// the engine's own share, and time the threads waited.
#ifndef KORVANETBB_RUNFIGURES_H
#define KORVANETBB_RUNFIGURES_H

#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneUtil/Configuration.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KorvaneTbb {

struct RunFigures {
    enum class Outcome { completed, failed, interrupted };

    double wall_s{0};
    std::size_t threads{0};
    double cpu_s{0};
    std::uint64_t messages{0};
    double rate{0};
    // All nodes' call time over threads x wall.
    double in_nodes{0};
    // "CpuBurner:work" and its total call time over the wall time; empty
    // without nodes.
    std::string busiest;
    double busiest_share{0};
    Outcome outcome{Outcome::completed};
    // What failed: " in PFunc:culprit (message 2): what it threw".
    std::string failure;
};

// The total call time of some nodes, and the busiest of them, the first
// of the largest.
struct NodeTimes {
    double total_s{0};
    const NodeWrapper* busiest{nullptr};
    double busiest_s{0};
};

// Of `nodes`, in the order of their first edge. Each node's time is read
// once: a pass over a large graph costs a cache miss per read.
NodeTimes node_times(const std::vector<Node>& nodes);

// The figures that follow from `times`: their share of the wall time, and
// the busiest node's.
void node_figures(RunFigures& run, const NodeTimes& times);

// `nodes`, largest total run time first, equal times in the order given.
std::vector<Node> by_runtime(const std::vector<Node>& nodes);

// The CPU time of the whole process so far, in seconds.
double process_cpu_seconds();

std::string run_line(const RunFigures& run);

// {"wall_s": ..., "threads": ..., "cpu_s": ..., "messages": ..., "rate": ..., "in_nodes": ...,
//  "busiest": {"node": ..., "share": ...}, "failed": false, "interrupted": false}
// and "failure" when it failed.
Korvane::Configuration run_json(const RunFigures& run);

// "wall 0.213 s on 4 threads", for the picture of the graph.
std::string run_caption(const RunFigures& run);

}  // namespace KorvaneTbb

#endif
