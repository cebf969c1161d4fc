// The run summary as JSON, for programs that compare or plot runs:
//
//     {"nodes": [{"class": "KorvaneExamples::CpuBurner", "name": "work", "calls": 1000,
//                 "total_s": 0.2003, "mean_s": 0.0002003, "max_s": 0.00041,
//                 "total_ms": 200, "mean_ms": 0.2, "max_ms": 0,
//                 "leftovers": [{"port": 0, "side": "input", "payloads": 1000}]}, ...]}
//
// One object per node in the order given (the summary's: largest total
// first); seconds as measured, and the millisecond figures of the log line.
// "leftovers" lists the node's ports that still held payloads after the run
// (empty when none did).
#ifndef KORVANETBB_SUMMARYJSON_H
#define KORVANETBB_SUMMARYJSON_H

#include "KorvaneTbb/Leftovers.h"
#include "KorvaneUtil/Configuration.h"

#include <vector>

namespace KorvaneTbb {

Korvane::Configuration summary_json(const std::vector<Node>& nodes, const std::vector<Leftover>& leftovers);

}  // namespace KorvaneTbb

#endif
