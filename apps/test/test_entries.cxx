// How the runner reads the entries of a job: several TbbFlow entries each
// connect their own edges, the engine options reach the engine a flow names
// though no entry lists it, and reading a large job takes time in proportion
// to its size.
#include "RunKorvane.h"

#include <json/json.h>

#include <sys/resource.h>

using namespace RunnerTest;

namespace {

std::string edge(const std::string& tail, const std::string& head)
{
    return R"({"tail": {"node": ")" + tail + R"("}, "head": {"node": ")" + head + R"("}})";
}

// The CPU time of this process's ended children, in seconds.
double children_cpu_s()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

std::string flow(const std::string& edges) { return R"({"type": "TbbFlow", "data": {"edges": [)" + edges + "]}}"; }

const std::string nodes = R"({"type": "CountingSource", "name": "a", "data": {"count": 5}},
  {"type": "CountingSource", "name": "b", "data": {"count": 7}},
  {"type": "OrderedSink", "name": "one", "data": {"expect": 5}},
  {"type": "OrderedSink", "name": "two", "data": {"expect": 7}})";

}  // namespace

// Each sink fails the job unless its whole stream came, so a list that was
// lost shows in the exit status.
TEST_F(RunnerFiles, TwoFlowEntriesConnectBothTheirLists)
{
    const std::string first = flow(edge("CountingSource:a", "OrderedSink:one"));
    const std::string second = flow(edge("CountingSource:b", "OrderedSink:two"));
    write("base.json", "[" + nodes + ",\n" + first + "]");
    write("override.json", "[" + second + "]");
    write("both.json", "[" + nodes + ",\n" + first + ",\n" + second + "]");
    for (const std::string files : {"base.json override.json", "both.json"}) {
        std::string args = ex;
        for (const std::string file : {"base.json", "override.json", "both.json"}) {
            if (files.find(file) != std::string::npos) {
                args += " " + path(file);
            }
        }
        const Outcome out = run(args);
        EXPECT_EQ(out.status, 0) << files << "\n" << out.output;
        EXPECT_TRUE(out.lines_with("[warning]").empty()) << files << "\n" << out.output;
    }
}

// The flow names an engine instance that no entry lists: the options still
// reach the engine it runs on.
TEST_F(RunnerFiles, EngineOptionsReachTheEngineAFlowNamesWithoutAnEntry)
{
    write("flow.json", "[" + nodes + R"(, {"type": "TbbFlow", "data": {"dfp": "TbbDataFlowGraph:b", "edges": [)" +
                           edge("CountingSource:a", "OrderedSink:one") + "," +
                           edge("CountingSource:b", "OrderedSink:two") + "]}}]");
    const Outcome out = run(ex + "--threads 1 --max-in-flight 2 --summary-json " + path("s.json") + " --dot " +
                            path("g.dot") + " --trace " + path("t.json") + " " + path("flow.json"));
    ASSERT_EQ(out.status, 0) << out.output;
    Json::Value summary;
    std::ifstream in(path("s.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &summary, nullptr)) << out.output;
    EXPECT_EQ(summary["run"]["threads"].asUInt64(), 1u);
    EXPECT_TRUE(fs::exists(path("g.dot")));
    EXPECT_TRUE(fs::exists(path("t.json")));
}

// Engine options with a flow on another engine type could only be dropped.
TEST_F(RunnerFiles, EngineOptionsForAFlowOnAnotherEngineAreRefused)
{
    write("flow.json", "[" + nodes + R"(, {"type": "TbbFlow", "data": {"dfp": "NullEngine:x", "edges": [)" +
                           edge("CountingSource:a", "OrderedSink:one") + "]}}]");
    const Outcome out = run(ex + "-p RunnerProbes --threads 1 " + path("flow.json"));
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_TRUE(
        out.has("korvane-run: error: --threads, --max-in-flight, --dot, --summary-json and --trace set keys of "
                "TbbDataFlowGraph, and TbbFlow runs on NullEngine:x"))
        << out.output;
}

// A chain listed sink first, node entries and edges alike: set-up that is
// quadratic in the nodes takes a hundred times as long for ten times the
// nodes; linear set-up, ten times, give or take the run's own start. Timed
// in the runner's CPU time, which other work on the machine barely moves.
TEST_F(RunnerFiles, SetUpTimeGrowsWithTheNodesNotTheirSquare)
{
    const auto seconds = [&](int n) {
        std::string entries, edges;
        std::string head = "OrderedSink:out";
        for (int i = n - 1; i >= 0; --i) {
            const std::string node = "CpuBurner:w" + std::to_string(i);
            entries += R"({"type": "CpuBurner", "name": "w)" + std::to_string(i) + R"("},)" + "\n";
            edges += edge(node, head) + ",\n";
            head = node;
        }
        edges += edge("CountingSource:src", head);
        const std::string file = "chain" + std::to_string(n) + ".json";
        write(file, R"([{"type": "OrderedSink", "name": "out"},)" + entries +
                        R"({"type": "CountingSource", "name": "src", "data": {"count": 0}},)" + flow(edges) + "]");
        const double began = children_cpu_s();
        const Outcome out = run(ex + "-L warn --threads 1 " + path(file));
        EXPECT_EQ(out.status, 0) << out.output.substr(0, 2000);
        return children_cpu_s() - began;
    };
    const double small = seconds(4000);
    const double large = seconds(40000);
    EXPECT_LT(large / small, 40) << small << " s for 4,000 nodes, " << large << " s for 40,000";
}
