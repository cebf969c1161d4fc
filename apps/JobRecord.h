// Who a job was, what it read and wrote, and how it ended: the "job" object
// of each JSON summary it writes, so that the summaries of many shards can
// be checked against each other and against the files they name:
//
//     "job": {"shard": "5/16", "index": 5, "count": 16, "name": "lines",
//             "sets": ["TextSink:out.path=\"o.{shard}.txt\""],
//             "configs": [{"path": "lines.json", "fnv1a64": "9f1c..."}], "digest": "07ab...",
//             "host": "node17", "batch": {"SLURM_ARRAY_JOB_ID": "812", "SLURM_RESTART_COUNT": "1", ...},
//             "inputs": [{"who": "LineSource \"in\"", "path": "input.txt", "size": 520000000,
//                         "mtime_ns": ..., "from": 0, "to": 65000000, "xxh3": "..."}],
//             "outputs": [{"who": "LineSink \"out\": \"path\"", "path": "/work/lines.0.txt",
//                          "size": 65000012, "xxh3": "..."}],
//             "start": "2026-12-26T01:02:03Z", "end": "2026-12-26T01:02:09Z",
//             "exit": "completed" | "failed" | "interrupted" | "unfinished", "error": "..."}
//
// The configuration digests are FNV-1a 64-bit, in hex: of each file's JSON
// value as read (written compactly, so that standard input has one too and
// no file is read twice), and, as "digest", of the whole configuration (each
// file's digest and each --set as given, in order), so that shards of one
// job share it; "digest" is there once every file was read. The files'
// digests are XXH3 (KorvaneUtil/Digest.h). "batch" holds the batch system's
// variables that are set: the job and task ids, the job's name, the restart
// count and the node (Slurm, PBS, LSF, SGE, and HTCondor's from its job ad);
// "name" is the job's name as the batch system has it.
//
// The first act of a job is to replace each summary with a record of its
// start ("exit": "unfinished"), so that a job that dies by any means leaves
// no earlier run's summary to pass for its own. At the end each summary is
// written once, the engine's figures with the record, unless another run has
// put its own summary there since: that one is left as it is.
#ifndef KORVANEAPPS_JOBRECORD_H
#define KORVANEAPPS_JOBRECORD_H

#include "Options.h"

#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Logging.h"

#include <map>
#include <string>

namespace Korvane::Run {

// FNV-1a 64-bit of `bytes`, as 16 hex digits.
std::string fnv1a64(const std::string& bytes);

// `json` as the engine writes a summary: indented, numbers to the nanosecond.
std::string summary_text(const Configuration& json);

class JobRecord {
  public:
    // Notes the start time and what the command line says, and takes over
    // the engines' summaries (SummaryHandoff.h) until it is destroyed.
    explicit JobRecord(const Options& opts);
    ~JobRecord();
    JobRecord(const JobRecord&) = delete;
    JobRecord& operator=(const JobRecord&) = delete;

    // The configuration file at `path` read as `json`, in order; then all were.
    void configuration_read(const std::string& path, const Configuration& json);
    void configurations_read();

    // Replaces the summary at `path` with the record of an unfinished job,
    // once per path. A path that cannot be written is left to the engine,
    // which refuses it naming its key.
    void started(const std::string& path);
    // Removes the unfinished record at `path` again: no engine writes there.
    void withdraw(const std::string& path);

    // Writes each summary started or handed over, with the record ended now
    // with `exit` and `error`. Throws ValueError naming a summary that
    // cannot be written.
    void ended(const std::string& exit, const std::string& error);

    const Configuration& record() const { return m_record; }

  private:
    Configuration m_record;
    Log::logptr_t m_log;
    // The engines' summaries by path, and what each started path held after
    // the unfinished record went there ("" for a device).
    std::map<std::string, Configuration> m_taken;
    std::map<std::string, std::string> m_started;
};

}  // namespace Korvane::Run

#endif
