// What the engine says around a run that cannot finish as meant: before it,
// the ports without an edge and the cycles; after it, every port that still
// holds payloads, counted per node and port. A graph without such faults
// says nothing.
#include "TestDir.h"
#include "ItemNodes.h"
#include "report/Leftovers.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <fmt/ranges.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

std::string name_of(const INode::pointer& node) { return Korvane::node_name(*node); }

// The defaults suit sources, sinks and functions; joins raise inputs and fan-outs raise outputs.
NodeOptions with_id(std::uint64_t id, size_t inputs = 1, size_t outputs = 1)
{
    NodeOptions opt;
    opt.id = id;
    opt.inputs = inputs;
    opt.outputs = outputs;
    return opt;
}

INode::pointer source(std::uint64_t id, std::uint64_t count)
{
    return std::make_shared<ItemSource>(with_id(id), count);
}
INode::pointer sink(std::uint64_t id) { return std::make_shared<ItemSink>(with_id(id)); }

// The warnings of the engine's logger while `build` connects and the graph runs.
std::vector<std::string> warnings_of_run(const std::function<void(DataFlowGraph&)>& build)
{
    // Opened before the graph and closed after it, so warnings given while the graph is destroyed
    // are caught too.
    LogCapture capture;
    {
        DataFlowGraph dfg;
        build(dfg);
        dfg.run();
    }
    std::vector<std::string> out;
    for (const auto& r : capture.records()) {
        // Keeps one logger and one level, in the order logged, so the tests can compare whole
        // lists.
        if (r.logger == "tbb/DataFlowGraph" && r.level == spdlog::level::warn) {
            out.push_back(r.text);
        }
    }
    return out;
}

}  // namespace

TEST(RunChecks, AGraphWithoutFaultsSaysNothing)
{
    const auto warned = warnings_of_run([](DataFlowGraph& dfg) {
        auto join = std::make_shared<ItemJoin>(with_id(3, 2));
        auto fork = std::make_shared<ItemFanout>(with_id(4, 1, 2));
        // Both sources send 500, so the join pairs everything and neither port keeps a rest; a
        // different count on one side would bring a leftover warning.
        ASSERT_TRUE(dfg.connect(source(1, 500), join, 0, 0));
        ASSERT_TRUE(dfg.connect(source(2, 500), join, 0, 1));
        ASSERT_TRUE(dfg.connect(join, fork, 0, 0));
        ASSERT_TRUE(dfg.connect(fork, sink(5), 0, 0));
        ASSERT_TRUE(dfg.connect(fork, sink(6), 1, 0));
    });
    EXPECT_EQ(warned, std::vector<std::string>{});
}

// A join fed on one port only never fires: the check names the open port,
// the run goes on, and everything port 0 received is left there.
TEST(RunChecks, AnOpenJoinPortIsNamedAndWhatWaitsForItIsCounted)
{
    // Held outside the lambda because its name and call count are read after the graph is gone.
    auto join = std::make_shared<ItemJoin>(with_id(3, 2));
    const auto warned = warnings_of_run([&](DataFlowGraph& dfg) {
        ASSERT_TRUE(dfg.connect(source(1, 1000), join, 0, 0));
        ASSERT_TRUE(dfg.connect(join, sink(5), 0, 0));
    });
    // The order is part of the check: the open port is reported before the run, the leftovers
    // after it.
    EXPECT_EQ(warned, (std::vector<std::string>{
                          name_of(join) + ": input port 1 has no edge: nothing can ever arrive there",
                          name_of(join) + ": 1000 payloads left in input port 0",
                      }));
    EXPECT_EQ(join->calls(), 0u);
}

// Port 0 gets one more than port 1, through two edges into it.
TEST(RunChecks, ASurplusOnAJoinPortIsCounted)
{
    auto join = std::make_shared<ItemJoin>(with_id(3, 2));
    const auto warned = warnings_of_run([&](DataFlowGraph& dfg) {
        ASSERT_TRUE(dfg.connect(source(1, 300), join, 0, 0));
        ASSERT_TRUE(dfg.connect(source(2, 201), join, 0, 0));
        ASSERT_TRUE(dfg.connect(source(3, 500), join, 0, 1));
        ASSERT_TRUE(dfg.connect(join, sink(5), 0, 0));
    });
    // Port 0 receives 300 + 201 = 501 and port 1 receives 500, so 500 pairs fire and one payload
    // stays. The message takes the singular for it.
    EXPECT_EQ(warned, std::vector<std::string>{name_of(join) + ": 1 payload left in input port 0"});
}

