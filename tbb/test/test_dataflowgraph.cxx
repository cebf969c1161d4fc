/*
 * Builds small graphs of counting sources, applied functions, recording sinks and stub nodes, and
 * checks what a DataFlowGraph does with them. connect() is judged by its return value and the
 * lines it logs, run() by what the sinks have recorded once it has returned, and by what it throws
 * or prints. Tests that compare log lines make their LogCapture before the graph, so that lines
 * from connecting are caught too. The parameterised suites keep their expected values in small
 * case structs, whose labels or values become the test names. The helpers that record, count and
 * wait come from Support.h.
 */
#include "Support.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>
#include <tuple>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::INode;

namespace {

// A node whose category and port types a test chooses.
class Shape : public INode {
  public:
    // Derives from INode alone, with none of the interfaces through which a node of some category
    // is called. It can therefore carry any category and any port types through the checks of
    // connect() that look at declarations.
    Shape(NodeCategory category, std::vector<std::string> in, std::vector<std::string> out)
      : m_category(category), m_in(std::move(in)), m_out(std::move(out))
    {}
    NodeCategory category() override { return m_category; }
    std::vector<std::string> input_types() override { return m_in; }
    std::vector<std::string> output_types() override { return m_out; }

  private:
    NodeCategory m_category;
    std::vector<std::string> m_in, m_out;
};

// A source that also declares an input port, and a sink that declares an output.
class SourceWithInput : public CountingSource {
  public:
    // The declared int port matches what CountingSource puts out, so the connection gets past the
    // checks of port index and type. What refuses it is the later receiver check, whose message
    // begins "bad receiver port index".
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
};
class SinkWithOutput : public RecordingSink {
  public:
    // The mirror of SourceWithInput: output 0 exists as far as the declaration goes, and the
    // refusal comes from the sender check instead.
    std::vector<std::string> output_types() override { return {typeid(int).name()}; }
};

// Ports declare their types by the name typeid gives; the messages show the demangled form, here
// "int".
const std::string kInt = typeid(int).name();

// The stream a CountingSource of n values delivers: iota(3) is 0, 1, 2, and iota(0) is empty. n
// becomes the size of the vector, so it must not be negative.
std::vector<int> iota(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) {
        v[i] = i;
    }
    return v;
}

// One connection that must fail, with the exact text of the critical line it leaves.
struct Refusal {
    const char* label;
    // Factories rather than nodes: the parameters are built when the suite is registered, while
    // the nodes are to be made fresh inside the test that connects them.
    std::function<INode::pointer()> tail;
    std::function<INode::pointer()> head;
    // The output port of the tail and the input port of the head. Being unsigned, a port of -1
    // arrives as the largest size_t and is refused as out of range.
    size_t sport, rport;
    std::string message;
    // The line at error level that follows it, if any.
    std::vector<std::string> note{};
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the bytes of
// the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

class ConnectRefusal : public ::testing::TestWithParam<Refusal> {};

}  // namespace

TEST_P(ConnectRefusal, LogsOneCriticalLineAndReturnsFalse)
{
    // The reference stays good for the whole test, as GoogleTest owns the parameter.
    const Refusal& r = GetParam();
    LogCapture capture;
    DataFlowGraph dfg;
    EXPECT_FALSE(dfg.connect(r.tail(), r.head(), r.sport, r.rport));
    // The whole list is compared, so a second critical line fails the test as much as a wrong one.
    EXPECT_EQ(capture.texts(spdlog::level::critical), std::vector<std::string>{r.message});
    // Cases that give no note hold an empty list here, which demands that no line at error level
    // was logged.
    EXPECT_EQ(capture.texts(spdlog::level::err), r.note);
    // A refused connection must leave the graph able to run.
    EXPECT_TRUE(dfg.run());
}

