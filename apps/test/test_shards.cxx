// Shards of one job run as a batch system runs them: each process told its
// part with --shard, its files named by {shard}, its JSON summary saying
// who it was; then --merge checks the summaries and merges them.
#include "RunKorvane.h"

#include <json/json.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace RunnerTest;

// A scratch directory of the test's own.
class Shards : public ::testing::Test {
  protected:
    void SetUp() override { m_dir = Korvane::test::test_dir(); }

    std::string read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    Json::Value json(const std::string& name) const
    {
        Json::Value value;
        std::istringstream in(read(name));
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << name;
        return value;
    }

    // korvane-run in the scratch directory.
    Outcome here(const std::string& args, const std::string& env = "") const
    {
        return shell("cd '" + m_dir.string() + "' && " + env + " '" + KORVANE_RUN + "' " + args);
    }
    // Shard `i` of `n` of the lines example, its summary in s.{shard}.json.
    Outcome line_shard(int i, int n, const std::string& env = "") const
    {
        return here("-L warn " + ex + "--shard " + std::to_string(i) + "/" + std::to_string(n) +
                        " --summary-json 's.{shard}.json' --set LineSource:in.batch=7 " + examples + "/lines.json",
                    env);
    }

    fs::path m_dir;
};

// Lines of every length, empty ones among them, the last without newline.
std::string some_lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += std::string(static_cast<std::size_t>(i * 7 % 23), char('a' + i % 26)) + "\n";
    }
    return text + "last";
}

}  // namespace

TEST_F(Shards, LinesOfEveryShardInOrderAreTheInputAndTheirSummariesMerge)
{
    const std::string input = some_lines(3000);
    write("input.txt", input);
    write("job.ad", "Owner = \"someone\"\nClusterId = 812\nProcId = 4\n");
    std::string all;
    for (int i = 0; i < 5; ++i) {
        const Outcome r = line_shard(
            i, 5,
            "SLURM_ARRAY_JOB_ID=812 SLURM_ARRAY_TASK_ID=" + std::to_string(i) + " JOB_ID=7 _CONDOR_JOB_AD=job.ad");
        ASSERT_EQ(r.status, 0) << r.output;
        all += read("lines." + std::to_string(i) + ".txt");

        const Json::Value job = json("s." + std::to_string(i) + ".json")["job"];
        EXPECT_EQ(job["shard"].asString(), std::to_string(i) + "/5");
        ASSERT_EQ(job["sets"].size(), 1u);
        EXPECT_EQ(job["sets"][0].asString(), "LineSource:in.batch=7");
        EXPECT_EQ(job["configs"][0]["path"].asString(), examples + "/lines.json");
        EXPECT_EQ(job["configs"][0]["fnv1a64"].asString().size(), 16u);
        EXPECT_EQ(job["batch"]["SLURM_ARRAY_TASK_ID"].asString(), std::to_string(i));
        EXPECT_EQ(job["batch"]["SLURM_ARRAY_JOB_ID"].asString(), "812");
        EXPECT_EQ(job["batch"]["JOB_ID"].asString(), "7");
        EXPECT_EQ(job["batch"]["HTCondor_ClusterId"].asString(), "812");
        EXPECT_EQ(job["batch"]["HTCondor_ProcId"].asString(), "4");
        EXPECT_FALSE(job["batch"].isMember("PBS_JOBID"));
        EXPECT_EQ(job["exit"].asString(), "completed");
        EXPECT_FALSE(job["host"].asString().empty());
        EXPECT_LE(job["start"].asString(), job["end"].asString());
    }
    EXPECT_EQ(all, input);

    const Outcome merged = here("--merge .");
    ASSERT_EQ(merged.status, 0) << merged.output;
    Json::Value sum;
    std::istringstream text(merged.output);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &sum, nullptr)) << merged.output;
    std::uint64_t calls = 0, messages = 0;
    double cpu = 0, slowest = 0;
    for (int i = 0; i < 5; ++i) {
        const Json::Value one = json("s." + std::to_string(i) + ".json");
        for (const auto& node : one["nodes"]) {
            calls += node["class"] == "KorvaneExamples::LineSource" ? node["calls"].asUInt64() : 0;
        }
        messages += one["run"]["messages"].asUInt64();
        cpu += one["run"]["cpu_s"].asDouble();
        slowest = std::max(slowest, one["run"]["wall_s"].asDouble());
    }
    EXPECT_EQ(sum["job"]["shards"].asUInt(), 5u);
    EXPECT_EQ(sum["run"]["messages"].asUInt64(), messages);
    EXPECT_NEAR(sum["run"]["cpu_s"].asDouble(), cpu, 1e-6);
    EXPECT_EQ(sum["run"]["wall_s"].asDouble(), slowest);
    ASSERT_EQ(sum["nodes"].size(), 2u);
    for (const auto& node : sum["nodes"]) {
        const bool source = node["class"] == "KorvaneExamples::LineSource";
        if (source) {
            EXPECT_EQ(node["calls"].asUInt64(), calls);
        }
        // Every batch left the source and reached the sink.
        EXPECT_EQ(node[source ? "messages_out" : "messages_in"].asUInt64(), messages);
        EXPECT_LT(node["slowest"]["shard"].asUInt(), 5u);
    }
}