// A fan-out port without an edge keeps every message in its sequencer.
TEST(RunChecks, AnOpenOutputPortIsNamedAndWhatPiledUpIsCounted)
{
    auto fork = std::make_shared<ItemFanout>(with_id(4, 1, 3));
    const auto warned = warnings_of_run([&](DataFlowGraph& dfg) {
        ASSERT_TRUE(dfg.connect(source(1, 700), fork, 0, 0));
        // Ports 0 and 2 are connected and port 1 between them is left open, so the warning has to
        // name the right index and not merely the last one.
        ASSERT_TRUE(dfg.connect(fork, sink(5), 0, 0));
        ASSERT_TRUE(dfg.connect(fork, sink(6), 2, 0));
    });
    // Each of the 700 inputs puts a message on every output port; the two sinks drain theirs, and
    // port 1 keeps all 700.
    EXPECT_EQ(warned, (std::vector<std::string>{
                          name_of(fork) + ": output port 1 has no edge, so its messages pile up in the node",
                          name_of(fork) + ": 700 payloads left in output port 1",
                      }));
}

TEST(RunChecks, TheGraphIsCheckedAgainOnlyAfterNewEdges)
{
    // Captures directly instead of using warnings_of_run, because one graph has to run three
    // times. It has no source, so no payload moves and only the check before a run can warn.
    LogCapture capture;
    DataFlowGraph dfg;
    auto fork = std::make_shared<ItemFanout>(with_id(4, 1, 2));
    ASSERT_TRUE(dfg.connect(fork, sink(5), 0, 0));
    dfg.run();
    // No edge was added since the last run, so this one adds no warning.
    dfg.run();
    // Closes output port 1 and makes the graph due for a new check. The third run therefore
    // repeats only the warning on input port 0, which is still open.
    ASSERT_TRUE(dfg.connect(fork, sink(6), 1, 0));
    dfg.run();
    EXPECT_EQ(capture.texts(spdlog::level::warn),
              (std::vector<std::string>{
                  name_of(fork) + ": input port 0 has no edge: nothing can ever arrive there",
                  name_of(fork) + ": output port 1 has no edge, so its messages pile up in the node",
                  name_of(fork) + ": input port 0 has no edge: nothing can ever arrive there",
              }));
}

namespace {

// A function node with an instance name, so that a message tells it apart.
class NamedFunction : public ItemFunction {
  public:
    // All instances share one class, so in a cycle message only the name tells them apart.
    NamedFunction(std::uint64_t id, std::string name) : ItemFunction(with_id(id)), m_name(std::move(name)) {}
    std::string get_name() const override { return m_name; }

  private:
    std::string m_name;
};

struct CycleCase {
    const char* label;
    // Connects the nodes it is given: functions named a, b and c.
    std::function<void(DataFlowGraph&, const std::vector<INode::pointer>&)> build;
    std::vector<std::string> cycles;  // F standing for the class of a, b and c
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.label; }

class Cycles : public ::testing::TestWithParam<CycleCase> {};

// `text` with each F spelled as the class of `node`.
std::string with_class(std::string text, const INode::pointer& node)
{
    const std::string cls = Korvane::demangle(node->type_name());
    for (auto at = text.find('F'); at != std::string::npos; at = text.find('F', at)) {
        text.replace(at, 1, cls);
        at += cls.size();
    }
    return text;
}

}  // namespace