// Each case has to pass the checks that come before the one it is named for, which is why the
// nodes differ so little from valid ones. The text of NegativeTailPort holds size_t(-1) as a
// 64-bit number, 18446744073709551615.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, ConnectRefusal,
    ::testing::Values(
        Refusal{"NullTail", [] { return nullptr; }, [] { return std::make_shared<RecordingSink>(); }, 0, 0,
                "null tail node"},
        Refusal{"NullHead", [] { return std::make_shared<CountingSource>(); }, [] { return nullptr; }, 0, 0,
                "null head node"},
        Refusal{"TailWithoutOutputs", [] { return std::make_shared<RecordingSink>(); },
                [] { return std::make_shared<RecordingSink>(); }, 0, 0,
                "bad tail port index: 0 out of 0 for KorvaneTbb::test::RecordingSink"},
        Refusal{"NegativeTailPort", [] { return std::make_shared<CountingSource>(); },
                [] { return std::make_shared<RecordingSink>(); }, size_t(-1), 0,
                "bad tail port index: 18446744073709551615 out of 1 for KorvaneTbb::test::CountingSource"},
        Refusal{"HeadPortBeyondInputs", [] { return std::make_shared<CountingSource>(); },
                [] { return std::make_shared<RecordingSink>(); }, 0, 1,
                "bad head port index: 1 out of 1 for KorvaneTbb::test::RecordingSink"},
        Refusal{"TypeMismatch", [] { return std::make_shared<CountingSource>(); },
                [] {
                    // A sink by category with a valid port 0, so that the type, double against the
                    // int of the source, is the one thing wrong.
                    return std::make_shared<Shape>(INode::sinkNode, std::vector<std::string>{typeid(double).name()},
                                                   std::vector<std::string>{});
                },
                0, 0,
                "edge type mismatch: tail:KorvaneTbb::test::CountingSource[0]=int "
                "head=(anonymous namespace)::Shape[0]=double"},
        Refusal{"TypeMismatchInShort",
                [] { return std::make_shared<CountingSource>(); },
                [] {
                    // The spelling of a demangled std::vector<std::string> depends on the standard
                    // library, so the expected message is built with the same demangle() call. The
                    // short form in the note is fixed text.
                    return std::make_shared<Shape>(INode::sinkNode,
                                                   std::vector<std::string>{typeid(std::vector<std::string>).name()},
                                                   std::vector<std::string>{});
                },
                0,
                0,
                "edge type mismatch: tail:KorvaneTbb::test::CountingSource[0]=int "
                "head=(anonymous namespace)::Shape[0]=" +
                    Korvane::demangle(typeid(std::vector<std::string>).name()),
                {"in short: int vs std::vector<std::string>"}},
        Refusal{"NoTailWrapper",
                [] {
                    // The int output agrees with the sink's input; port and type checks pass and
                    // the search for a wrapper is what fails.
                    return std::make_shared<Shape>(INode::splitNode, std::vector<std::string>{},
                                                   std::vector<std::string>{kInt});
                },
                [] { return std::make_shared<RecordingSink>(); }, 0, 0,
                "no tail node wrapper for (anonymous namespace)::Shape"},
        // A value outside the host's categories, which no wrapper can ever claim.
        Refusal{"NoTailWrapperOutsideTheCategories",
                [] {
                    return std::make_shared<Shape>(static_cast<INode::NodeCategory>(42), std::vector<std::string>{},
                                                   std::vector<std::string>{kInt});
                },
                [] { return std::make_shared<RecordingSink>(); }, 0, 0,
                "no tail node wrapper for (anonymous namespace)::Shape"},
        Refusal{"NoHeadWrapper", [] { return std::make_shared<CountingSource>(); },
                [] {
                    // The same for the head: its int input takes what the source sends, which
                    // leaves the missing wrapper as the reason.
                    return std::make_shared<Shape>(INode::multioutNode, std::vector<std::string>{kInt},
                                                   std::vector<std::string>{});
                },
                0, 0, "no head node wrapper for (anonymous namespace)::Shape"},
        Refusal{"OutOfSink", [] { return std::make_shared<SinkWithOutput>(); },
                [] { return std::make_shared<RecordingSink>(); }, 0, 0,
                "bad sender port index: 0 out of 0 for (anonymous namespace)::SinkWithOutput"},
        Refusal{"IntoSource", [] { return std::make_shared<CountingSource>(); },
                [] { return std::make_shared<SourceWithInput>(); }, 0, 0,
                "bad receiver port index: 0 out of 0 for (anonymous namespace)::SourceWithInput"}),
    [](const auto& info) { return std::string(info.param.label); });

// Doubling and then halving gives back the input, so the sink must see the source's own numbers.
// Were one stage left out, 3 would arrive as 6 or as 1, and a change of order would show in the
// same comparison.
TEST(DataFlowGraph, RunsAChainInOrderAndCountsEveryCall)
{
    // The largest doubled value is 199998, well within an int.
    const int n = 100000;
    DataFlowGraph dfg;
    auto source = std::make_shared<CountingSource>(n);
    auto twice = std::make_shared<ApplyFunction>([](int in, int& out) {
        out = 2 * in;
        return true;
    });
    auto half = std::make_shared<ApplyFunction>([](int in, int& out) {
        out = in / 2;
        return true;
    });
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(source, twice, 0, 0));
    ASSERT_TRUE(dfg.connect(twice, half, 0, 0));
    ASSERT_TRUE(dfg.connect(half, sink, 0, 0));
    EXPECT_TRUE(dfg.run());

    EXPECT_EQ(sink->seen, iota(n));
    // One call per value and a last one that reports the end of the stream and delivers nothing.
    EXPECT_EQ(source->calls, n + 1);
    EXPECT_EQ(sink->overlap.most(), 1);
    EXPECT_EQ(twice->overlap.most(), 1);
}