// A shard whose disk is full fails with a summary; a shard that never ran
// has none: the check names both and the array that reruns them, and once
// they are rerun the job is whole.
TEST_F(Shards, MergeNamesTheShardsToRerunUntilTheJobIsWhole)
{
    write("input.txt", some_lines(400));
    // Shard 2's output is a full device: /dev/full's own numbers, under its name.
    if (::mknod((m_dir / "lines.2.txt").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << "): needs root";
    }
    for (int i : {0, 1, 2, 3, 7}) {
        line_shard(i, 8);
    }
    const Outcome check = here("--merge .");
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_TRUE(
        check.has("korvane-run: shard 2/8 failed (s.2.json): finalizing LineSink:out: LineSink \"out\": "
                  "\"path\": cannot write lines.2.txt: No space left on device\n"))
        << check.output;
    EXPECT_TRUE(check.has("korvane-run: shards 4-6/8 missing\n")) << check.output;
    EXPECT_TRUE(check.has("korvane-run: rerun 4 of 8 shards: --array=2,4-6\n")) << check.output;
    EXPECT_TRUE(check.has("korvane-run: numbered from 1 (LSF, SGE): 3,5-7\n")) << check.output;
    EXPECT_FALSE(check.has("belongs to no shard's summary")) << "shard 2's rerun writes its file: " << check.output;

    fs::remove(m_dir / "lines.2.txt");
    for (int i : {2, 4, 5, 6}) {
        EXPECT_EQ(line_shard(i, 8).status, 0);
    }
    const Outcome whole = here("--merge .");
    EXPECT_EQ(whole.status, 0) << whole.output;
    std::string all;
    for (int i = 0; i < 8; ++i) {
        all += read("lines." + std::to_string(i) + ".txt");
    }
    EXPECT_EQ(all, read("input.txt"));
}

TEST_F(Shards, MergeRefusesSummariesOfAnotherSplitOrConfiguration)
{
    write("input.txt", some_lines(50));
    ASSERT_EQ(line_shard(0, 2).status, 0);
    struct Stray {
        std::string args;
        std::string says;
    };
    for (const Stray& stray :
         {Stray{"--shard 1/3",
                "s.0.json is shard 0/2 and s.1.json shard 1/3: they split the input into different "
                "counts"},
          Stray{"--shard 1/2 --set LineSink:out.path='\"other.{shard}.txt\"'",
                "s.0.json and s.1.json ran different "
                "configurations (digests "}}) {
        ASSERT_EQ(
            here("-L warn " + ex + stray.args + " --summary-json 's.{shard}.json' " + examples + "/lines.json").status,
            0);
        const Outcome r = here("--merge .");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.has("korvane-run: error: --merge .: " + stray.says)) << r.output;
    }
    EXPECT_TRUE(here("--merge /korvane-no-such-dir")
                    .has("korvane-run: error: --merge /korvane-no-such-dir: cannot "
                         "read the directory: No such file or directory"));
}

// {shard} has the digits of the last shard's index, so the shell lists the
// files in shard order; {shards} is the count.
TEST_F(Shards, ShardAndShardsInFileNames)
{
    write("input.txt", some_lines(50));
    const Outcome r = here("-L warn " + ex + "--shard 3/12 --summary-json 's.{shard}.json' --set " +
                           "'LineSink:out.path=\"part.{shard}-of-{shards}.txt\"' " + examples + "/lines.json");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(m_dir / "part.03-of-12.txt"));
    EXPECT_EQ(json("s.03.json")["job"]["shard"].asString(), "3/12");
}

// A summary on a character device is written in place, once, with the job
// in it, and never read back: reading /dev/zero or /dev/full would never end.
TEST_F(Shards, SummaryOnADeviceIsWrittenOnceAndNeverReadBack)
{
    write("input.txt", some_lines(50));
    struct Case {
        const char* device;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{"/dev/null", 0, ""}, Case{"/dev/zero", 0, ""},
                          Case{"/dev/full", 1, "summary_json: cannot write /dev/full: No space left on device"}}) {
        const Outcome r = here("-L warn " + ex + "--summary-json " + c.device + " --set LineSource:in.batch=7 " +
                               examples + "/lines.json");
        EXPECT_EQ(r.status, c.status) << c.device << ": " << r.output;
        EXPECT_TRUE(r.has(c.says)) << r.output;
    }
}

