// A node that throws on its n-th call, in every category: `run` passes the
// node's own exception on and returns, and afterwards the data-flow graph,
// its wrappers and every host node are freed. The nodes' own handles show the
// host nodes go; the AddressSanitizer build shows that nothing else leaks.
#include "ItemNodes.h"

#include <gtest/gtest.h>

#include <memory>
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
    const char* name;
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
    switch (fault.category) {
        case INode::sourceNode: return std::make_shared<ItemSource>(opt, items);
        case INode::sinkNode: return std::make_shared<ItemSink>(opt);
        case INode::functionNode: return std::make_shared<ItemFunction>(opt);
        case INode::queuedoutNode: return std::make_shared<ItemQueuedout>(opt);
        case INode::joinNode: opt.inputs = 2; return std::make_shared<ItemJoin>(opt);
        case INode::faninNode: opt.inputs = 3; return std::make_shared<ItemFanin>(opt);
        case INode::fanoutNode: opt.outputs = 3; return std::make_shared<ItemFanout>(opt);
        case INode::hydraNode: opt.inputs = 2; opt.outputs = 2; return std::make_shared<ItemHydra>(opt);
        default: return nullptr;
    }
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

// The message `run` let through, or "" when it returned normally.
std::string fault_of_run(DataFlowGraph& dfg)
{
    try {
        dfg.run();
    }
    catch (const NodeFault& fault) {
        return fault.what();
    }
    return "";
}

const Fault faults[] = {
    {"Source", INode::sourceNode, 1},       {"Sink", INode::sinkNode, 1},
    {"Function", INode::functionNode, 1},   {"Queuedout", INode::queuedoutNode, 1},
    {"QueuedoutUnlimited", INode::queuedoutNode, 0},
    {"QueuedoutOrdered", INode::queuedoutNode, 0, 1, true},
    {"Join", INode::joinNode, 1},           {"Fanin", INode::faninNode, 1},
    {"Fanout", INode::fanoutNode, 1},       {"Hydra", INode::hydraNode, 1},
    {"FunctionParallel", INode::functionNode, 1, 0},
    {"JoinParallel", INode::joinNode, 1, 0},
    {"FanoutParallel", INode::fanoutNode, 1, 0},
};

// The fault, the call it strikes on, and max_threads.
using FaultParam = std::tuple<Fault, size_t, int>;

class FaultyNode : public ::testing::TestWithParam<FaultParam> {};

TEST_P(FaultyNode, RunRethrowsItsExceptionAndEverythingIsFreed)
{
    const auto& [fault, throw_on, max_threads] = GetParam();
    std::vector<std::weak_ptr<INode>> watched;
    {
        auto node = make_faulty(fault, throw_on);
        ASSERT_TRUE(node);
        DataFlowGraph dfg;
        dfg.configure(limit(max_threads));
        for (const auto& n : surround(dfg, node)) {
            watched.push_back(n);
        }
        EXPECT_EQ(fault_of_run(dfg),
                  "node " + std::to_string(faulty_id) + " fault at call " + std::to_string(throw_on));
    }
    for (size_t i = 0; i < watched.size(); ++i) {
        EXPECT_TRUE(watched[i].expired()) << "node " << i << " outlived its graph";
    }
}

std::string fault_name(const ::testing::TestParamInfo<FaultParam>& info)
{
    const auto& [fault, throw_on, max_threads] = info.param;
    return std::string(fault.name) + "Call" + std::to_string(throw_on) +
           (max_threads ? "Threads" + std::to_string(max_threads) : std::string("EveryCore"));
}

INSTANTIATE_TEST_SUITE_P(Categories, FaultyNode,
                         ::testing::Combine(::testing::ValuesIn(faults), ::testing::Values<size_t>(1, 7, items),
                                            ::testing::Values(1, 0)),
                         fault_name);

// Two faults in branches that run side by side: one of them leaves run.
TEST(Faults, TwoAtOnceLeaveRunAsOne)
{
    std::vector<std::weak_ptr<INode>> watched;
    {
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
        const std::string fault = fault_of_run(dfg);
        EXPECT_TRUE(fault == "node 100 fault at call 5" || fault == "node 101 fault at call 5") << fault;
    }
    for (const auto& node : watched) {
        EXPECT_TRUE(node.expired());
    }
}

}  // namespace
