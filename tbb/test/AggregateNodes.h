// Aggregating test nodes (IAggregating), one per category that can be told
// that its inputs have ended, and a counter to put behind them.
#ifndef KORVANETBB_TEST_AGGREGATENODES_H
#define KORVANETBB_TEST_AGGREGATENODES_H

#include "Support.h"
#include "KorvaneIface/IAggregating.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/IQueuedoutNode.h"

#include <gtest/gtest.h>

#include <numeric>
#include <tuple>

namespace KorvaneTbb::test {

// What every aggregating test node records: how often it was told, and how
// many of its calls ran at once.
class Aggregate : public Korvane::IAggregating {
  public:
    bool inputs_ended(any_queue_vector& outputs) override
    {
        ++told;
        finals(outputs);
        return true;
    }
    int told{0};
    Overlap overlap;

  protected:
    // The sum, on port 0.
    virtual void finals(any_queue_vector& outputs) { outputs[0].push_back(static_cast<int>(m_sum)); }
    // Counts a call while it runs.
    template <class Body>
    bool inside(Body&& body)
    {
        overlap.enter();
        body();
        overlap.leave();
        return true;
    }
    long m_sum{0};
};

// Each node below passes its inputs on (a join or fan-in: their sum) and
// adds them up; its finals follow.
class SumFunction : public Korvane::IFunctionNode<int, int>, public Aggregate, public Korvane::IParallelCalls {
  public:
    bool operator()(const int& in, int& out) override
    {
        return inside([&] { m_sum += out = in; });
    }
    // Asks for calls at once, which an aggregating node does not get.
    int parallel_calls() override { return 4; }
};

class SumQueuedout : public Korvane::IQueuedoutNode<int, int>, public Aggregate {
  public:
    int concurrency() override { return 0; }
    bool operator()(const int& in, output_queue& outq) override
    {
        return inside([&] {
            m_sum += in;
            ++m_count;
            outq.push_back(in);
        });
    }

  private:
    // Two finals on the one port, front first.
    void finals(any_queue_vector& outputs) override
    {
        outputs[0].push_back(static_cast<int>(m_sum));
        outputs[0].push_back(m_count);
    }
    int m_count{0};
};

class SumJoin : public Korvane::IJoinNode<std::tuple<int, int>, int>, public Aggregate, public Korvane::IParallelCalls {
  public:
    bool operator()(const input_tuple& in, int& out) override
    {
        return inside([&] { m_sum += out = std::get<0>(in) + std::get<1>(in); });
    }
    int parallel_calls() override { return 0; }
};

class SumFanin : public Korvane::IFaninNode<int, int>, public Aggregate {
  public:
    std::size_t multiplicity() const override { return 2; }
    bool operator()(const input_vector& in, int& out) override
    {
        return inside([&] { m_sum += out = std::accumulate(in.begin(), in.end(), 0); });
    }
};

// Port 0 gets each value and the sum at the end; port 1 ten times each
// value and no final.
class SumFanout : public Korvane::IFanoutNode<int, int>, public Aggregate {
  public:
    std::size_t multiplicity() const override { return 2; }
    bool operator()(const int& in, output_vector& out) override
    {
        return inside([&] {
            m_sum += in;
            out = {in, 10 * in};
        });
    }
};

// Passes its inputs on and, told that they ended, emits how many there were.
class Counter : public Korvane::IFunctionNode<int, int>, public Aggregate {
  public:
    bool operator()(const int& in, int& out) override
    {
        out = in;
        ++m_count;
        return true;
    }

  private:
    void finals(any_queue_vector& outputs) override { outputs[0].push_back(m_count); }
    int m_count{0};
};

// Passes its inputs on, four calls at once.
class ParallelPass : public ApplyFunction, public Korvane::IParallelCalls {
  public:
    int parallel_calls() override { return 4; }
};

// source -> node -> sink, in a graph that logs no summary.
inline void in_line(DataFlowGraph& dfg, const INode::pointer& source, const INode::pointer& node,
                    const INode::pointer& sink)
{
    without_summary(dfg);
    ASSERT_TRUE(dfg.connect(source, node, 0, 0) && dfg.connect(node, sink, 0, 0));
}

}  // namespace KorvaneTbb::test

#endif