TEST_F(Shards, ARepeatedShardIsRefused)
{
    const Outcome r = here(ex + "--shard 0/2 --shard 1/2 " + examples + "/lines.json");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.has("korvane-run: error: --shard is given twice (0/2 and 1/2): a process runs one shard"))
        << r.output;
}

namespace {

// A whole job of two shards in the fixture's directory, then one thing done to it.
class MergeCheck : public Shards {
  protected:
    void SetUp() override
    {
        Shards::SetUp();
        write("input.txt", some_lines(300));
        for (int i : {0, 1}) {
            ASSERT_EQ(line_shard(i, 2).status, 0);
        }
        ASSERT_EQ(here("--merge .").status, 0);
    }
    std::string abs(const std::string& name) const { return (m_dir / name).lexically_normal().string(); }
    void write_json(const std::string& name, const Json::Value& value) const
    {
        write(name, Json::writeString(Json::StreamWriterBuilder(), value));
    }
};

struct Malformed {
    const char* label;
    // Sets the field of shard 1's summary.
    std::function<void(Json::Value&)> spoil;
    const char* says;
};

class MalformedSummary : public MergeCheck, public ::testing::WithParamInterface<Malformed> {};

}  // namespace

// Nothing of a summary is read as 0 or passed over: each malformed field is
// refused naming the file and the field.
TEST_P(MalformedSummary, IsRefusedNamingTheFileAndTheField)
{
    Json::Value summary = json("s.1.json");
    GetParam().spoil(summary);
    write_json("s.1.json", summary);
    const Outcome r = here("--merge .");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has("korvane-run: error: ./s.1.json: " + std::string(GetParam().says) + "\n")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Shards, MalformedSummary,
    ::testing::Values(
        Malformed{"NodesNotAList", [](Json::Value& s) { s["nodes"] = "x"; }, "nodes is \"x\", not an array"},
        Malformed{"CallsAWord", [](Json::Value& s) { s["nodes"][0]["calls"] = "abc"; },
                  "nodes[0].calls is \"abc\", not a whole number >= 0"},
        Malformed{"CallsNegative", [](Json::Value& s) { s["nodes"][1]["calls"] = -5; },
                  "nodes[1].calls is -5, not a whole number >= 0"},
        Malformed{"NodeNotAnObject", [](Json::Value& s) { s["nodes"][0] = 3; }, "nodes[0] is 3, not an object"},
        Malformed{"TimeAWord", [](Json::Value& s) { s["run"]["cpu_s"] = "fast"; },
                  "run.cpu_s is \"fast\", not a number of seconds >= 0"},
        Malformed{"NoShards", [](Json::Value& s) { s["job"]["count"] = 0; }, "job.count is 0, not a whole number >= 1"},
        Malformed{"IndexPastCount", [](Json::Value& s) { s["job"]["index"] = 9; },
                  "job.index is 9, not below job.count 2"},
        Malformed{"ExitUnknown", [](Json::Value& s) { s["job"]["exit"] = "done"; },
                  "job.exit is \"done\", not completed, failed, interrupted or unfinished"},
        Malformed{"NoDigest", [](Json::Value& s) { s["job"].removeMember("digest"); },
                  "job.digest is missing, not a string"},
        Malformed{"OutputWithoutSize", [](Json::Value& s) { s["job"]["outputs"][0].removeMember("size"); },
                  "job.outputs[0].size is missing, not a whole number >= 0"}),
    [](const auto& info) { return std::string(info.param.label); });

struct Spoilt {
    const char* label;
    // What is done to the whole job's directory.
    std::function<void(const fs::path&)> spoil;
    // The line the check prints, the directory as "DIR".
    const char* says;
    // Whether --quick, which compares sizes only, sees it too.
    bool quick_sees;
};

class SpoiltOutputs : public MergeCheck, public ::testing::WithParamInterface<Spoilt> {};

