// The flow application with the real plugins: the engine and the example
// nodes are found by name, as a user's configuration names them.
#include "Support.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneTbb/TbbFlow.h"
#include "KorvaneUtil/NamedFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Korvane;
using KorvaneTbb::test::LogCapture;

namespace {

class Flow : public ::testing::Test {
  protected:
    // The registries search only the plugins loaded by name, so the engine
    // is loaded too although this test links it.
    static void SetUpTestSuite()
    {
        PluginManager::instance().add("KorvaneTbb");
        PluginManager::instance().add("KorvaneExamples");
    }

    // The component `type`:`name`, configured as the runner would: the JSON
    // object `data` laid over its defaults.
    static IConfigurable::pointer configured(const std::string& type, const std::string& name, const std::string& data)
    {
        auto component = Factory::lookup<IConfigurable>(type, name);
        component->configure(update(component->default_configuration(), parse_json(data, type + ":" + name)));
        return component;
    }

    // A source of `count` values and a sink that expects them all, in order.
    static void source_and_sink(const std::string& name, int count)
    {
        configured("CountingSource", name, R"({"count": )" + std::to_string(count) + "}");
        configured("OrderedSink", name, R"({"expect": )" + std::to_string(count) + "}");
    }

    // Throws when the sink did not see what it expects.
    static void finalize_sink(const std::string& name)
    {
        std::dynamic_pointer_cast<ITerminal>(Factory::lookup<INode>("OrderedSink", name))->finalize();
    }

    static void execute(const std::string& flow) { Factory::lookup<IApplication>("TbbFlow", flow)->execute(); }

    static bool logged(const LogCapture& log, spdlog::level::level_enum level, const std::string& text)
    {
        const auto texts = log.texts(level);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

std::string edge(const std::string& tail, int tport, const std::string& head, int hport)
{
    return R"({"tail": {"node": ")" + tail + R"(", "port": )" + std::to_string(tport) + R"(}, "head": {"node": ")" +
           head + R"(", "port": )" + std::to_string(hport) + "}}";
}

}  // namespace

TEST_F(Flow, RunsThePipelineFromConfigurationAlone)
{
    LogCapture log;
    source_and_sink("p", 500);
    configured("CpuBurner", "p", R"({"factor": 3, "offset": 1, "burn_us": 20})");
    configured("TbbDataFlowGraph", "p", R"({"summary": 2})");
    configured("TbbFlow", "p",
               R"({"dfp": "TbbDataFlowGraph:p", "edges": [)" + edge("CountingSource:p", 0, "CpuBurner:p", 0) + "," +
                   edge("CpuBurner:p", 0, "OrderedSink:p", 0) + "]}");
    execute("p");
    EXPECT_NO_THROW(finalize_sink("p"));

    EXPECT_TRUE(logged(log, spdlog::level::debug, "connecting graph with 2 edges"));
    EXPECT_TRUE(logged(log, spdlog::level::debug, "connect: CountingSource:p ( 0 -> 0 ) CpuBurner:p"));
    EXPECT_TRUE(logged(log, spdlog::level::debug, "connect: CpuBurner:p ( 0 -> 0 ) OrderedSink:p"));
    EXPECT_TRUE(logged(log, spdlog::level::debug, "TbbFlow: run: "));
    EXPECT_TRUE(logged(log, spdlog::level::info, "OrderedSink \"p\": saw 500 items, in order"));

    // One summary line per node, naming it by class and instance.
    int summaries = 0;
    for (const auto& text : log.texts(spdlog::level::info)) {
        summaries += text.find("\"p\" calls=") != std::string::npos;
    }
    EXPECT_EQ(summaries, 3);
}

// The example function node takes its calls-at-once from its "concurrency"
// key; with any number at once its stream still arrives in order.
TEST_F(Flow, CpuBurnerConcurrencyKeySetsItsParallelCalls)
{
    const auto parallel_calls = [](const IConfigurable::pointer& node) {
        return std::dynamic_pointer_cast<IParallelCalls>(node)->parallel_calls();
    };
    EXPECT_EQ(parallel_calls(configured("CpuBurner", "serial", "{}")), 1);
    EXPECT_EQ(parallel_calls(configured("CpuBurner", "par", R"({"concurrency": 0, "burn_us": 5})")), 0);
    source_and_sink("par", 2000);
    configured("TbbFlow", "par",
               R"({"dfp": "TbbDataFlowGraph:par", "edges": [)" + edge("CountingSource:par", 0, "CpuBurner:par", 0) +
                   "," + edge("CpuBurner:par", 0, "OrderedSink:par", 0) + "]}");
    execute("par");
    EXPECT_NO_THROW(finalize_sink("par"));

    try {
        configured("CpuBurner", "negative", R"({"concurrency": -2})");
        ADD_FAILURE() << "no exception";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "CpuBurner \"negative\": \"concurrency\" must be >= 0, got -2");
    }
}

struct DfpChoice {
    const char* label;
    const char* dfp;  // the "dfp" member of the configuration, or "" for none
    const char* instance;
    const char* nodes;
};

void PrintTo(const DfpChoice& c, std::ostream* os) { *os << c.label; }