// How the two streams interleave is left to the scheduler, so the test checks the number of
// messages and the count of each value, not their order.
TEST(DataFlowGraph, SinkSerialisesTwoProducers)
{
    const int n = 20000;
    DataFlowGraph dfg;
    auto sink = std::make_shared<RecordingSink>();
    auto a = std::make_shared<CountingSource>(n);
    auto b = std::make_shared<CountingSource>(n);
    ASSERT_TRUE(dfg.connect(a, sink, 0, 0));
    ASSERT_TRUE(dfg.connect(b, sink, 0, 0));
    dfg.run();
    EXPECT_EQ(sink->seen.size(), size_t(2 * n));
    EXPECT_EQ(sink->overlap.most(), 1);
    // Each source numbers its own stream; both streams arrive complete.
    std::vector<int> counts(n, 0);
    for (int v : sink->seen) {
        // The value serves as an index, which holds because both sources send 0 to n - 1.
        ++counts[v];
    }
    EXPECT_EQ(counts, std::vector<int>(n, 2));
}

// Every edge delivers every message, so a repeated one delivers twice; it is
// made, and named in a warning.
TEST(DataFlowGraph, SameEdgeTwiceDeliversTwiceAndIsNamed)
{
    // With 0 stages the repeated edge leaves the source itself, with 1 it leaves a function node
    // fed by that source. Both kinds of tail must warn alike and deliver twice.
    for (int stages : {0, 1}) {
        LogCapture capture;
        DataFlowGraph dfg;
        INode::pointer tail = std::make_shared<CountingSource>(100);
        if (stages) {
            auto fn = std::make_shared<ApplyFunction>();
            ASSERT_TRUE(dfg.connect(tail, fn, 0, 0));
            // From here the function is the tail. The edge from the source into it is made once
            // and must not appear among the warnings.
            tail = fn;
        }
        auto sink = std::make_shared<RecordingSink>();
        EXPECT_TRUE(dfg.connect(tail, sink, 0, 0));
        EXPECT_TRUE(dfg.connect(tail, sink, 0, 0));
        dfg.run();
        // 100 messages over two edges.
        EXPECT_EQ(sink->seen.size(), 200u);
        EXPECT_EQ(capture.texts(spdlog::level::warn),
                  std::vector<std::string>{"edge made again: " + Korvane::demangle(tail->type_name()) +
                                           "[0] -> KorvaneTbb::test::RecordingSink[0]; the head gets every "
                                           "message once per edge"});
    }
}

// Edges out of the ports of two sources into two sinks and both ports of a
// join, in the order given: which of them repeat an edge, told by port (a
// second head of a port, or a second tail into one, is no repeat), and
// every edge still delivers every message.
struct EdgeRun {
    // A list of edges to make in order, and which of them connect() must name as repeats. The tail
    // port is not listed, as a CountingSource has just output 0.
    const char* label;
    // (tail 0 or 1, head: sink 0, sink 1 or the join 2, head port)
    std::vector<std::tuple<int, int, std::size_t>> edges;
    // The indexes into `edges` of the repeats.
    std::vector<std::size_t> again;
};

void PrintTo(const EdgeRun& r, std::ostream* os) { *os << r.label; }

class RepeatedEdges : public ::testing::TestWithParam<EdgeRun> {};