// Nothing enters these cycles, so the runs end; one warning per cycle, before
// the run, names its edges in order.
TEST_P(Cycles, EachIsNamedOnceByItsEdges)
{
    const CycleCase& c = GetParam();
    const std::vector<INode::pointer> nodes{std::make_shared<NamedFunction>(1, "a"),
                                            std::make_shared<NamedFunction>(2, "b"),
                                            std::make_shared<NamedFunction>(3, "c")};
    const auto warned = warnings_of_run([&](DataFlowGraph& dfg) { c.build(dfg, nodes); });
    std::vector<std::string> cycles;
    for (const auto& w : warned) {
        if (w.rfind("cycle: ", 0) == 0) {
            cycles.push_back(w);
        }
    }
    std::vector<std::string> expected;
    for (const std::string& text : c.cycles) {
        expected.push_back("cycle: " + with_class(text, nodes[0]) + "; a message that enters it may go round for ever");
    }
    EXPECT_EQ(cycles, expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Cycles,
                         ::testing::Values(CycleCase{"SelfLoop",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[0], 0, 0));
                                                     },
                                                     {"F:a[0] -> F:a[0]"}},
                                           CycleCase{"ThroughThreeNodes",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[1], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[1], n[2], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[2], n[0], 0, 0));
                                                     },
                                                     {"F:a[0] -> F:b[0], F:b[0] -> F:c[0], F:c[0] -> F:a[0]"}},
                                           CycleCase{"TwoApart",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[0], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[0], n[1], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[1], n[2], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[2], n[1], 0, 0));
                                                     },
                                                     {"F:a[0] -> F:a[0]", "F:b[0] -> F:c[0], F:c[0] -> F:b[0]"}},
                                           CycleCase{"NoneInAChain",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[1], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[1], n[2], 0, 0));
                                                     },
                                                     {}},
                                           CycleCase{"NoneWhereTwoPathsMeet",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[1], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[1], n[2], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[0], n[2], 0, 0));
                                                     },
                                                     {}},
                                           CycleCase{"BehindAnAcyclicPart",
                                                     [](DataFlowGraph& dfg, const auto& n) {
                                                         ASSERT_TRUE(dfg.connect(n[0], n[1], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[1], n[2], 0, 0));
                                                         ASSERT_TRUE(dfg.connect(n[2], n[1], 0, 0));
                                                     },
                                                     {"F:b[0] -> F:c[0], F:c[0] -> F:b[0]"}}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

struct FedCycleCase {
    const char* label;
    // Edges from output 0 to input 0, tail and head by index: functions
    // named a, b and c are 0, 1 and 2, two sources 3 and 4.
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    std::string cycle;                // F standing for the class of a, b and c
    std::vector<std::size_t> fed_by;  // the sources, by index
};

void PrintTo(const FedCycleCase& c, std::ostream* os) { *os << c.label; }

class FedCycles : public ::testing::TestWithParam<FedCycleCase> {};

}  // namespace