class DfpSelection : public Flow, public ::testing::WithParamInterface<DfpChoice> {};

TEST_P(DfpSelection, EdgesGoToTheNamedGraph)
{
    const DfpChoice& c = GetParam();
    source_and_sink(c.nodes, 50);
    configured("TbbFlow", c.nodes,
               std::string("{") + c.dfp + R"("edges": [)" +
                   edge(std::string("CountingSource:") + c.nodes, 0, std::string("OrderedSink:") + c.nodes, 0) + "]}");
    // Run the graph the flow should have chosen, not the flow itself.
    Factory::lookup<IDataFlowGraph>("TbbDataFlowGraph", c.instance, false, false)->run();
    EXPECT_NO_THROW(finalize_sink(c.nodes));
}

INSTANTIATE_TEST_SUITE_P(
    Flow, DfpSelection,
    ::testing::Values(DfpChoice{"Absent", "", "", "absent"}, DfpChoice{"Null", R"("dfp": null,)", "", "null"},
                      DfpChoice{"ClassOnly", R"("dfp": "TbbDataFlowGraph",)", "", "bare"},
                      DfpChoice{"ClassAndName", R"("dfp": "TbbDataFlowGraph:second",)", "second", "named"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Flow, EmptyEdgeListConnectsNothingAndRuns)
{
    LogCapture log;
    auto flow = configured("TbbFlow", "empty", R"({"dfp": "TbbDataFlowGraph:empty", "edges": []})");
    execute("empty");
    EXPECT_TRUE(logged(log, spdlog::level::debug, "connecting graph with 0 edges"));
    EXPECT_TRUE(logged(log, spdlog::level::debug, "TbbFlow: run: "));
    EXPECT_TRUE(log.texts(spdlog::level::critical).empty());
    EXPECT_EQ(flow->default_configuration(), parse_json(R"({"edges": []})", "expected"));
}

struct Refused {
    const char* label;
    int tport, hport;
    std::string critical;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.label; }

class RefusedEdge : public Flow, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedEdge, ThrowsAfterConnectingTheEdgesBeforeIt)
{
    const Refused& r = GetParam();
    const std::string name = std::string("refused") + r.label;
    source_and_sink(name, 20);
    LogCapture log;
    const std::string src = "CountingSource:" + name, sink = "OrderedSink:" + name;
    try {
        configured("TbbFlow", name,
                   R"({"dfp": "TbbDataFlowGraph:)" + name + R"(", "edges": [)" + edge(src, 0, sink, 0) + "," +
                       edge(src, r.tport, sink, r.hport) + "]}");
        ADD_FAILURE() << "no exception";
    }
    catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("edge connection error"), std::string::npos);
        EXPECT_EQ(message_of(e), "edge connection error");
        // The engine's reason goes with the error, not only into the log.
        EXPECT_EQ(*boost::get_error_info<errctx>(e), src + "[" + std::to_string(r.tport) + "] -> " + sink + "[" +
                                                         std::to_string(r.hport) + "]: " + r.critical);
    }
    EXPECT_EQ(log.texts(spdlog::level::critical), std::vector<std::string>{r.critical});

    // The first edge stays connected and runs.
    execute(name);
    EXPECT_NO_THROW(finalize_sink(name));
}

