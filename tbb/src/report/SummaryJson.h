// The run summary as JSON, for programs that compare or plot runs:
//
//     {"nodes": [{"class": "KorvaneExamples::CpuBurner", "name": "work", "calls": 1000,
//                 "total_s": 0.2003, "mean_s": 0.0002003, "max_s": 0.00041,
//                 "total_ms": 200, "mean_ms": 0.2, "max_ms": 0, "queue_high": 12, "false_calls": 0,
//                 "messages_in": 1000, "messages_out": 1000,
//                 "leftovers": [{"port": 0, "side": "input", "payloads": 1000}]}, ...],
//      "run": {...}}
//
// One object per node in the order given (the summary's: largest total
// first); seconds as measured, and the millisecond figures of the log line.
// "leftovers" lists the node's ports that still held payloads after the run
// (empty when none did); "queue_high" is the most inputs that ever waited
// for the node at once; "false_calls" how many of its calls returned false.
// Run steps may add fields of their own to a node's object: the reports
// "messages_in" (what its input ports took) and "messages_out" (what the
// first head of each output port took), the slow calls "slow_calls".
// The engine adds the run's figures as "run" (RunFigures.h).
#ifndef KORVANETBB_SUMMARYJSON_H
#define KORVANETBB_SUMMARYJSON_H

#include "report/Leftovers.h"
#include "KorvaneUtil/Configuration.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

using queue_high_t = std::function<std::int64_t(const NodeWrapper&)>;
using node_fields_t = std::unordered_map<const NodeWrapper*, Korvane::Configuration>;

Korvane::Configuration summary_json(const std::vector<Node>& nodes, const std::vector<Leftover>& leftovers,
                                    const queue_high_t& queue_high, const node_fields_t& fields = {});

// `json` as indented text, every number rounded to nanoseconds (nine
// decimals) and never in exponent form: 0.57321757, not 0.573217570000005.
std::string readable_json(const Korvane::Configuration& json);

}  // namespace KorvaneTbb

#endif