// A cycle that a source's messages enter keeps the run from ending: the
// warning says so, and names the sources. Not run: it would not end.
TEST_P(FedCycles, WarnThatTheRunWillNotEnd)
{
    const FedCycleCase& c = GetParam();
    const std::vector<INode::pointer> nodes{std::make_shared<NamedFunction>(1, "a"),
                                            std::make_shared<NamedFunction>(2, "b"),
                                            std::make_shared<NamedFunction>(3, "c"), source(4, 10), source(5, 10)};
    DataFlowGraph dfg;
    for (const auto& [tail, head] : c.edges) {
        ASSERT_TRUE(dfg.connect(nodes[tail], nodes[head], 0, 0));
    }
    std::string expected = "cycle: " + with_class(c.cycle, nodes[0]);
    if (c.fed_by.empty()) {
        expected += "; a message that enters it may go round for ever";
    }
    else {
        std::vector<std::string> sources;
        for (std::size_t i : c.fed_by) {
            sources.push_back(name_of(nodes[i]));
        }
        expected += "; messages from " + fmt::format("{}", fmt::join(sources, ", ")) +
                    " enter it, and the run will not end unless a node in it drops every message that goes round";
    }
    std::vector<std::string> cycles;
    for (const auto& w : dfg.graph_warnings()) {
        if (w.rfind("cycle: ", 0) == 0) {
            cycles.push_back(w);
        }
    }
    EXPECT_EQ(cycles, std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FedCycles,
    ::testing::Values(FedCycleCase{"SelfLoopAfterASource", {{3, 0}, {0, 0}}, "F:a[0] -> F:a[0]", {3}},
                      FedCycleCase{"ThreeNodesEnteredAtTwo",
                                   {{3, 0}, {0, 1}, {1, 2}, {2, 0}, {4, 2}},
                                   "F:a[0] -> F:b[0], F:b[0] -> F:c[0], F:c[0] -> F:a[0]",
                                   {3, 4}},
                      FedCycleCase{"SourceOnlyBehindTheCycle", {{0, 0}, {0, 1}, {3, 1}}, "F:a[0] -> F:a[0]", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RunChecks, TheSummaryJsonListsWhatWasLeftPerNode)
{
    const std::string path = (Korvane::test::test_dir() / "summary.json").string();
    auto join = std::make_shared<ItemJoin>(with_id(3, 2));
    {
        // The graph is destroyed before the file is read back, so the test sees what remains after
        // its whole life.
        DataFlowGraph dfg;
        Korvane::Configuration cfg;
        cfg["summary_json"] = path;
        dfg.configure(cfg);
        // 40 payloads on port 0 meet 30 on port 1: 30 pairs fire and 10 stay on port 0, the figure
        // expected below.
        ASSERT_TRUE(dfg.connect(source(1, 40), join, 0, 0));
        ASSERT_TRUE(dfg.connect(source(2, 30), join, 0, 1));
        ASSERT_TRUE(dfg.connect(join, sink(5), 0, 0));
        dfg.run();
    }
    const Korvane::Configuration json = Korvane::load_json_file(path);
    size_t listed = 0;
    for (const auto& node : json["nodes"]) {
        const auto& left = node["leftovers"];
        // A missing field would be a null value, whose size is also 0, and would pass as empty;
        // this insists on an array for nodes without leftovers too.
        ASSERT_TRUE(left.isArray()) << node["class"].asString();
        if (node["class"].asString() != Korvane::demangle(join->type_name())) {
            EXPECT_EQ(left.size(), 0u) << node["class"].asString();
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0]["side"].asString(), "input");
        EXPECT_EQ(left[0]["port"].asUInt64(), 0u);
        EXPECT_EQ(left[0]["payloads"].asUInt64(), 10u);
        ++listed;
    }
    // Without this count, a summary that lacks the join would pass, because the checks in the loop
    // would not be reached.
    EXPECT_EQ(listed, 1u);
}

// A sink that fails every value writes ten lines and one that ends them; the
// run counts every false return, warns once naming the node, shows the count
// in the summary, and with fail_on_false ends with an error naming the node.
TEST(RunChecks, FalseReturnsAreBoundedCountedAndCanFailTheRun)
{
    const std::string path = (Korvane::test::test_dir() / "summary.json").string();
    for (const bool fail : {false, true}) {
        LogCapture capture;
        auto out = std::make_shared<RecordingSink>();
        out->ok = [](int) { return false; };
        {
            DataFlowGraph dfg;
            Korvane::Configuration cfg;
            cfg["summary_json"] = path;
            cfg["fail_on_false"] = fail;
            dfg.configure(cfg);
            ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(100), out, 0, 0));
            testing::internal::CaptureStderr();
            if (fail) {
                try {
                    dfg.run();
                    ADD_FAILURE() << "the run ended as if every value was written";
                }
                catch (const Korvane::ValueError& e) {
                    EXPECT_EQ(Korvane::message_of(e),
                              "TbbDataFlowGraph: calls returned false (fail_on_false): " + name_of(out) + " (100)");
                }
            }
            else {
                dfg.run();
            }
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(count_of(err, "TbbFlow: sink node return false ignored\n"), NodeLines::shown);
            EXPECT_EQ(count_of(engine_lines(err), "TbbFlow: "), NodeLines::shown + 1);
        }
        EXPECT_EQ(out->seen.size(), 100u) << "a false return does not stop the stream";
        EXPECT_EQ(capture.texts(spdlog::level::warn),
                  std::vector<std::string>{name_of(out) + ": 100 calls returned false"});
        const Korvane::Configuration json = Korvane::load_json_file(path);
        for (const auto& node : json["nodes"]) {
            EXPECT_EQ(node["false_calls"].asUInt64(), node["class"].asString() == name_of(out) ? 100u : 0u);
        }
        EXPECT_EQ(json["run"]["failed"].asBool(), fail);
    }
}

