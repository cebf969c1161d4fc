// A node that throws on its n-th call, in every category: `run` passes the
// node's own exception on, names the node and the message it was working
// on, refuses to run again, and afterwards the data-flow graph, its wrappers
// and every host node are freed. The nodes' own handles show the
// host nodes go; the AddressSanitizer build shows that nothing else leaks.
#include "Categories.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::Configuration;

namespace {

constexpr std::uint64_t items = 40;
constexpr std::uint64_t faulty_id = 100;

struct Fault {
    std::string name;
    INode::NodeCategory category;
    int concurrency;
    int parallel_calls = 1;
    bool ordered = false;
};

// The faulty node; the others feed its inputs and drain its outputs.
INode::pointer make_faulty(const Fault& fault, size_t throw_on)
{
    NodeOptions opt;
    opt.id = faulty_id;
    opt.throw_on = throw_on;
    opt.concurrency = fault.concurrency;
    opt.parallel_calls = fault.parallel_calls;
    opt.ordered = fault.ordered;
    opt.max_spin_us = 2;
    return make_item_node(fault.category, opt, items);
}

// Sources into every input of `node`, sinks behind every output.
std::vector<INode::pointer> surround(DataFlowGraph& dfg, const INode::pointer& node)
{
    std::vector<INode::pointer> nodes{node};
    for (size_t port = 0; port < node->input_types().size(); ++port) {
        auto source = std::make_shared<ItemSource>(ItemSource::Options{port + 1}, items);
        EXPECT_TRUE(dfg.connect(source, node, 0, port));
        nodes.push_back(source);
    }
    for (size_t port = 0; port < node->output_types().size(); ++port) {
        auto sink = std::make_shared<ItemSink>(ItemSink::Options{port + 10});
        EXPECT_TRUE(dfg.connect(node, sink, port, 0));
        nodes.push_back(sink);
    }
    return nodes;
}

Configuration limit(int max_threads)
{
    Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    return cfg;
}

// What left a failed run: the node's own exception, caught as its type, and
// what the engine said about it.
struct Failure {
    std::string what;
    std::uint64_t item = 0;                     // the item the node was working on
    std::optional<std::string> node, instance;  // error information
    std::optional<std::size_t> seqno;
    std::string origin;  // noted for the caller
};

template <class Info>
std::optional<typename Info::value_type> info_of(const boost::exception& e)
{
    const auto* value = boost::get_error_info<Info>(e);
    return value ? std::optional<typename Info::value_type>(*value) : std::nullopt;
}

Failure failure_of_run(DataFlowGraph& dfg)
{
    try {
        dfg.run();
    }
    catch (const NodeFault& fault) {
        return {fault.what(),
                fault.item,
                info_of<Korvane::errnode>(fault),
                info_of<Korvane::errinstance>(fault),
                info_of<Korvane::errseqno>(fault),
                Korvane::origin_of(std::current_exception())};
    }
    return {};
}

// What the engine says when asked to run again after a failure, or "".
std::string refusal_of_rerun(DataFlowGraph& dfg)
{
    try {
        dfg.run();
    }
    catch (const Korvane::ValueError& e) {
        const auto ctx = info_of<Korvane::errctx>(e);
        return Korvane::message_of(e) + ": " + ctx.value_or("");
    }
    return "";
}

const std::string refusal =
    "TbbDataFlowGraph: cannot run again after a failed run, which lost the messages it had "
    "in flight: the run failed in ";

// Every category at one call at a time; a queued-output node also of
// unlimited concurrency and ordered, and each category whose node may allow
// parallel calls with no limit on them.
std::vector<Fault> fault_table()
{
    std::vector<Fault> faults;
    for (const CategoryRow& row : categories()) {
        faults.push_back({row.name, row.category, 1});
    }
    faults.push_back({"QueuedoutUnlimited", INode::queuedoutNode, 0});
    faults.push_back({"QueuedoutOrdered", INode::queuedoutNode, 0, 1, true});
    for (const CategoryRow& row : categories_where([](const CategoryRow& r) { return r.parallel_calls; })) {
        faults.push_back({std::string(row.name) + "Parallel", row.category, 1, 0});
    }
    return faults;
}

const std::vector<Fault> faults = fault_table();

// The fault, the call it strikes on, and max_threads.
using FaultParam = std::tuple<Fault, size_t, int>;

class FaultyNode : public ::testing::TestWithParam<FaultParam> {};

// The node's exception leaves as it is, with the node and the message added
// as error information; the engine logs one critical line naming them,
// refuses a second run, and frees everything with the graph.
TEST_P(FaultyNode, RunRethrowsItsExceptionNamingTheNodeAndEverythingIsFreed)
{
    const auto& [fault, throw_on, max_threads] = GetParam();
    std::vector<std::weak_ptr<INode>> watched;
    {
        LogCapture log;
        auto node = make_faulty(fault, throw_on);
        ASSERT_TRUE(node);
        const std::string cls = Korvane::demangle(node->type_name());
        DataFlowGraph dfg;
        dfg.configure(limit(max_threads));
        for (const auto& n : surround(dfg, node)) {
            watched.push_back(n);
        }
        const Failure f = failure_of_run(dfg);
        const std::string what = "node " + std::to_string(faulty_id) + " fault at call " + std::to_string(throw_on);
        EXPECT_EQ(f.what, what);
        EXPECT_EQ(f.node, cls);
        EXPECT_EQ(f.instance, "item" + std::to_string(faulty_id));
        EXPECT_EQ(f.seqno, f.item);
        const std::string origin =
            cls + ":item" + std::to_string(faulty_id) + " (message " + std::to_string(f.item) + ")";
        EXPECT_EQ(f.origin, origin);
        EXPECT_EQ(texts_from(log, "tbb/DataFlowGraph", spdlog::level::critical),
                  std::vector<std::string>{"run failed in " + origin + ": " + what});
        EXPECT_EQ(refusal_of_rerun(dfg), refusal + origin + ": " + what);
    }
    for (size_t i = 0; i < watched.size(); ++i) {
        EXPECT_TRUE(watched[i].expired()) << "node " << i << " outlived its graph";
    }
}

std::string fault_name(const ::testing::TestParamInfo<FaultParam>& info)
{
    const auto& [fault, throw_on, max_threads] = info.param;
    return fault.name + "Call" + std::to_string(throw_on) +
           (max_threads ? "Threads" + std::to_string(max_threads) : std::string("EveryCore"));
}

INSTANTIATE_TEST_SUITE_P(Categories, FaultyNode,
                         ::testing::Combine(::testing::ValuesIn(faults), ::testing::Values<size_t>(1, 7, items),
                                            ::testing::Values(1, 0)),
                         fault_name);

// However far a graph got, destroying it frees every node and leaves nothing
// behind to run: edges made from a sequencer leave a forwarding task that the
// flow graph would otherwise run after its wrapper is gone.
enum class Reached { Connect, Run, FailedRun };

using TeardownParam = std::tuple<Fault, Reached>;

class Teardown : public ::testing::TestWithParam<TeardownParam> {};

TEST_P(Teardown, DestroyingTheGraphFreesEveryNode)
{
    const auto& [fault, reached] = GetParam();
    // A worker often takes the forwarding task before the graph goes; a few
    // rounds make sure one is left for the destructor.
    for (int round = 0; round < 10; ++round) {
        std::vector<std::weak_ptr<INode>> watched;
        {
            auto node = make_faulty(fault, reached == Reached::FailedRun ? 7 : 0);
            DataFlowGraph dfg;
            dfg.configure(limit(0));
            for (const auto& n : surround(dfg, node)) {
                watched.push_back(n);
            }
            if (reached == Reached::Run) {
                EXPECT_EQ(failure_of_run(dfg).what, "");
            }
            if (reached == Reached::FailedRun) {
                EXPECT_NE(failure_of_run(dfg).what, "");
            }
        }
        for (size_t i = 0; i < watched.size(); ++i) {
            EXPECT_TRUE(watched[i].expired()) << "node " << i << " outlived its graph";
        }
    }
}

std::string teardown_name(const ::testing::TestParamInfo<TeardownParam>& info)
{
    static const char* const after[] = {"AfterConnect", "AfterRun", "AfterFailedRun"};
    return std::get<0>(info.param).name + after[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Categories, Teardown,
                         ::testing::Combine(::testing::ValuesIn(faults),
                                            ::testing::Values(Reached::Connect, Reached::Run, Reached::FailedRun)),
                         teardown_name);

// Two faults in branches that run side by side: one of them leaves run, and
// is the one named; the other is not kept.
TEST(Faults, TwoAtOnceLeaveRunAsOne)
{
    std::vector<std::weak_ptr<INode>> watched;
    {
        LogCapture log;
        DataFlowGraph dfg;
        dfg.configure(limit(0));
        for (std::uint64_t id : {faulty_id, faulty_id + 1}) {
            ItemFunction::Options opt;
            opt.id = id;
            opt.throw_on = 5;
            auto node = std::make_shared<ItemFunction>(opt);
            for (const auto& n : surround(dfg, node)) {
                watched.push_back(n);
            }
        }
        const Failure f = failure_of_run(dfg);
        const std::string id = f.what == "node 100 fault at call 5" ? "100" : "101";
        EXPECT_EQ(f.what, "node " + id + " fault at call 5");
        const std::string origin = "KorvaneTbb::test::ItemFunction:item" + id + " (message 4)";
        EXPECT_EQ(f.origin, origin);
        EXPECT_EQ(texts_from(log, "tbb/DataFlowGraph", spdlog::level::critical),
                  std::vector<std::string>{"run failed in " + origin + ": " + f.what});
    }
    // Only the one that left is still held, noted for whoever caught it.
    EXPECT_EQ(NodeFault::alive(), 1);
    for (const auto& node : watched) {
        EXPECT_TRUE(node.expired());
    }
}

// Exceptions of every kind: the same type with the same value reaches the
// caller; a boost::exception also carries the node and the message; every
// kind is named in the log and for the caller.
struct Kind {
    const char* label;
    std::function<void()> raise;
    std::function<bool(const std::exception_ptr&)> is_original;
    std::string said;  // what the log line says it was
    bool informed;     // a boost::exception, which carries error information
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.label; }

template <class E, class Check>
std::function<bool(const std::exception_ptr&)> caught_as(Check check)
{
    return [check](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        }
        catch (const E& original) {
            return check(original);
        }
        catch (...) {
            return false;
        }
    };
}

const Kind kinds[] = {
    {"UnknownType", [] { throw 42; }, caught_as<int>([](int v) { return v == 42; }), "an exception of unknown type",
     false},
    {"Standard", [] { throw std::runtime_error("bad three"); },
     caught_as<std::runtime_error>([](const std::runtime_error& e) { return e.what() == std::string("bad three"); }),
     "bad three", false},
    {"Ours", [] { THROW(Korvane::ValueError() << Korvane::errmsg{"bad three"}); },
     caught_as<Korvane::ValueError>([](const Korvane::ValueError& e) { return Korvane::message_of(e) == "bad three"; }),
     "bad three", true},
};

class ThrownKind : public ::testing::TestWithParam<Kind> {};

TEST_P(ThrownKind, PassesUnchangedAndIsNamed)
{
    const Kind& k = GetParam();
    LogCapture log;
    DataFlowGraph dfg;
    dfg.configure(limit(0));
    auto fn = std::make_shared<ApplyFunction>([&k](int in, int& out) {
        if (in == 3) {
            k.raise();
        }
        out = in;
        return true;
    });
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(10), fn, 0, 0));
    ASSERT_TRUE(dfg.connect(fn, std::make_shared<RecordingSink>(), 0, 0));
    const std::exception_ptr e = run_failure(dfg);
    ASSERT_TRUE(e) << "run returned";
    EXPECT_TRUE(k.is_original(e));
    // A node without an instance name is named by its class.
    const std::string origin = "KorvaneTbb::test::ApplyFunction (message 3)";
    EXPECT_EQ(Korvane::origin_of(e), origin);
    EXPECT_EQ(texts_from(log, "tbb/DataFlowGraph", spdlog::level::critical),
              std::vector<std::string>{"run failed in " + origin + ": " + k.said});
    try {
        std::rethrow_exception(e);
    }
    catch (const boost::exception& b) {
        EXPECT_TRUE(k.informed);
        EXPECT_EQ(info_of<Korvane::errnode>(b), "KorvaneTbb::test::ApplyFunction");
        EXPECT_EQ(info_of<Korvane::errinstance>(b), "");
        EXPECT_EQ(info_of<Korvane::errseqno>(b), 3u);
        // So the diagnostic report shows them too.
        EXPECT_NE(boost::diagnostic_information(b).find("KorvaneTbb::test::ApplyFunction"), std::string::npos);
    }
    catch (...) {
        EXPECT_FALSE(k.informed);
    }
    EXPECT_EQ(refusal_of_rerun(dfg), refusal + origin + ": " + k.said);
}

INSTANTIATE_TEST_SUITE_P(Faults, ThrownKind, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