INSTANTIATE_TEST_SUITE_P(
    Flow, RefusedEdge,
    ::testing::Values(
        Refused{"HeadPortBeyondTheNode", 0, 3, "bad head port index: 3 out of 1 for KorvaneExamples::OrderedSink"},
        Refused{"NegativeTailPort", -1, 0,
                "bad tail port index: 18446744073709551615 out of 1 for KorvaneExamples::CountingSource"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Flow, UnknownNodeClassIsAFactoryException)
{
    try {
        configured("TbbFlow", "unknown",
                   R"({"dfp": "TbbDataFlowGraph:unknown", "edges": [)" +
                       edge("CountingSource:unknown", 0, "NoSuchNode:x", 0) + "]}");
        ADD_FAILURE() << "no exception";
    }
    catch (const FactoryException& e) {
        EXPECT_EQ(message_of(e), "No factory for class NoSuchNode");
    }
}

TEST(FlowUnconfigured, ExecuteLogsCriticalAndReturns)
{
    LogCapture log;
    KorvaneTbb::TbbFlow flow;
    flow.execute();
    EXPECT_EQ(log.texts(spdlog::level::critical), std::vector<std::string>{"TbbFlow: not configured"});
}

// The runner gives a component every entry that names it, each laid over the
// last: the edges of a list given again are already there.
TEST_F(Flow, ASecondConfigureConnectsOnlyWhatIsNew)
{
    source_and_sink("again", 5);
    const std::string list = R"({"dfp": "TbbDataFlowGraph:again", "edges": [)" +
                             edge("CountingSource:again", 0, "OrderedSink:again", 0) + "]}";
    configured("TbbFlow", "again", list);
    configured("TbbFlow", "again", list);
    execute("again");
    EXPECT_NO_THROW(finalize_sink("again"));
}

// A list refused halfway leaves its first edge connected; the corrected list
// makes the rest only, and a malformed one makes nothing at all.
TEST_F(Flow, ARetryAfterARefusedListMakesOnlyWhatIsMissing)
{
    source_and_sink("retry", 30);
    configured("CountingSource", "retry2", R"({"count": 30})");
    configured("OrderedSink", "retry2", R"({"expect": 30})");
    const std::string first = edge("CountingSource:retry", 0, "OrderedSink:retry", 0);
    const std::string dfp = R"({"dfp": "TbbDataFlowGraph:retry", "edges": [)";
    EXPECT_THROW(configured("TbbFlow", "retry",
                            dfp + first + "," + edge("CountingSource:retry2", 0, "OrderedSink:retry2", 4) + "]}"),
                 ValueError);
    EXPECT_THROW(configured("TbbFlow", "retry",
                            dfp + first + "," + edge("CountingSource:retry2", 0, "OrderedSink:retry", 0) +
                                R"(, {"tail": {"node": "CountingSource:retry2"}}]})"),
                 ValueError);
    configured("TbbFlow", "retry",
               dfp + first + "," + edge("CountingSource:retry2", 0, "OrderedSink:retry2", 0) + "]}");
    execute("retry");
    EXPECT_NO_THROW(finalize_sink("retry"));
    EXPECT_NO_THROW(finalize_sink("retry2"));
}

// "dfp" is looked up at every configure: the edges connected so far, and
// then the new ones, go to the engine it names now, which runs them all;
// the engine before keeps its own.
TEST_F(Flow, AnotherEngineGetsEveryEdgeConnectedSoFar)
{
    source_and_sink("moved", 5);
    configured("CountingSource", "moved2", R"({"count": 7})");
    configured("OrderedSink", "moved2", R"({"expect": 7})");
    const std::string first = edge("CountingSource:moved", 0, "OrderedSink:moved", 0);
    configured("TbbFlow", "moved", R"({"dfp": "TbbDataFlowGraph:moved", "edges": [)" + first + "]}");
    configured("TbbFlow", "moved",
               R"({"dfp": "TbbDataFlowGraph:elsewhere", "edges": [)" + first + "," +
                   edge("CountingSource:moved2", 0, "OrderedSink:moved2", 0) + "]}");
    // Only the engine named last runs: the first edge reached it too.
    execute("moved");
    EXPECT_NO_THROW(finalize_sink("moved"));
    EXPECT_NO_THROW(finalize_sink("moved2"));
}

// An input port without an edge once every list is in: refused at execute for
// a join or fan-in, which could never fire, naming the node as the
// configuration does; only warned of for a hydra, whose inputs are
// independent. A second list may still add the missing edge.
TEST_F(Flow, AnOpenInputIsRefusedAtExecuteOnlyWhereNothingCanEverHappen)
{
    const struct {
        const char* name;
        const char* middle;                   // the node under test, "Type:name"
        const char* data;                     // its configuration
        std::vector<std::vector<int>> lists;  // the ports fed from source 0, per configure
        const char* refused;                  // the error's context, or null: it runs
    } cases[] = {
        {"join",
         "Combine:openjoin",
         "{}",
         {{0}},
         "Combine:openjoin[1]; nothing can ever arrive there, and a join or fan-in waiting on it never fires"},
        {"fanin",
         "Sum:openfanin",
         R"({"multiplicity": 3})",
         {{0, 2}},
         "Sum:openfanin[1]; nothing can ever arrive there, and a join or fan-in waiting on it never fires"},
        {"joinlater", "Combine:later", "{}", {{0}, {1}}, nullptr},
        {"hydra", "Demux:openhydra", R"({"inputs": 2, "outputs": 1})", {{0}}, nullptr},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::string middle = c.middle;
        const auto colon = middle.find(':');
        configured(middle.substr(0, colon), middle.substr(colon + 1), c.data);
        configured("OrderedSink", name, "{}");
        const std::string dfp = R"({"dfp": "TbbDataFlowGraph:)" + name + R"(", "edges": [)";
        for (std::size_t list = 0; list < c.lists.size(); ++list) {
            std::string edges = edge(middle, 0, "OrderedSink:" + name, 0);
            for (const int port : c.lists[list]) {
                const std::string source = name + std::to_string(port);
                configured("CountingSource", source, R"({"count": 5})");
                edges += "," + edge("CountingSource:" + source, 0, middle, port);
            }
            EXPECT_NO_THROW(configured("TbbFlow", name, dfp + edges + "]}")) << name;
        }
        LogCapture log;
        try {
            execute(name);
            EXPECT_EQ(c.refused, nullptr) << name << " ran";
        }
        catch (const ValueError& e) {
            ASSERT_NE(c.refused, nullptr) << name << ": " << boost::diagnostic_information(e);
            EXPECT_EQ(message_of(e), "input port without an edge");
            EXPECT_EQ(*boost::get_error_info<errctx>(e), c.refused);
        }
        if (name == "hydra") {
            EXPECT_TRUE(
                logged(log, spdlog::level::warn,
                       "KorvaneExamples::Demux:openhydra: input port 1 has no edge: nothing can ever arrive there"));
        }
    }
}
