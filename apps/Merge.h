// korvane-run --merge DIR: the check and the merge of one job's shards,
// from the JSON summaries they wrote into DIR (those with a "job" object,
// JobRecord.h, each checked field by field; other files are passed over).
//
// While a shard is missing, failed, interrupted or unfinished, or an output
// its summary lists is not there as recorded (size, and digest unless
// quick), each such shard gets a line on `err`, runs of missing ones one
// line; so does each file beside the outputs that follows their names but
// belongs to no summary, and each temporary file a killed shard left; then
// the array to rerun, and the result is exit_failed:
//
//     korvane-run: shard 3/8 failed (summary.3.json): LineSource "in": cannot open ...
//     korvane-run: shards 5-6/8 missing
//     korvane-run: rerun 3 of 8 shards: --array=3,5,6
//     korvane-run: numbered from 1 (LSF, SGE): 4,6,7
//
// Each kind of line is bounded in number, and the array in ranges, however
// many shards the job has; nothing is allocated per shard.
//
// When every shard completed, `out` gets the merged summary as JSON: per
// node (by class and name) the calls, times and messages summed, the
// longest call, and the shard whose calls took longest; per run the CPU
// time and messages summed, and the slowest shard's wall time.
// Summaries of different shard counts, configurations (by digest), job
// names or inputs (by size and modification time) are refused with a
// ValueError naming two of them; so are the parts of an input that the
// completed shards read when they do not meet end to end and cover it.
#ifndef KORVANEAPPS_MERGE_H
#define KORVANEAPPS_MERGE_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Korvane::Run {

// With `quick`, the outputs' sizes are checked, not their digests.
int merge_summaries(const std::string& dir, bool quick, std::ostream& out, std::ostream& err);

// Shards first to last.
struct Range {
    std::uint64_t first;
    std::uint64_t last;
};

// "3,5-7,9": Slurm's form of an index list, each shard as `first` + its
// index, of the first hundred ranges.
std::string array_list(const std::vector<Range>& ranges, std::uint64_t first);

}  // namespace Korvane::Run

#endif
