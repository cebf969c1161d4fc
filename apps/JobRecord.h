// Who a job was, added to each JSON summary it wrote as its "job" object,
// so that the summaries of many shards can be checked and merged:
//
//     "job": {"shard": "5/16", "index": 5, "count": 16,
//             "sets": ["TextSink:out.path=\"o.{shard}.txt\""],
//             "configs": [{"path": "lines.json", "fnv1a64": "9f1c..."}], "digest": "07ab...",
//             "host": "node17", "batch": {"SLURM_ARRAY_JOB_ID": "812", "SLURM_ARRAY_TASK_ID": "5", ...},
//             "start": "2026-12-26T01:02:03Z", "end": "2026-12-26T01:02:09Z",
//             "exit": "completed" | "failed" | "interrupted", "error": "..."}
//
// The digests are FNV-1a 64-bit, in hex: of each file's bytes, and, as
// "digest", of the whole configuration (each file's digest and each --set
// as given, in order), so that shards of one job share it. "batch" holds the
// batch system's job and task ids that are set: Slurm, PBS, LSF, SGE and
// HTCondor (its ClusterId and ProcId, from the job ad).
#ifndef KORVANEAPPS_JOBRECORD_H
#define KORVANEAPPS_JOBRECORD_H

#include "Options.h"

#include "KorvaneUtil/Configuration.h"

#include <set>
#include <string>

namespace Korvane::Run {

// FNV-1a 64-bit of `bytes`, as 16 hex digits.
std::string fnv1a64(const std::string& bytes);

// `json` as the engine writes a summary: indented, numbers to the nanosecond.
std::string summary_text(const Configuration& json);

class JobRecord {
  public:
    // Notes the start time and what the command line says.
    explicit JobRecord(const Options& opts);

    // Adds the record, ended now with `exit` and `error`, to each of the
    // `summaries` that exists ("" is none), rewriting it in place.
    // Throws ValueError naming a summary that cannot be read or written.
    void ended(const std::set<std::string>& summaries, const std::string& exit, const std::string& error);

    const Configuration& record() const { return m_record; }

  private:
    Configuration m_record;
};

}  // namespace Korvane::Run

#endif