// Predicts the warnings and the deliveries from the list of edges. For FirstOfTwoHeadsAgain the
// edges go to sink 0, sink 1 and sink 0 again: the third is warned about, sink 0 gets 2 * 50
// messages and sink 1 gets 50.
TEST_P(RepeatedEdges, WarnOncePerRepeatAndDeliverOncePerEdge)
{
    const EdgeRun& r = GetParam();
    const int n = 50;
    using Join = GatherRecorder<Korvane::IJoinNodeBase>;
    LogCapture capture;
    DataFlowGraph dfg;
    const std::vector<std::shared_ptr<CountingSource>> tails{std::make_shared<CountingSource>(n),
                                                             std::make_shared<CountingSource>(n)};
    const std::vector<std::shared_ptr<RecordingSink>> sinks{std::make_shared<RecordingSink>(),
                                                            std::make_shared<RecordingSink>()};
    auto join = std::make_shared<Join>(2);
    // The position in this list is the head number used in the edges, so the sinks must come
    // before the join.
    const std::vector<INode::pointer> heads{sinks[0], sinks[1], join};
    std::vector<std::string> warned;
    std::map<std::pair<int, std::size_t>, std::size_t> into;  // (head, port) -> edges
    for (std::size_t i = 0; i < r.edges.size(); ++i) {
        const auto [tail, head, rport] = r.edges[i];
        // A repeat is still a made edge: connect() returns true for it as for the first.
        ASSERT_TRUE(dfg.connect(tails[tail], heads[head], 0, rport));
        ++into[{head, rport}];
        if (std::find(r.again.begin(), r.again.end(), i) != r.again.end()) {
            // Expected lines are gathered in the order of connecting, the order in which the
            // captured ones are compared.
            warned.push_back("edge made again: KorvaneTbb::test::CountingSource[0] -> " +
                             Korvane::demangle(heads[head]->type_name()) + "[" + std::to_string(rport) +
                             "]; the head gets every message once per edge");
        }
    }
    // Read before the run, so that the comparison covers what connect() logged and nothing later.
    EXPECT_EQ(capture.texts(spdlog::level::warn), warned);

    dfg.run();
    // Subscripting the map gives 0 for a head and port without an edge, and a sink that was left
    // out is thus expected to have seen nothing.
    const auto edges_into = [&into](int head, std::size_t port) { return into[std::make_pair(head, port)]; };
    for (int s : {0, 1}) {
        EXPECT_EQ(sinks[s]->seen.size(), n * edges_into(s, 0)) << "sink " << s;
    }
    // A join calls once per message on each of its ports.
    EXPECT_EQ(join->calls.size(), n * std::min(edges_into(2, 0), edges_into(2, 1)));
}