// Every output a summary lists is there as it recorded; nothing that looks
// like one of the job's files is there besides.
TEST_P(SpoiltOutputs, FailTheCheckNamingTheFile)
{
    GetParam().spoil(m_dir);
    std::string says = GetParam().says;
    if (const auto dir = says.find("DIR"); dir != std::string::npos) {
        says.replace(dir, 3, m_dir.lexically_normal().string());
    }
    const Outcome r = here("--merge .");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has("korvane-run: " + says)) << r.output;
    EXPECT_EQ(here("--merge . --quick").status, GetParam().quick_sees ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shards, SpoiltOutputs,
    ::testing::Values(
        Spoilt{"Removed", [](const fs::path& d) { fs::remove(d / "lines.1.txt"); },
               "shard 1/2 completed (s.1.json), but DIR/lines.1.txt is missing", true},
        Spoilt{"Longer", [](const fs::path& d) { std::ofstream(d / "lines.0.txt", std::ios::app) << "x"; },
               "shard 0/2 completed (s.0.json), but DIR/lines.0.txt has 1802 bytes, its summary says 1801: another "
               "run wrote it",
               true},
        Spoilt{"OtherBytesOfTheSameSize",
               [](const fs::path& d) {
                   std::fstream f(d / "lines.1.txt", std::ios::in | std::ios::out | std::ios::binary);
                   f.seekp(3);
                   f << '#';
               },
               "shard 1/2 completed (s.1.json), but DIR/lines.1.txt holds other bytes than its summary says", false},
        Spoilt{"LeftByMoreShards", [](const fs::path& d) { std::ofstream(d / "lines.7.txt") << "old\n"; },
               "DIR/lines.7.txt belongs to no shard's summary: an earlier run's, of another shard count? (remove it, "
               "or it joins the output)",
               true},
        Spoilt{"LeftWithMoreDigits", [](const fs::path& d) { std::ofstream(d / "lines.01.txt") << "old\n"; },
               "DIR/lines.01.txt belongs to no shard's summary", true},
        Spoilt{"TemporaryOfAKilledShard",
               [](const fs::path& d) { std::ofstream(d / ".lines.1.txt.4242.0.tmp") << "x"; },
               "DIR/.lines.1.txt.4242.0.tmp is a temporary file of a shard that was killed while it wrote, or is "
               "writing still (its next run removes it)",
               true},
        Spoilt{"SummaryOfAnotherDirectorysJob",
               [](const fs::path& d) {
                   // As a copy of that job's summary lists that job's file, which matches it.
                   fs::create_directory(d / "other");
                   fs::rename(d / "lines.1.txt", d / "other" / "lines.1.txt");
                   Json::Value summary;
                   std::ifstream in(d / "s.1.json");
                   ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &summary, nullptr));
                   summary["job"]["outputs"][0]["path"] = (d / "other" / "lines.1.txt").lexically_normal().string();
                   std::ofstream(d / "s.1.json") << summary;
               },
               "shard 1/2 completed (s.1.json), but its outputs (DIR/other/lines.{shard}.txt) are not where as many "
               "other shards' are: is its summary another directory's?",
               true},
        Spoilt{"TemporaryOfASummary", [](const fs::path& d) { std::ofstream(d / ".s.1.json.4242.3.tmp") << "{"; },
               "./.s.1.json.4242.3.tmp is a temporary file", true}),
    [](const auto& info) { return std::string(info.param.label); });

// Where each shard's output lies is judged by its own number in its name,
// wherever else that number stands, and not at all where the name holds none.
TEST_F(Shards, OutputsOfOnePlaceMergeWhateverTheirNamesHold)
{
    write("input.txt", some_lines(300));
    for (const std::string path : {"lines.{shard}.v1.txt", "part{shard}/lines.txt"}) {
        for (int i : {0, 1}) {
            fs::create_directories(m_dir / ("part" + std::to_string(i)));
            const Outcome r = here("-L warn " + ex + "--shard " + std::to_string(i) +
                                   "/2 --summary-json 's.{shard}.json' --set 'LineSink:out.path=\"" + path + "\"' " +
                                   examples + "/lines.json");
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const Outcome merged = here("--merge .");
        EXPECT_EQ(merged.status, 0) << path << ": " << merged.output;
    }
}

// The next run of a shard removes what a killed one left, and the job is
// whole again.
TEST_F(MergeCheck, TheNextRunOfAShardRemovesItsTemporaries)
{
    write(".lines.1.txt.4242.0.tmp", "half");
    EXPECT_EQ(here("--merge .").status, 1);
    ASSERT_EQ(line_shard(1, 2).status, 0);
    EXPECT_FALSE(fs::exists(m_dir / ".lines.1.txt.4242.0.tmp"));
    EXPECT_EQ(here("--merge .").status, 0);
}

TEST_F(MergeCheck, RefusesShardsThatReadAnotherInput)
{
    // The same size, another modification time: another file.
    const std::string input = read("input.txt");
    fs::remove(m_dir / "input.txt");
    write("input.txt", input);
    fs::last_write_time(m_dir / "input.txt", fs::last_write_time(m_dir / "input.txt") + std::chrono::seconds(5));
    ASSERT_EQ(line_shard(1, 2).status, 0);
    const Outcome r = here("--merge .");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.has("korvane-run: error: --merge .: s.0.json and s.1.json read different files as input.txt "
              "(3593 and 3593 bytes, or another modification time): the input changed between them"))
        << r.output;
}

