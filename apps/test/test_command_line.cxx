// The command line as a user types it by habit: --opt=value, "--", a plugin
// by path, --set, --list, --describe, --version, SPDLOG_LEVEL; and shards of
// one graph run side by side with --shard.
#include "RunKorvane.h"

#include <json/json.h>

#include <regex>
#include <set>

using namespace RunnerTest;

namespace {

struct Spelling {
    const char* label;
    std::string args;
    std::string verdict;
};

void PrintTo(const Spelling& s, std::ostream* os) { *os << s.label; }

class Spellings : public ::testing::TestWithParam<Spelling> {};

const std::string twenty = "OrderedSink \"out\": saw 20 items, in order";

}  // namespace

TEST_P(Spellings, RunTheGraph)
{
    const Outcome r = run(GetParam().args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has(GetParam().verdict)) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, Spellings,
    ::testing::Values(Spelling{"Equals", "--plugin=KorvaneExamples --level=info nodes.json flow.json", twenty},
                      Spelling{"Joined", "-pKorvaneExamples -Linfo nodes.json flow.json", twenty},
                      Spelling{"DoubleDash", "-p KorvaneExamples -- nodes.json flow.json", twenty},
                      Spelling{"InFlightBudget", "-p KorvaneExamples --max-in-flight=2 nodes.json flow.json", twenty},
                      Spelling{"OptionsAfterFiles", "nodes.json flow.json -p KorvaneExamples", twenty},
                      Spelling{"PluginByPath", std::string("-p ") + KORVANE_EXAMPLES_PLUGIN + " nodes.json flow.json",
                               twenty},
                      Spelling{"Set", ex + "--set CountingSource:src.count=7 --set OrderedSink:out.expect=7 "
                                           "nodes.json flow.json",
                               "OrderedSink \"out\": saw 7 items, in order"},
                      Spelling{"SetWithoutAnEntry", ex + "--set CountingSource:src.count=3 flow-only.json",
                               "OrderedSink \"out\": saw 3 items, in order"},
                      Spelling{"LaterSetWins", ex + "--set CountingSource:src.count=3 --set=CountingSource:src.count=4 "
                                                    "flow-only.json",
                               "OrderedSink \"out\": saw 4 items, in order"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Runner, VersionAndHelp)
{
    const Outcome version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.output, std::regex("korvane-run [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.output;

    const Outcome help = run("--help");
    for (const char* text : {"KORVANE_PLUGIN_PATH", "SPDLOG_LEVEL", "Exit status: 0 success, 1 the job failed",
                             "--set TYPE[:NAME].KEY=JSON", "--threads N", "--list", "--describe TYPE", "--strict"}) {
        EXPECT_TRUE(help.has(text)) << text;
    }
}

TEST(Runner, LevelFromTheEnvironmentUnlessGiven)
{
    EXPECT_EQ(run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=warn").output, "");
    EXPECT_TRUE(run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=off").output.empty());
    EXPECT_TRUE(run(ex + "-L info nodes.json flow.json", "SPDLOG_LEVEL=warn").has(twenty));
}

TEST(Runner, ListsEveryTypeWithItsCategoryAndPorts)
{
    const Outcome r = run(ex + "--list");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"CountingSource +source +- -> int", "OrderedSink +sink +int -> -",
                             "Demux +hydra +int -> int, int", "Combine +join +int, int -> int",
                             "TbbDataFlowGraph +engine", "TbbFlow +application"}) {
        EXPECT_TRUE(std::regex_search(r.output, std::regex(std::string("(^|\n)") + line + "\n"))) << line << "\n"
                                                                                                  << r.output;
    }
}

TEST(Runner, DescribesTheDefaultConfiguration)
{
    const Outcome r = run(ex + "--describe CountingSource");
    EXPECT_EQ(r.status, 0) << r.output;
    Json::Value cfg;
    std::istringstream in(r.output);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &cfg, nullptr)) << r.output;
    Json::Value expected;
    expected["count"] = 10;
    expected["first"] = 0;
    expected["stride"] = 1;
    EXPECT_EQ(cfg, expected) << r.output;
}

// One process per shard, side by side, each told its part: together they
// see each value once.
TEST_F(RunnerFiles, ShardsTogetherSeeEveryItemOnce)
{
    const int shards = 4;
    const Outcome r = shell("cd '" + m_dir.string() + "' && seq 0 " + std::to_string(shards - 1) +
                            " | xargs -P " + std::to_string(shards) + " -I{} '" + KORVANE_RUN + "' -L warn " + ex +
                            "--shard {}/" + std::to_string(shards) +
                            " --set 'TextSink:out.path=\"out.{shard}.txt\"' " + examples + "/shards.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");

    std::multiset<int> seen;
    for (int shard = 0; shard < shards; ++shard) {
        std::istringstream lines(read("out." + std::to_string(shard) + ".txt"));
        size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            seen.insert(std::stoi(line));
        }
        EXPECT_EQ(count, 250u) << "shard " << shard;
    }
    std::multiset<int> all;
    for (int i = 0; i < 1000; ++i) {
        all.insert(3 * i);  // shards.json's CpuBurner triples each value
    }
    EXPECT_EQ(seen, all);
}