// In TwoTailsEachAgain the first four edges are all different pairs of tail and sink, and the last
// three repeat edges 1, 2 and 0. Sink 0 ends with four edges and 200 messages, sink 1 with three
// and 150.
INSTANTIATE_TEST_SUITE_P(
    ByPort, RepeatedEdges,
    ::testing::Values(EdgeRun{"OneHeadTwice", {{0, 0, 0}, {0, 0, 0}}, {1}},
                      EdgeRun{"FirstOfTwoHeadsAgain", {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {2}},
                      EdgeRun{"SecondOfTwoHeadsAgain", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {2, 3}},
                      EdgeRun{"BothPortsOfOneHead", {{0, 2, 0}, {0, 2, 1}}, {}},
                      EdgeRun{"BothPortsOfOneHeadAgain", {{0, 2, 0}, {0, 2, 1}, {0, 2, 1}, {0, 2, 0}}, {2, 3}},
                      EdgeRun{"TwoTailsIntoOnePort", {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 1}}, {}},
                      EdgeRun{"TwoTailsEachAgain",
                              {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                              {4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DataFlowGraph, SecondRunNeverCallsAFinishedSourceAgain)
{
    DataFlowGraph dfg;
    auto source = std::make_shared<CountingSource>(100);
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(source, sink, 0, 0));
    dfg.run();
    dfg.run();
    // 100 values and the call that ended the stream, all from the first run. A second run that
    // asked the source again would make this 102 or more.
    EXPECT_EQ(source->calls, 101);
    EXPECT_EQ(sink->seen, iota(100));
}

// Nothing a user sees at the default level: no summary, no run line, no
// warning. (A run step may say what it did at debug level.)
TEST(DataFlowGraph, RunWithNothingConnectedSaysNothing)
{
    LogCapture capture;
    DataFlowGraph dfg;
    EXPECT_TRUE(dfg.run());
    for (const auto& r : capture.records()) {
        EXPECT_LT(r.level, spdlog::level::info) << r.logger << ": " << r.text;
    }
}

TEST(DataFlowGraph, WrappedButUnconnectedSourceIsInitializedYetNeverCalled)
{
    LogCapture capture;
    DataFlowGraph dfg;
    // Level 2 puts the summary at info level, where a line about the unconnected source would be
    // caught by the last check. The lambda is called on the spot to give configure() its argument.
    dfg.configure([] {
        Korvane::Configuration cfg;
        cfg["summary"] = 2;
        return cfg;
    }());
    auto lonely = std::make_shared<CountingSource>(10);
    // Refused at the receiver check: both wrappers exist, no edge was made.
    EXPECT_FALSE(dfg.connect(lonely, std::make_shared<SourceWithInput>(), 0, 0));
    EXPECT_TRUE(dfg.run());
    EXPECT_EQ(lonely->calls, 0);
    EXPECT_TRUE(capture.texts(spdlog::level::info).empty());
}

// The second call gets 1, puts out 101 and returns false. That message must still reach the sink,
// which in turn returns false on it, so both kinds of node have something to report.
TEST(DataFlowGraph, FunctionFalseStillEmitsAndReportsOnce)
{
    DataFlowGraph dfg;
    // A plain int is enough as long as calls of an ApplyFunction do not overlap, which the chain
    // test above checks.
    int call = 0;
    auto source = std::make_shared<CountingSource>(3);
    auto fn = std::make_shared<ApplyFunction>([&call](int in, int& out) {
        out = in + 100;
        return ++call != 2;
    });
    auto sink = std::make_shared<RecordingSink>();
    sink->ok = [](int v) { return v != 101; };
    without_summary(dfg);
    dfg.connect(source, fn, 0, 0);
    dfg.connect(fn, sink, 0, 0);
    // Capturing starts after the connections and ends with GetCapturedStderr(), so the compared
    // text is that of the run.
    testing::internal::CaptureStderr();
    dfg.run();
    // The order is fixed by the data: the sink can return false on 101 only after the function has
    // made it.
    EXPECT_EQ(engine_lines(testing::internal::GetCapturedStderr()),
              "TbbFlow: function node return false ignored\nTbbFlow: sink node return false ignored\n");
    EXPECT_EQ(sink->seen, (std::vector<int>{100, 101, 102}));
}

TEST(DataFlowGraph, NodeExceptionLeavesRun)
{
    const int n = 50000;
    // Held by pointer so that the test can destroy the graph at a chosen point, after the failed
    // run.
    auto dfg = std::make_unique<DataFlowGraph>();
    auto source = std::make_shared<CountingSource>(n);
    auto fn = std::make_shared<ApplyFunction>([](int in, int& out) {
        if (in == 1000) {
            throw std::runtime_error("node failed on 1000");
        }
        out = in;
        return true;
    });
    auto sink = std::make_shared<RecordingSink>();
    dfg->connect(source, fn, 0, 0);
    dfg->connect(fn, sink, 0, 0);
    // The inner handler checks the text of the exception and throws it on, which leaves the check
    // of its type to EXPECT_THROW.
    EXPECT_THROW(
        {
            try {
                dfg->run();
            }
            catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "node failed on 1000");
                throw;
            }
        },
        std::runtime_error);
    // The message that threw has no output, so the sink can't have the full count.
    EXPECT_LT(sink->seen.size(), size_t(n));
    // Destroying a graph whose run ended in an exception is part of the test; the nodes live on in
    // the shared pointers above.
    dfg.reset();
}

namespace {

// The value of the "summary" key and how many summary lines it must give at each level. The chain
// has three nodes, so a full summary is four lines with the one for the run.
struct SummaryCase {
    int summary;
    size_t debug_lines, info_lines;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << "summary " << c.summary; }

class Summary : public ::testing::TestWithParam<SummaryCase> {};

// Three nodes whose total run times differ by far more than scheduling noise.
struct TimedChain {
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>(20);
    // 20 calls of 10 ms make 200 ms, against 60 ms for the sink and next to nothing for the
    // source. The expected order of the lines rests on these gaps.
    std::shared_ptr<ApplyFunction> slow = std::make_shared<ApplyFunction>([](int in, int& out) {
        busy_wait_us(10000);
        out = in;
        return true;
    });
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    TimedChain()
    {
        // 60 ms in all: one source call that a busy machine holds up for
        // 14 ms must not pass it.
        sink->ok = [](int) {
            busy_wait_us(3000);
            return true;
        };
        source->set_name("first");
    }
    void connect(DataFlowGraph& dfg)
    {
        dfg.connect(source, slow, 0, 0);
        dfg.connect(slow, sink, 0, 0);
    }
};

}  // namespace

// Busy waiting gives the nodes a known ranking by total time, and the lines must follow it.
TEST_P(Summary, OneLinePerNodeAtTheChosenLevelLargestFirst)
{
    LogCapture capture;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["summary"] = GetParam().summary;
    dfg.configure(cfg);
    TimedChain chain;
    chain.connect(dfg);
    dfg.run();

    // The summary's own lines: a node's, with its calls, and the run's.
    const auto summary_lines = [&capture](spdlog::level::level_enum level) {
        // Other lines may be logged at the same levels, so just those with the shape of a summary
        // line are kept. rfind with position 0 tests whether the text begins with the pattern.
        std::vector<std::string> lines;
        for (const std::string& text : capture.texts(level)) {
            if (text.find("\" calls=") != std::string::npos || text.rfind("run: wall=", 0) == 0) {
                lines.push_back(text);
            }
        }
        return lines;
    };
    auto debug = summary_lines(spdlog::level::debug);
    auto info = summary_lines(spdlog::level::info);
    // These two must be assertions that end the test, because the lines are read by index further
    // down.
    ASSERT_EQ(debug.size(), GetParam().debug_lines);
    ASSERT_EQ(info.size(), GetParam().info_lines);
    // The node lines come before the run line, whatever their level.
    auto lines = debug;
    // Debug lines go first. At summary 1 the three node lines are at debug and the run line at
    // info, at 2 all four are at info; either way the nodes land at 0 to 2 and the run at 3.
    lines.insert(lines.end(), info.begin(), info.end());
    if (lines.empty()) {
        return;
    }
    EXPECT_EQ(lines[0].rfind("KorvaneTbb::test::ApplyFunction \"(unknown)\" calls=20 time=", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("KorvaneTbb::test::RecordingSink \"(unknown)\" calls=20 time=", 0), 0u) << lines[1];
    // 21 calls for 20 values, since the call that ends the stream is counted too.
    EXPECT_EQ(lines[2].rfind("KorvaneTbb::test::CountingSource \"first\" calls=21 time=", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" [ms]"), std::string::npos);
    // The run's line ends the summary: its sinks took the 20 messages.
    EXPECT_EQ(lines[3].rfind("run: wall=", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" messages=20 "), std::string::npos) << lines[3];
    // The busiest node is the one the summary lists first.
    EXPECT_NE(lines[3].find(" busiest=" + lines[0].substr(0, lines[0].find(' ')) + " "), std::string::npos) << lines[3];
}

// 0 turns the summary off, 1 and the negative values put the node lines at debug, and 2 or more
// puts everything at info.
INSTANTIATE_TEST_SUITE_P(Levels, Summary,
                         ::testing::Values(SummaryCase{0, 0, 0}, SummaryCase{1, 3, 1}, SummaryCase{-1, 3, 1},
                                           SummaryCase{-3, 3, 1}, SummaryCase{-100, 3, 1}, SummaryCase{2, 0, 4},
                                           SummaryCase{7, 0, 4}),
                         [](const auto& info) {
                             // GoogleTest allows no minus sign in a test name, so -3 becomes
                             // Minus3.
                             const int v = info.param.summary;
                             return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
                         });

TEST(DataFlowGraph, ConfigurationKeepsWhatIsAbsentAndDefaultsThreadsToZero)
{
    DataFlowGraph dfg;
    EXPECT_EQ(dfg.default_configuration()["summary"].asInt(), 1);
    Korvane::Configuration cfg;
    cfg["summary"] = 2;
    cfg["max_threads"] = 4;
    dfg.configure(cfg);
    // An empty object changes nothing: the summary stays at 2.
    dfg.configure(Korvane::Configuration(Json::objectValue));
    Korvane::Configuration nulls;
    // A key that is present but null is treated like an absent one, neither refused as a
    // non-integer nor read as 0.
    nulls["summary"] = Json::Value::null;
    dfg.configure(nulls);
    auto def = dfg.default_configuration();
    EXPECT_EQ(def["summary"].asInt(), 2);
    // Unlike the summary, the 4 given first does not show up here.
    EXPECT_EQ(def["max_threads"].asInt(), 0);

    // A value that is no integer is refused by name, not rounded.
    for (const auto& [key, value] :
         {std::pair{"summary", Korvane::Configuration("loud")}, std::pair{"max_threads", Korvane::Configuration("4")},
          std::pair{"max_threads", Korvane::Configuration(2.5)}}) {
        Korvane::Configuration bad;
        bad[key] = value;
        try {
            dfg.configure(bad);
            ADD_FAILURE() << key << " accepted " << value;
        }
        catch (const Korvane::ValueError& e) {
            // Just the start of the message is compared, which names the key and the rule.
            EXPECT_EQ(Korvane::message_of(e).rfind("\"" + std::string(key) + "\" must be an integer", 0), 0u)
                << Korvane::message_of(e);
        }
    }
}

// Numbers a key cannot mean are refused by name with the range it takes: a
// huge trace size wrapped the trace's table to nothing.
TEST(DataFlowGraph, IntegersOutsideTheirKeysRangeAreRefused)
{
    // The first two values lie one step outside a 32-bit int, above and below, and need the 64-bit
    // JSON types to reach configure() unchanged. The last two are far above the limit of the trace
    // size.
    const struct {
        const char* key;
        Korvane::Configuration value;
        const char* message;
    } cases[] = {
        {"max_threads", Json::Int64(2147483648LL),
         "\"max_threads\" must be an integer from -2147483648 to 2147483647, not 2147483648"},
        {"summary", Json::Int64(-2147483649LL),
         "\"summary\" must be an integer from -2147483648 to 2147483647, not -2147483649"},
        {"trace_max_events", Json::UInt64(18446744073709551615ULL),
         "\"trace_max_events\" must be an integer from 0 to 100000000, not 18446744073709551615"},
        {"trace_max_events", Json::UInt64(550000000000ULL),
         "\"trace_max_events\" must be an integer from 0 to 100000000, not 550000000000"},
    };
    for (const auto& c : cases) {
        // A new graph for each case keeps one refusal from influencing the next.
        DataFlowGraph dfg;
        Korvane::Configuration cfg;
        cfg[c.key] = c.value;
        try {
            dfg.configure(cfg);
            ADD_FAILURE() << c.key << " accepted " << c.value;
        }
        catch (const Korvane::ValueError& e) {
            EXPECT_EQ(Korvane::message_of(e), c.message);
        }
    }
    // The ends of each range are taken.
    DataFlowGraph dfg;
    Korvane::Configuration ends;
    // The lowest int for both of these keys, and below it the highest trace size; all three go in
    // with one call.
    ends["max_threads"] = Json::Int(-2147483648LL);
    ends["summary"] = Json::Int(-2147483648LL);
    ends["trace_max_events"] = Json::UInt64(100000000);
    EXPECT_NO_THROW(dfg.configure(ends));
}

// A line per node: a name with a line end must not start a line of its own.
TEST(DataFlowGraph, SummaryLinesShowControlCharactersOfANameEscaped)
{
    LogCapture capture;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["summary"] = 2;
    dfg.configure(cfg);
    auto source = std::make_shared<CountingSource>(3);
    // A line end, a tab and an escape byte, the kinds of character that would break or recolour a
    // line on a terminal.
    source->set_name("two\nlines\tand\x1b");
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(source, sink, 0, 0));
    ASSERT_TRUE(dfg.run());
    bool shown = false;
    for (const auto& line : capture.texts(spdlog::level::info)) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // In the pattern each doubled backslash stands for one, so the line must hold a backslash
        // and an n where the name had a line end.
        shown |= line.find("\"two\\nlines\\tand\\x1b\"") != std::string::npos;
    }
    EXPECT_TRUE(shown);
}

