// What --merge checks on disk: that every output a completed shard's summary
// lists is there, whole and that shard's (its size, and unless quick its
// digest, as recorded), and that nothing else of the job is there: no file
// that follows the outputs' names ("lines.{shard}.txt") but belongs to no
// summary (left by an earlier run of another shard count), and no hidden
// temporary file (".lines.3.txt.PID.N.tmp", FileOutput.h) of a shard that
// was killed while it wrote, or is writing still.
#ifndef KORVANEAPPS_OUTPUTCHECK_H
#define KORVANEAPPS_OUTPUTCHECK_H

#include "KorvaneUtil/Configuration.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvane::Run {

// One completed shard's summary, with its "job" object.
struct ShardOutputs {
    std::uint64_t index;
    std::uint64_t count;
    const Configuration* job;
};

struct OutputFindings {
    // By shard, why its outputs are not its own: "lines.3.txt has 12 bytes, its summary says 40".
    std::map<std::uint64_t, std::string> shards;
    // Files that no summary lists, and the temporaries, by path.
    std::vector<std::string> strays;
    std::vector<std::string> temporaries;
};

// `summaries_dir` is searched for the summaries' own temporaries too.
OutputFindings check_outputs(const std::vector<ShardOutputs>& shards, bool quick, const std::string& summaries_dir);

}  // namespace Korvane::Run

#endif
