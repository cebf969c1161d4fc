/*
 * Gathers one JSON value, m_record, over the life of a job and puts it into each summary as "job".
 * The constructor fills in the shard, host and batch ids; configuration_read() adds a digest per
 * file, and configurations_read() folds those and the overrides into one, so it must come after
 * the last file. started() writes a provisional summary and remembers the identity of the file it
 * made, which withdraw() and ended() compare before they remove or overwrite it. Engine summaries
 * arrive through a callback into m_taken, and ended() joins them with the started paths.
 */
#include "JobRecord.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/JobFiles.h"
#include "KorvaneUtil/SummaryHandoff.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// The job and task ids of the batch systems, as they set them, the job's
// name, and where they say so, the restart count (a requeued job runs again
// under its old ids) and the node.
const char* const batch_variables[] = {
    "SLURM_JOB_ID",    "SLURM_ARRAY_JOB_ID",  "SLURM_ARRAY_TASK_ID",
    "SLURM_JOB_NAME",  "SLURM_RESTART_COUNT",
    "SLURMD_NODENAME",  // Slurm
    "PBS_JOBID",       "PBS_ARRAY_INDEX",     "PBS_ARRAYID",
    "PBS_JOBNAME",  // OpenPBS, PBS Pro; Torque
    "LSB_JOBID",       "LSB_JOBINDEX",        "LSB_JOBNAME",
    "LSB_RESTART",     "LSB_HOSTS",  // LSF
    "JOB_ID",          "SGE_TASK_ID",         "JOB_NAME",
    "RESTARTED",  // SGE
};

// The job's name, as the first batch system that names it has it.
const char* const name_variables[] = {"SLURM_JOB_NAME", "PBS_JOBNAME", "LSB_JOBNAME", "JOB_NAME"};

std::string now_utc()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // The text takes 20 characters and a terminator. Fixed width and UTC make two such times
    // compare as plain strings, which --merge relies on to find the later summary.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string host_name()
{
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname() cuts
    // it off.
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// HTCondor puts no ids in the environment but names its job ad, where
// "ClusterId = 812" and "ProcId = 5" are lines of their own, as are the
// starts so far and the slot it runs in.
void add_htcondor(Configuration& batch)
{
    const char* ad = std::getenv("_CONDOR_JOB_AD");
    std::ifstream in(ad ? ad : "");
    for (std::string line; std::getline(in, line);) {
        for (const char* key : {"ClusterId", "ProcId", "NumJobStarts", "RemoteHost"}) {
            const std::string prefix = std::string(key) + " = ";
            // Matches only at the start of the line: "ClusterId = 812" gives "HTCondor_ClusterId":
            // "812". The value stays text as it stands in the ad, with any quotes around it.
            if (line.rfind(prefix, 0) == 0) {
                batch[std::string("HTCondor_") + key] = line.substr(prefix.size());
            }
        }
    }
}

Configuration batch_ids()
{
    Configuration batch(Json::objectValue);
    for (const char* name : batch_variables) {
        if (const char* value = std::getenv(name)) {
            batch[name] = value;
        }
    }
    add_htcondor(batch);
    return batch;
}

void write_json(const std::string& path, const Configuration& json)
{
    FileOutput out(path, "summary_json");
    out.off_the_record();
    out.stream() << summary_text(json) << "\n";
    out.commit();
}

// The fields that an input and an output share.
template <class File>
Configuration file_json(const File& f)
{
    Configuration one;
    one["who"] = f.who;
    one["path"] = f.path;
    one["size"] = Json::UInt64(f.size);
    one["xxh3"] = f.digest;
    return one;
}

Configuration inputs()
{
    // --merge uses these fields: size and mtime_ns to tell that all shards read the same file,
    // from and to to see that their parts meet.
    Configuration list(Json::arrayValue);
    for (const FileRead& f : files_read()) {
        Configuration one = file_json(f);
        one["mtime_ns"] = Json::Int64(f.mtime_ns);
        one["from"] = Json::UInt64(f.from);
        one["to"] = Json::UInt64(f.to);
        list.append(one);
    }
    return list;
}

Configuration outputs()
{
    Configuration list(Json::arrayValue);
    for (const FileWritten& f : files_written()) {
        list.append(file_json(f));
    }
    return list;
}

}  // namespace