// A host reads each node's figures as values after the run: those of the
// summary line, with the false calls, largest total time first.
TEST(DataFlowGraph, StatisticsGiveEveryConnectedNodesFiguresAfterARun)
{
    DataFlowGraph dfg;
    auto source = std::make_shared<CountingSource>(10);
    source->set_name("numbers");
    auto odd_fails = std::make_shared<ApplyFunction>([](int in, int& out) {
        out = in;
        // False for 1, 3, 5, 7 and 9, five of the ten calls. The outputs go on regardless, which
        // is why the sink below still has ten calls.
        return in % 2 == 0;
    });
    auto sink = std::make_shared<RecordingSink>();
    sink->ok = [](int in) { return in != 4; };
    ASSERT_TRUE(dfg.connect(source, odd_fails, 0, 0));
    ASSERT_TRUE(dfg.connect(odd_fails, sink, 0, 0));
    EXPECT_EQ(dfg.statistics().size(), 3u) << "every connected node, before any call";
    ASSERT_TRUE(dfg.run());

    const auto figures = dfg.statistics();
    ASSERT_EQ(figures.size(), 3u);
    // Keyed by class, which works because the three nodes are of three different classes; two of
    // one class would overwrite each other.
    std::map<std::string, NodeStatistics> by_class;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        by_class[figures[i].class_name] = figures[i];
        if (i > 0) {
            EXPECT_GE(figures[i - 1].total_s, figures[i].total_s) << "largest total first";
        }
        // The longest single call is part of the total.
        EXPECT_LE(figures[i].max_s, figures[i].total_s);
        EXPECT_GE(figures[i].queue_high, 0);
    }
    // at() throws when the class is missing, which fails the test instead of comparing an empty
    // entry.
    const NodeStatistics& src = by_class.at("KorvaneTbb::test::CountingSource");
    EXPECT_EQ(src.instance, "numbers");
    EXPECT_EQ(src.calls, 11u) << "ten values and the end of the stream";
    EXPECT_EQ(src.false_calls, 0u);
    const NodeStatistics& fn = by_class.at("KorvaneTbb::test::ApplyFunction");
    EXPECT_EQ(fn.instance, "(unknown)");
    EXPECT_EQ(fn.calls, 10u);
    EXPECT_EQ(fn.false_calls, 5u);
    const NodeStatistics& snk = by_class.at("KorvaneTbb::test::RecordingSink");
    EXPECT_EQ(snk.calls, 10u);
    EXPECT_EQ(snk.false_calls, 1u);
}

