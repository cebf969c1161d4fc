// korvane-run --merge DIR: the check and the merge of one job's shards,
// from the JSON summaries they wrote into DIR (those with a "job" object,
// JobRecord.h; other files are passed over).
//
// While a shard is missing, failed or interrupted, each such shard gets a
// line on `err`, then the array to rerun them, and the result is
// exit_failed:
//
//     korvane-run: shard 3/8 failed (summary.3.json): LineSource "in": cannot open ...
//     korvane-run: shard 5/8 missing
//     korvane-run: rerun 2 of 8 shards: --array=3,5
//
// When every shard completed, `out` gets the merged summary as JSON: per
// node (by class and name) the calls, times and messages summed, the
// longest call, and the shard whose calls took longest; per run the CPU
// time and messages summed, and the slowest shard's wall time.
// Summaries of different shard counts or configurations (by digest) are
// refused with a ValueError naming two of them.
#ifndef KORVANEAPPS_MERGE_H
#define KORVANEAPPS_MERGE_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace Korvane::Run {

int merge_summaries(const std::string& dir, std::ostream& out, std::ostream& err);

// "3,5-7,9": Slurm's form of an index list, runs of neighbours as ranges.
std::string array_list(const std::vector<std::size_t>& sorted_indices);

}  // namespace Korvane::Run

#endif