// Each run reports, once it ends, what the graph then holds and what its own
// calls did: a run with nothing left to do says again what is held and
// counts no false return again, whatever the run before it counted; one
// after new edges counts what they added, and hands what a port without a
// head made to the head connected since. The summary's node figures stay
// those of the calls made so far.
TEST(RunChecks, EachRunReportsWhatTheGraphHoldsAndWhatItsOwnCallsDid)
{
    const std::string path = (Korvane::test::test_dir() / "rounds.json").string();
    auto join = std::make_shared<ItemJoin>(with_id(3, 2));
    auto refusing = std::make_shared<RecordingSink>();
    refusing->ok = [](int) { return false; };
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["summary_json"] = path;
    dfg.configure(cfg);
    ASSERT_TRUE(dfg.connect(source(1, 5), join, 0, 0));
    ASSERT_TRUE(dfg.connect(join, sink(5), 0, 0));
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(3), refusing, 0, 0));
    auto headless = std::make_shared<ApplyFunction>([](int in, int& out) {
        out = in;
        return true;
    });
    auto late = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(2), headless, 0, 0));

    const std::string open = name_of(join) + ": input port 1 has no edge: nothing can ever arrive there";
    const auto held = [&](int n) {
        return name_of(join) + ": " + std::to_string(n) + " payloads left in input port 0";
    };
    const auto refused = [&](int n) { return name_of(refusing) + ": " + std::to_string(n) + " calls returned false"; };
    const std::string no_head = name_of(headless) + ": output port 0 has no edge, so its messages pile up in the node";
    const std::string parked = name_of(headless) + ": 2 payloads left in output port 0";
    struct Round {
        std::function<void()> connect;
        std::vector<std::string> warned;
        // Every node's so far, as the summary counts them.
        std::uint64_t false_calls;
    };
    const Round rounds[] = {
        {[] {}, {open, no_head, held(5), parked, refused(3)}, 3},
        {[] {}, {held(5), parked}, 3},
        {[] {}, {held(5), parked}, 3},
        {[&] {
             ASSERT_TRUE(dfg.connect(source(2, 2), join, 0, 0));
             ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(4), refusing, 0, 0));
             ASSERT_TRUE(dfg.connect(headless, late, 0, 0));
         },
         {open, held(7), refused(4)},
         7},
        {[] {}, {held(7)}, 7},
    };
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
        SCOPED_TRACE("run " + std::to_string(r + 1));
        rounds[r].connect();
        LogCapture capture;
        testing::internal::CaptureStderr();
        dfg.run();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(texts_from(capture, "tbb/DataFlowGraph", spdlog::level::warn), rounds[r].warned);
        const Korvane::Configuration json = Korvane::load_json_file(path);
        std::uint64_t false_calls = 0;
        for (const auto& node : json["nodes"]) {
            false_calls += node["false_calls"].asUInt64();
        }
        EXPECT_EQ(false_calls, rounds[r].false_calls);
        EXPECT_EQ(refusing->seen.size(), rounds[r].false_calls);
        EXPECT_EQ(late->seen.size(), r < 3 ? 0u : 2u);
    }
}

// A run that a verdict fails still ran to its end: what it left where the
// graph has no edge is still a warning, as after a run that passed.
TEST(RunChecks, ARunFailedByItsFalseCallsStillWarnsOfWhatItLeft)
{
    LogCapture capture;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["fail_on_false"] = true;
    dfg.configure(cfg);
    auto out = std::make_shared<RecordingSink>();
    out->ok = [](int) { return false; };
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(10), out, 0, 0));
    auto fork = std::make_shared<ItemFanout>(with_id(4, 1, 2));
    ASSERT_TRUE(dfg.connect(source(1, 700), fork, 0, 0));
    ASSERT_TRUE(dfg.connect(fork, sink(5), 0, 0));
    testing::internal::CaptureStderr();
    EXPECT_THROW(dfg.run(), Korvane::ValueError);
    testing::internal::GetCapturedStderr();
    const auto warned = capture.texts(spdlog::level::warn);
    EXPECT_EQ(std::count(warned.begin(), warned.end(), name_of(fork) + ": 700 payloads left in output port 1"), 1)
        << ::testing::PrintToString(warned);
}