namespace {

struct CancelCase {
    const char* label;
    // Cancel once the sink has taken this many; before the run when negative.
    int after;
    int max_threads;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.label; }

class Cancel : public ::testing::TestWithParam<CancelCase> {};

}  // namespace

// A host stops one engine from another thread: the run returns with every
// output made up to the cut delivered in order, the engine runs no more,
// and another engine runs on. A cancel that comes before the run (as one
// racing its start may) is not lost.
TEST_P(Cancel, EndsThatEnginesRunAsAnInterruptDoes)
{
    // Far more than the cut: a cancel that did nothing shows as a full stream.
    constexpr int kCount = 2'000'000;
    const int after = GetParam().after;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = GetParam().max_threads;
    dfg.configure(cfg);
    auto sink = std::make_shared<RecordingSink>();
    // Counted in the sink's calls and read by the host thread, hence atomic.
    std::atomic<int> arrived{0};
    std::atomic<bool> cancelled{false};
    // At the cut the sink waits for the cancel, so that no load on the
    // machine lets the stream run to its end before the cancel comes.
    sink->ok = [&](int) {
        // fetch_add returns the count before the addition, so with a cut at 1000 the call that
        // finds 999 is the one that waits. When `after` is -1 nothing matches and the sink does
        // not wait.
        if (arrived.fetch_add(1) + 1 == after) {
            while (!cancelled.load()) {
                std::this_thread::yield();
            }
        }
        return true;
    };
    auto source = std::make_shared<CountingSource>(kCount);
    auto fn = std::make_shared<ApplyFunction>();
    ASSERT_TRUE(dfg.connect(source, fn, 0, 0));
    ASSERT_TRUE(dfg.connect(fn, sink, 0, 0));

    std::atomic<bool> returned{false};
    std::thread host;
    if (after < 0) {
        dfg.cancel();
    }
    else {
        host = std::thread([&] {
            // The second condition lets the thread end if the run returns before the cut is
            // reached; without it the join below would hang.
            while (arrived.load() < after && !returned.load()) {
                std::this_thread::yield();
            }
            dfg.cancel();
            // Set after cancel() has returned. The other way round, the sink could be released and
            // the stream run on before the cancel was made.
            cancelled = true;
        });
    }
    EXPECT_TRUE(dfg.run());
    returned = true;
    // In the cases that cancel beforehand no thread was started, and joining would throw. Where
    // one was, it must be joined before the locals it refers to go away.
    if (host.joinable()) {
        host.join();
    }
    // -1 is raised to 0 first, since it would turn into a huge number as a size_t.
    EXPECT_GE(sink->seen.size(), static_cast<std::size_t>(std::max(after, 0)));
    EXPECT_LT(sink->seen.size(), static_cast<std::size_t>(kCount));
    // The expected list is built from the number received, so a gap, a duplicate or a swap within
    // it fails, whatever the length.
    EXPECT_EQ(sink->seen, iota(static_cast<int>(sink->seen.size()))) << "a gapless prefix, in order";
    EXPECT_THROW(dfg.run(), Korvane::ValueError) << "an interrupted engine runs no more";

    // A second graph, made after the first was cancelled, must deliver its whole stream: the
    // cancel belongs to one engine and not to the process.
    DataFlowGraph other;
    auto all = std::make_shared<RecordingSink>();
    ASSERT_TRUE(other.connect(std::make_shared<CountingSource>(100), all, 0, 0));
    EXPECT_TRUE(other.run());
    EXPECT_EQ(all->seen, iota(100));
}

INSTANTIATE_TEST_SUITE_P(When, Cancel,
                         ::testing::Values(CancelCase{"WhileRunning", 1000, 0},
                                           CancelCase{"WhileRunningOnOneThread", 1000, 1},
                                           CancelCase{"BeforeTheRun", -1, 0},
                                           CancelCase{"BeforeARunOnOneThread", -1, 1}),
                         [](const auto& info) { return std::string(info.param.label); });
