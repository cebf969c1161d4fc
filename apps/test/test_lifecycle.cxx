// What the runner does to the components of a job: the order it configures
// them in, what a later entry keeps of an earlier one, and that at the end
// every component made is finalized once and destroyed.
#include "RunKorvane.h"

#include <json/json.h>

#include <algorithm>

using namespace RunnerTest;

namespace {

const std::string probes = ex + "-p RunnerProbes ";

class ApplicationsLast : public RunnerFiles, public ::testing::WithParamInterface<std::string> {};

}  // namespace

// TbbFlow wraps and connects the nodes when it is configured: placed first in
// the file, it must still see every node with its configured ports.
TEST_P(ApplicationsLast, ExampleGraphRunsWithTbbFlowFirst)
{
    Json::Value graph;
    std::ifstream in(examples + "/" + GetParam() + ".json");
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &graph, nullptr));
    Json::Value reordered(Json::arrayValue);
    for (const bool flow : {true, false}) {
        for (const auto& entry : graph) {
            if ((entry["type"] == "TbbFlow") == flow) {
                reordered.append(entry);
            }
        }
    }
    write("graph.json", Json::writeString(Json::StreamWriterBuilder(), reordered));

    // Every sink of the examples is told what to expect: exit 0 means each got it.
    const Outcome r = run("-L warn " + ex + path("graph.json"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

INSTANTIATE_TEST_SUITE_P(Runner, ApplicationsLast,
                         ::testing::Values("pipeline", "split", "join", "fanout-fanin", "hydra"), [](const auto& info) {
                             return std::string(info.param) == "fanout-fanin" ? "fanout_fanin" : info.param;
                         });

TEST(Runner, FanInOfOnePortConfiguredAfterTbbFlow)
{
    const Outcome r = run(ex + "sum-after-flow.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("OrderedSink \"out\": saw 10 items, in order")) << r.output;
}

namespace {

// What TextSink leaves under its file's name, which held "old" before.
enum class Left { all, old, nothing };

struct SinkCase {
    const char* label;
    std::string head;  // the node between the source and the sink
    std::string path;  // "" for the test's file
    std::string args;
    int status;
    Left left;
    bool finalized;
    std::string line;  // said, or "" for nothing to check
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.label; }

class SinkOutput : public RunnerFiles, public ::testing::WithParamInterface<SinkCase> {};

}  // namespace

// Only a completed job's output is under the final name; a failed run's
// removes the earlier file, which would pass for it; a job that never ran
// leaves it alone and finalizes nothing.
TEST_P(SinkOutput, IsKeptOnlyAfterACompletedJob)
{
    const SinkCase& c = GetParam();
    const int count = 100000;
    const std::string file = c.path.empty() ? path("lines.txt") : c.path;
    write("lines.txt", "old\n");
    write("lines.json", R"([
      {"type": "CountingSource", "name": "src", "data": {"count": )" +
                            std::to_string(count) + R"(}},
      {"type": "TextSink", "name": "out", "data": {"path": ")" +
                            file + R"("}},
      {"type": "OrderedSink", "name": "check"},
      {"type": "TbbFlow", "data": {"edges": [
        {"tail": {"node": "CountingSource:src"}, "head": {"node": ")" +
                            c.head + R"("}},
        {"tail": {"node": ")" +
                            c.head + R"("}, "head": {"node": "TextSink:out"}},
        {"tail": {"node": ")" +
                            c.head + R"("}, "head": {"node": "OrderedSink:check"}}]}}])");
    const Outcome r = run(ex + "-p KorvaneFaultyNodes " + path("lines.json") + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    if (!c.line.empty()) {
        EXPECT_TRUE(r.has(c.line)) << r.output;
    }
    EXPECT_EQ(r.has("OrderedSink \"check\": saw "), c.finalized) << r.output;
    switch (c.left) {
    case Left::all: {
        std::istringstream lines(read("lines.txt"));
        int expected = 0;
        for (std::string line; std::getline(lines, line); ++expected) {
            ASSERT_EQ(line, std::to_string(expected));
        }
        EXPECT_EQ(expected, count);
        break;
    }
    case Left::old: EXPECT_EQ(read("lines.txt"), "old\n"); break;
    case Left::nothing: EXPECT_FALSE(fs::exists(path("lines.txt"))) << r.output; break;
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), c.left == Left::nothing ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, SinkOutput,
    ::testing::Values(SinkCase{"Completed", "CpuBurner:work", "", "", 0, Left::all, true, ""},
                      SinkCase{"NodeThrows", "FaultyFunction:culprit", "", "", 1, Left::nothing, true,
                               "TextSink \"out\": the job failed, so "},
                      SinkCase{"ConfigurationError", "CpuBurner:work", "", "--set CpuBurner:work.factor=2.5", 1,
                               Left::old, false, ""},
                      // A device is written in place: the run fails at the first write that does.
                      SinkCase{"DiskFull", "CpuBurner:work", "/dev/full", "", 1, Left::old, true,
                               "TextSink \"out\": \"path\": cannot write /dev/full: No space left on device"}),
    [](const auto& info) { return std::string(info.param.label); });

// A join whose second input ended early leaves payloads behind: the job
// fails, and every report of it says so: the summary's run and job, and the
// sink, which therefore removes its file rather than keep a partial one.
TEST_F(RunnerFiles, AJobThatFailsByItsLeftoversSaysFailedEverywhere)
{
    write("lines.txt", "old\n");
    write("g.json", R"([
      {"type": "CountingSource", "name": "a", "data": {"count": 1000}},
      {"type": "CountingSource", "name": "b", "data": {"count": 750}},
      {"type": "TextSink", "name": "out", "data": {"path": ")" +
                        path("lines.txt") + R"("}},
      {"type": "TbbFlow", "data": {"edges": [
        {"tail": {"node": "CountingSource:a"}, "head": {"node": "Combine:pair", "port": 0}},
        {"tail": {"node": "CountingSource:b"}, "head": {"node": "Combine:pair", "port": 1}},
        {"tail": {"node": "Combine:pair"}, "head": {"node": "TextSink:out"}}]}}])");
    const Outcome r = run(ex + path("g.json") + " --summary-json " + path("summary.json"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.has("TextSink \"out\": the job failed, so ")) << r.output;
    EXPECT_FALSE(fs::exists(path("lines.txt"))) << r.output;
    Json::Value summary;
    std::ifstream in(path("summary.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &summary, nullptr));
    EXPECT_TRUE(summary["run"]["failed"].asBool()) << summary;
    EXPECT_EQ(summary["run"]["failure"].asString(),
              "TbbDataFlowGraph: messages that entered the graph reached no sink (fail_on_leftovers): "
              "KorvaneExamples::Combine:pair: 250 payloads left in input port 0");
    EXPECT_EQ(summary["job"]["exit"].asString(), "failed");
}

// A node that no edge names does not run, and is not even configured: it
// cannot make or truncate a file.
TEST_F(RunnerFiles, NodeThatNoEdgeNamesTouchesNoFile)
{
    write("keep.txt", "old\n");
    write("g.json", R"([
      {"type": "TextSink", "name": "stray", "data": {"path": ")" +
                        path("keep.txt") + R"("}},
      {"type": "CountingSource", "name": "src", "data": {"count": 20}},
      {"type": "TbbFlow", "data": {"edges": [{"tail": {"node": "CountingSource:src"}, "head": {"node": "OrderedSink:out"}}]}}
    ])");
    const Outcome r =
        run(ex + path("g.json") + " --allow-unknown-set --set 'TextSink:typo.path=\"" + path("new.txt") + "\"'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("TextSink:stray is configured, but no edge names it, so it does not run")) << r.output;
    EXPECT_TRUE(r.has("TextSink:typo is configured, but no edge names it, so it does not run")) << r.output;
    EXPECT_EQ(read("keep.txt"), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2) << "a file was made";
}

// probes.json lists Sticky twice, a Plain node that takes no configuration,
// and leaves an OrderedSink to be made by an edge.
TEST(Runner, FinalizesEveryComponentMadeOnce)
{
    const Outcome r = run(probes + "probes.json");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"Sticky \"s\": value ", "Plain \"listed\": finalized after 4 values",
                             "OrderedSink \"unlisted\": saw 4 items, in order"}) {
        EXPECT_EQ(r.count(line), 1u) << line << "\n" << r.output;
    }
}

// Sticky's default configuration reports "value" 0 whatever it holds, as
// the engine's does for max_threads.
TEST(Runner, LaterEntryKeepsWhatAnEarlierOneGave)
{
    const Outcome r = run(probes + "probes.json");
    EXPECT_TRUE(r.has("Sticky \"s\": value 7, note \"second\"")) << r.output;
}

// A second entry for TbbFlow keeps its edges, and the edges are connected
// once: each component is configured once, with its entries laid together.
TEST(Runner, TbbFlowInTwoEntriesConnectsItsEdgesOnce)
{
    const Outcome r = run(ex + "nodes.json flow.json flow-again.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("OrderedSink \"out\": saw 20 items, in order")) << r.output;
}

// A failing finalize is the job's error; the components are still destroyed.
TEST_F(RunnerFiles, FinalizesAndDestroysTheRestAfterAFailingFinalize)
{
    write("fails.json", R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 1000}},
      {"type": "TextSink", "name": "out", "data": {"path": ")" +
                            path("lines.txt") + R"("}},
      {"type": "OrderedSink", "name": "check", "data": {"expect": 5}},
      {"type": "TbbFlow", "data": {"edges": [
        {"tail": {"node": "CountingSource:src"}, "head": {"node": "TextSink:out"}},
        {"tail": {"node": "CountingSource:src"}, "head": {"node": "OrderedSink:check"}}]}}])");
    const Outcome r = run(ex + path("fails.json"));
    EXPECT_EQ(r.status, 1) << r.output;
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    EXPECT_EQ(r.error_lines().front().rfind("korvane-run: error: finalizing OrderedSink:check: OrderedSink "
                                            "\"check\": saw 1000 items, in order, expected 5 in order",
                                            0),
              0u)
        << r.output;
    // The run itself completed, so the sink's file is whole.
    const std::string lines = read("lines.txt");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1000) << r.output;
}

namespace {

struct Limit {
    const char* label;
    std::string args;
};

void PrintTo(const Limit& l, std::ostream* os) { *os << l.label; }

class ThreadLimit : public ::testing::TestWithParam<Limit> {};

}  // namespace

// ThreadProbe allows any number of calls at once and counts the threads
// they ran on: under a limit of 1, only the thread that runs the graph.
TEST_P(ThreadLimit, HoldsWhereverItIsSet)
{
    const Outcome r = run(probes + GetParam().args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("ThreadProbe \"p\": ran on 1 threads")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runner, ThreadLimit,
                         ::testing::Values(Limit{"KeptOverALaterEntry", "threads-limit.json threads.json"},
                                           Limit{"ThreadsOption", "--threads 1 threads.json"},
                                           Limit{"ThreadsOptionWithEquals", "threads.json --threads=1"},
                                           Limit{"SetOption", "--set TbbDataFlowGraph.max_threads=1 threads.json"}),
                         [](const auto& info) { return std::string(info.param.label); });