namespace {

// A graph that leaves payloads somewhere, and whether fail_on_leftovers
// fails its run.
struct LeftoverCase {
    const char* label;
    bool fail;
    // Connects the graph; returns what the error lists for it.
    std::function<std::string(DataFlowGraph&)> build;
    bool fails;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.label; }

class FailOnLeftovers : public ::testing::TestWithParam<LeftoverCase> {};

// Port 0 of a join gets 1000, port 1 only 750: a result over 750 pairs.
std::string unpaired_join(DataFlowGraph& dfg)
{
    auto join = std::make_shared<ItemJoin>(with_id(3, 2));
    EXPECT_TRUE(dfg.connect(source(1, 1000), join, 0, 0));
    EXPECT_TRUE(dfg.connect(source(2, 750), join, 0, 1));
    EXPECT_TRUE(dfg.connect(join, sink(5), 0, 0));
    return name_of(join) + ": 250 payloads left in input port 0";
}

// A fan-out whose port 1 has no edge: the graph does not use it.
std::string unused_output(DataFlowGraph& dfg)
{
    auto fork = std::make_shared<ItemFanout>(with_id(4, 1, 2));
    EXPECT_TRUE(dfg.connect(source(1, 700), fork, 0, 0));
    EXPECT_TRUE(dfg.connect(fork, sink(5), 0, 0));
    return "";
}

}  // namespace

// The engine's run ends normally unless its host asks otherwise; then what
// reached no sink fails it, naming node, port and count, while a port the
// graph left without an edge stays a warning.
// The reports of a run that fails so say failed, as the error does.
TEST_P(FailOnLeftovers, FailsOnlyForMessagesThatMissedASink)
{
    const LeftoverCase& c = GetParam();
    const std::string path = (Korvane::test::test_dir() / "summary.json").string();
    LogCapture capture;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["fail_on_leftovers"] = c.fail;
    cfg["summary_json"] = path;
    dfg.configure(cfg);
    const std::string lost = c.build(dfg);
    const std::string error =
        "TbbDataFlowGraph: messages that entered the graph reached no sink (fail_on_leftovers): " + lost;
    if (!c.fails) {
        EXPECT_TRUE(dfg.run());
    }
    else {
        try {
            dfg.run();
            ADD_FAILURE() << "the run ended as if every message reached a sink";
        }
        catch (const Korvane::ValueError& e) {
            EXPECT_EQ(Korvane::message_of(e), error);
        }
    }
    const Korvane::Configuration run = Korvane::load_json_file(path)["run"];
    EXPECT_EQ(run["failed"].asBool(), c.fails);
    EXPECT_EQ(run["failure"].asString(), c.fails ? error : "");
    std::vector<std::string> run_lines;
    for (const auto& text : texts_from(capture, "tbb/DataFlowGraph")) {
        if (text.rfind("run: ", 0) == 0) {
            run_lines.push_back(text);
        }
    }
    ASSERT_EQ(run_lines.size(), 1u);
    const std::string failed = " (failed)";
    EXPECT_EQ(run_lines[0].size() > failed.size() &&
                  run_lines[0].compare(run_lines[0].size() - failed.size(), failed.size(), failed) == 0,
              c.fails)
        << run_lines[0];
}

INSTANTIATE_TEST_SUITE_P(RunChecks, FailOnLeftovers,
                         ::testing::Values(LeftoverCase{"UnpairedJoinByDefault", false, unpaired_join, false},
                                           LeftoverCase{"UnpairedJoin", true, unpaired_join, true},
                                           LeftoverCase{"UnusedOutputPort", true, unused_output, false}),
                         [](const auto& info) { return std::string(info.param.label); });
