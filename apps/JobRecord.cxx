/*
 * Gathers what identifies a job and writes it into the JSON summaries the job left. The
 * constructor must run before the job, as it takes the start time and hashes the configuration;
 * ended() then completes the same m_record and copies it into each summary it can read. Merge.cxx
 * reads the resulting "job" objects, so the member names and the time format are shared with it.
 */
#include "JobRecord.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/FileOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// The job and task ids of the batch systems, as they set them.
const char* const batch_variables[] = {
    "SLURM_JOB_ID", "SLURM_ARRAY_JOB_ID", "SLURM_ARRAY_TASK_ID",  // Slurm
    "PBS_JOBID",    "PBS_ARRAY_INDEX",    "PBS_ARRAYID",          // OpenPBS, PBS Pro; Torque
    "LSB_JOBID",    "LSB_JOBINDEX",                               // LSF
    "JOB_ID",       "SGE_TASK_ID",                                // SGE
};

// The text is 20 characters, largest unit first, so comparing two such strings compares the times;
// better() in Merge.cxx relies on that.
std::string now_utc()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string host_name()
{
    char name[256] = {};
    // The last byte is held back so that a name filling the buffer still ends in a zero.
    return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// HTCondor puts no ids in the environment but names its job ad, where
// "ClusterId = 812" and "ProcId = 5" are lines of their own.
void add_htcondor(Configuration& batch)
{
    const char* ad = std::getenv("_CONDOR_JOB_AD");
    std::ifstream in(ad ? ad : "");
    for (std::string line; std::getline(in, line);) {
        for (const char* key : {"ClusterId", "ProcId"}) {
            const std::string prefix = std::string(key) + " = ";
            // Matches at the start of the line only. "ClusterId = 812" loses its 12-character
            // prefix and is stored as HTCondor_ClusterId with the value "812".
            if (line.rfind(prefix, 0) == 0) {
                batch[std::string("HTCondor_") + key] = line.substr(prefix.size());
            }
        }
    }
}

Configuration batch_ids()
{
    // Made an object at once, so that a job outside any batch system records {} and not null.
    Configuration batch(Json::objectValue);
    for (const char* name : batch_variables) {
        if (const char* value = std::getenv(name)) {
            batch[name] = value;
        }
    }
    add_htcondor(batch);
    return batch;
}

// The file's bytes, or nothing when it cannot be read: the job then fails
// on it with its own error.
bool read_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return static_cast<bool>(in);
}

void write_json(const std::string& path, const Configuration& json)
{
    FileOutput out(path, "summary_json");
    out.stream() << summary_text(json) << "\n";
    out.commit();
}

}  // namespace

std::string Korvane::Run::fnv1a64(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are taken as unsigned: a negative char would be sign-extended and flip the upper bits
    // of h too. The product wraps modulo 2^64, as the hash requires.
    for (const unsigned char c : bytes) {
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
    // With "decimal" below, this counts places after the point; as significant digits,
    // 12345.678901234 would shrink to 12345.6789.
    builder["precision"] = 9;
    builder["precisionType"] = "decimal";
    return Json::writeString(builder, json);
}

JobRecord::JobRecord(const Options& opts)
{
    m_record["shard"] = shard_text(opts.shard);
    m_record["index"] = Json::UInt64(opts.shard.index);
    m_record["count"] = Json::UInt64(opts.shard.count);
    std::string whole;
    m_record["sets"] = Configuration(Json::arrayValue);
    m_record["configs"] = Configuration(Json::arrayValue);
    for (const auto& file : opts.files) {
        Configuration one;
        one["path"] = file;
        std::string bytes;
        if (read_file(file, bytes)) {
            one["fnv1a64"] = fnv1a64(bytes);
        }
        // An unreadable file adds a bare newline. The newlines keep neighbouring entries apart,
        // and neither the path nor the shard goes in, so shards that read equal copies from
        // different directories still agree.
        whole += one["fnv1a64"].asString() + "\n";
        m_record["configs"].append(one);
    }
    for (const auto& o : opts.overrides) {
        m_record["sets"].append(o.text);
        whole += o.text + "\n";
    }
    m_record["digest"] = fnv1a64(whole);
    m_record["host"] = host_name();
    m_record["batch"] = batch_ids();
    m_record["start"] = now_utc();
}

void JobRecord::ended(const std::set<std::string>& summaries, const std::string& exit, const std::string& error)
{
    m_record["end"] = now_utc();
    m_record["exit"] = exit;
    if (!error.empty()) {
        m_record["error"] = error;
    }
    for (const auto& path : summaries) {
        std::string text;
        if (path.empty() || !read_file(path, text)) {
            continue;  // none asked for, or none written: the job failed before its run
        }
        Configuration summary;
        std::string errors;
        std::istringstream in(text);
        // A summary that is no object is refused here, because the "job" member can only be set on
        // an object.
        if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &summary, &errors) || !summary.isObject()) {
            THROW(ValueError() << errmsg{"summary_json: " + path + " is no JSON summary: " + errors});
        }
        summary["job"] = m_record;
        write_json(path, summary);
    }
}
