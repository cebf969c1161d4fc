// The fields of a shard's JSON summary that --merge reads, each checked
// before it is used: a summary written by hand, cut short or from another
// program is refused naming the file and the field ("s.3.json:
// nodes[0].calls is "abc", not a whole number >= 0"), never read as 0 or
// passed over.
#ifndef KORVANEAPPS_SUMMARYCHECK_H
#define KORVANEAPPS_SUMMARYCHECK_H

#include "KorvaneUtil/Configuration.h"

#include <string>

namespace Korvane::Run {

// Whether `json` is a shard's summary: an object with a "job" object that
// is not a merged summary's (which has "shards"). Other JSON is no concern
// of --merge.
bool is_shard_summary(const Configuration& json);

// Throws ValueError "FILE: FIELD is ..." for the first malformed field of
// the shard's summary `json`, read from `file`.
void check_summary(const std::string& file, const Configuration& json);

}  // namespace Korvane::Run

#endif
