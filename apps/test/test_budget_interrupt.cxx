// Ctrl-C under an in-flight budget, in each shape the budget bounds: the run
// stops where the signal found it. A cancelled run leaves its sources parked
// with charges that nothing settles; taking that for a stuck graph and
// lifting the budget once ran every source to the end of its stream.
#include "RunKorvane.h"

#include <json/json.h>

#include <tuple>

using namespace RunnerTest;

namespace {

// A source of a long stream (a second one where a shape needs it), the node that signals after `after` messages
// reach it, and the sink behind it.
const char* const head = R"([
  {"type": "CountingSource", "name": "a", "data": {"count": 1000000}},
  {"type": "Interrupter", "name": "stop", "data": {"after": 200}},
  {"type": "OrderedSink", "name": "out"},
)";

std::string edge(const std::string& tail, int sport, const std::string& head, int rport)
{
    return R"({"tail": {"node": ")" + tail + R"(", "port": )" + std::to_string(sport) + R"(}, "head": {"node": ")" +
           head + R"(", "port": )" + std::to_string(rport) + "}}";
}

struct Shape {
    const char* name;
    std::string nodes;  // the entries between the sources and the interrupter
    std::vector<std::string> edges;
    std::vector<std::string> sources;
};

const std::string to_stop = edge("Interrupter:stop", 0, "OrderedSink:out", 0);

const Shape shapes[] = {
    {"Chain",
     R"({"type": "CpuBurner", "name": "work"},)",
     {edge("CountingSource:a", 0, "CpuBurner:work", 0), edge("CpuBurner:work", 0, "Interrupter:stop", 0)},
     {"a"}},
    {"JoinOfTwoSources",
     R"({"type": "CountingSource", "name": "b", "data": {"count": 1000000}},
        {"type": "Combine", "name": "pair"},)",
     {edge("CountingSource:a", 0, "Combine:pair", 0), edge("CountingSource:b", 0, "Combine:pair", 1),
      edge("Combine:pair", 0, "Interrupter:stop", 0)},
     {"a", "b"}},
    {"FanOutFanIn",
     R"({"type": "Broadcast", "name": "fork", "data": {"multiplicity": 3}},
        {"type": "CpuBurner", "name": "x0"}, {"type": "CpuBurner", "name": "x1"},
        {"type": "CpuBurner", "name": "x2"},
        {"type": "Sum", "name": "total", "data": {"multiplicity": 3}},)",
     {edge("CountingSource:a", 0, "Broadcast:fork", 0), edge("Broadcast:fork", 0, "CpuBurner:x0", 0),
      edge("Broadcast:fork", 1, "CpuBurner:x1", 0), edge("Broadcast:fork", 2, "CpuBurner:x2", 0),
      edge("CpuBurner:x0", 0, "Sum:total", 0), edge("CpuBurner:x1", 0, "Sum:total", 1),
      edge("CpuBurner:x2", 0, "Sum:total", 2), edge("Sum:total", 0, "Interrupter:stop", 0)},
     {"a"}},
    {"QueuedOutputOfFour",
     R"({"type": "Splitter", "name": "split", "data": {"parts": 4}},)",
     {edge("CountingSource:a", 0, "Splitter:split", 0), edge("Splitter:split", 0, "Interrupter:stop", 0)},
     {"a"}},
    {"QueuedOutputOfFifty",
     R"({"type": "Splitter", "name": "split", "data": {"parts": 50}},)",
     {edge("CountingSource:a", 0, "Splitter:split", 0), edge("Splitter:split", 0, "Interrupter:stop", 0)},
     {"a"}},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class BudgetInterrupt : public RunnerFiles, public ::testing::WithParamInterface<std::tuple<Shape, int>> {};

}  // namespace

TEST_P(BudgetInterrupt, StopsTheSourcesWhereTheSignalFoundThem)
{
    const auto& [shape, budget] = GetParam();
    std::string config = head + shape.nodes + R"({"type": "TbbFlow", "data": {"edges": [)";
    for (const auto& e : shape.edges) {
        config += e + ",\n";
    }
    write("graph.json", config + to_stop + "]}}]\n");
    const Outcome out = run("-p KorvaneExamples -p RunnerProbes --max-in-flight " + std::to_string(budget) +
                            " --summary-json " + path("summary.json") + " " + path("graph.json"));
    ASSERT_EQ(out.status, 130) << out.output;
    EXPECT_FALSE(out.has(" lifted for ")) << out.output;

    Json::Value summary;
    std::ifstream in(path("summary.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &summary, nullptr));
    EXPECT_TRUE(summary["run"]["interrupted"].asBool());
    EXPECT_FALSE(summary["run"]["failed"].asBool()) << summary["run"]["failure"].asString();
    std::size_t seen = 0;
    for (const auto& node : summary["nodes"]) {
        if (node["class"].asString() != "KorvaneExamples::CountingSource") {
            continue;
        }
        ++seen;
        // The budget holds each source within a few hundred messages of the
        // 200 that reached the signal; its stream is a million.
        EXPECT_LT(node["calls"].asUInt64(), 100000u) << node["name"].asString() << "\n" << out.output;
    }
    EXPECT_EQ(seen, shape.sources.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, BudgetInterrupt,
                         ::testing::Combine(::testing::ValuesIn(shapes), ::testing::Values(1, 2, 64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Budget" +
                                    std::to_string(std::get<1>(info.param));
                         });