std::string Korvane::Run::fnv1a64(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        // XOR first, then multiply, is what makes this FNV-1a; the product wraps modulo 2^64. The
        // bytes are taken as unsigned because a sign-extended char above 0x7f would change the
        // upper bits.
        h = (h ^ c) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string Korvane::Run::summary_text(const Configuration& json)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["precision"] = 9;
    // Counts the 9 places after the point; as significant digits they would cut 123456.789012 to
    // 123456.789.
    builder["precisionType"] = "decimal";
    return Json::writeString(builder, json);
}

JobRecord::JobRecord(const Options& opts) : m_log(Log::logger("korvane-run"))
{
    m_record["shard"] = shard_text(opts.shard);
    m_record["index"] = Json::UInt64(opts.shard.index);
    m_record["count"] = Json::UInt64(opts.shard.count);
    // Made as arrays at once, so that a job without overrides writes [] and not a missing member.
    m_record["sets"] = Configuration(Json::arrayValue);
    m_record["configs"] = Configuration(Json::arrayValue);
    for (const auto& o : opts.overrides) {
        m_record["sets"].append(o.text);
    }
    m_record["host"] = host_name();
    m_record["batch"] = batch_ids();
    for (const char* name : name_variables) {
        if (m_record["batch"].isMember(name)) {
            m_record["name"] = m_record["batch"][name];
            break;
        }
    }
    m_record["start"] = now_utc();
    m_record["exit"] = "unfinished";
    // The callback holds `this`, so the destructor has to take it back. A second summary for the
    // same path replaces the first.
    take_summaries([this](const std::string& path, const Configuration& summary) { m_taken[path] = summary; });
}

JobRecord::~JobRecord() { take_summaries(nullptr); }

void JobRecord::configuration_read(const std::string& path, const Configuration& json)
{
    // The digest is of the parsed value written on one line, so neither white space nor the order
    // of an object's members in the file alters it.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    Configuration one;
    one["path"] = path;
    one["fnv1a64"] = fnv1a64(Json::writeString(compact, json));
    m_record["configs"].append(one);
}

void JobRecord::configurations_read()
{
    std::string whole;
    for (const auto& one : m_record["configs"]) {
        // The newline ends each item, so that moving text from one item to the next changes the
        // digest. Paths are left out: the same content read from elsewhere gives the same digest.
        whole += one["fnv1a64"].asString() + "\n";
    }
    for (const auto& set : m_record["sets"]) {
        whole += set.asString() + "\n";
    }
    m_record["digest"] = fnv1a64(whole);
}

void JobRecord::started(const std::string& path)
{
    // A path started twice keeps its first record. One that could not be written is not entered in
    // m_started, so ended() writes there only if an engine hands over a summary.
    if (path.empty() || m_started.count(path)) {
        return;
    }
    Configuration unfinished;
    unfinished["job"] = m_record;
    try {
        write_json(path, unfinished);
    }
    catch (const IOError&) {
        return;  // the engine's check of its key says why
    }
    m_started[path] = file_identity(path);
}

void JobRecord::withdraw(const std::string& path)
{
    const auto at = m_started.find(path);
    // Removes the file only while it is still the one started() wrote; a device, with its empty
    // identity, is left alone. The entry goes either way, or ended() would write the summary
    // again.
    if (at != m_started.end() && !at->second.empty() && file_identity(path) == at->second) {
        std::remove(path.c_str());
    }
    if (at != m_started.end()) {
        m_started.erase(at);
    }
}

void JobRecord::ended(const std::string& exit, const std::string& error)
{
    m_record["end"] = now_utc();
    m_record["exit"] = exit;
    if (!error.empty()) {
        m_record["error"] = error;
    }
    m_record["inputs"] = inputs();
    m_record["outputs"] = outputs();
    std::map<std::string, Configuration> summaries = m_taken;
    for (const auto& [path, identity] : m_started) {
        // emplace() keeps a summary that an engine handed over and adds an empty object only for a
        // path without one, which then holds nothing but "job".
        summaries.emplace(path, Configuration(Json::objectValue));
    }
    for (auto& [path, summary] : summaries) {
        const auto started = m_started.find(path);
        const std::string now = file_identity(path);
        // Skips a path only if a different file is there now. One that has vanished is written
        // anew, and so is a path that was handed over but never started.
        if (started != m_started.end() && !started->second.empty() && !now.empty() && now != started->second) {
            m_log->warn(
                "summary_json: {} is not the record this run began with: another run of the same shard has "
                "written it since, so it is left as that run wrote it",
                printable_path(path));
            continue;
        }
        summary["job"] = m_record;
        write_json(path, summary);
    }
}