// However many shards, the check prints a few lines and allocates nothing
// per shard: the missing ones are ranges, the rerun line too.
TEST_F(MergeCheck, AHugeCountIsListedInRangesOfBoundedLength)
{
    const std::uint64_t count = 1000000000000;
    Json::Value summary = json("s.1.json");
    fs::remove(m_dir / "s.1.json");
    for (const std::uint64_t index : {std::uint64_t(0), count / 2, count - 1}) {
        summary["job"]["count"] = Json::UInt64(count);
        summary["job"]["index"] = Json::UInt64(index);
        summary["job"]["exit"] = index == 0 ? "completed" : "failed";
        summary["job"]["outputs"] = Json::Value(Json::arrayValue);
        write_json("s." + std::to_string(index) + ".json", summary);
    }
    for (std::uint64_t index = 2; index < 60; index += 2) {
        summary["job"]["index"] = Json::UInt64(index);
        summary["job"]["exit"] = "completed";
        write_json("t." + std::to_string(index) + ".json", summary);
    }
    const Outcome r = here("--merge .");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has("korvane-run: shard 1/1000000000000 missing\n")) << r.output.substr(0, 2000);
    EXPECT_TRUE(r.has("korvane-run: ... and ")) << r.output.substr(0, 2000);
    EXPECT_TRUE(r.has("korvane-run: rerun 999999999970 of 1000000000000 shards: --array=1,3,5,")) << r.output;
    EXPECT_TRUE(r.has(",57,59-999999999999\n")) << r.output;
    EXPECT_LT(r.output.size(), 6000u) << r.output.substr(0, 2000);
}

// A configuration on standard input has its digest as a file does: by its
// JSON value, so that the same graph given either way is one job, and
// another graph on standard input is refused.
TEST_F(Shards, AConfigurationOnStandardInputHasItsDigest)
{
    write("input.txt", some_lines(100));
    std::ifstream in(examples + "/lines.json");
    std::string graph((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    graph.replace(graph.find("\"batch\": 100"), 12, "\"batch\": 50");
    write("other.json", graph);
    auto shard = [&](int i, const std::string& config) {
        return here("-L warn " + ex + "--shard " + std::to_string(i) + "/2 --summary-json 's.{shard}.json' " + config);
    };
    ASSERT_EQ(shard(0, examples + "/lines.json").status, 0);
    ASSERT_EQ(shard(1, "- < " + examples + "/lines.json").status, 0);
    EXPECT_EQ(json("s.1.json")["job"]["configs"][0]["path"].asString(), "-");
    const Outcome same = here("--merge .");
    EXPECT_EQ(same.status, 0) << same.output;

    ASSERT_EQ(shard(1, "- < other.json").status, 0) << read("s.1.json");
    const Outcome other = here("--merge .");
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(other.has("s.0.json and s.1.json ran different configurations")) << other.output;
}

// Every byte of the input was read once: the parts the shards read meet end
// to end and cover it, or the check says where they do not.
TEST_F(MergeCheck, RefusesPartsOfTheInputThatDoNotMeet)
{
    struct Case {
        const char* label;
        const char* file;
        const char* field;
        std::int64_t by;
        const char* says;
    };
    for (const Case& c :
         {Case{"a gap", "s.1.json", "from", 7,
               "s.1.json read input.txt from byte 1808, but s.0.json's part ends at byte 1801"},
          Case{"an overlap", "s.0.json", "to", 7,
               "s.1.json read input.txt from byte 1801, but s.0.json's part ends at byte 1808"},
          Case{"short of the end", "s.1.json", "to", -7, "the shards read input.txt up to byte 3586 of its 3593"}}) {
        SCOPED_TRACE(c.label);
        Json::Value summary = json(c.file);
        const Json::Value whole = summary;
        Json::Value& part = summary["job"]["inputs"][0][c.field];
        part = Json::UInt64(static_cast<std::int64_t>(part.asUInt64()) + c.by);
        write_json(c.file, summary);
        const Outcome r = here("--merge .");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.has("korvane-run: error: --merge .: " + std::string(c.says))) << r.output;
        write_json(c.file, whole);
    }
    EXPECT_EQ(here("--merge .").status, 0);
}
