// The engines' JSON summaries, taken over by a host that writes them itself:
// korvane-run adds its record of the job to each, once the job has ended,
// and writes the file once, with one rename, so that no one ever sees the
// summary without the record or reads a report back to add it. Without a
// taker the engine writes its summary as soon as its run ends.
#ifndef KORVANEUTIL_SUMMARYHANDOFF_H
#define KORVANEUTIL_SUMMARYHANDOFF_H

#include "KorvaneUtil/Configuration.h"

#include <functional>
#include <string>

namespace Korvane {

// Called with the summary meant for the file at `path`.
using summary_taker_t = std::function<void(const std::string& path, const Configuration& summary)>;

// Empty: none, the engines write their own.
void take_summaries(summary_taker_t taker);

// Hands `summary` to the taker; false when there is none.
bool hand_summary(const std::string& path, const Configuration& summary);

}  // namespace Korvane

#endif
