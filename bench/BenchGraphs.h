// The host nodes, graph shapes and runs that every benchmark case shares.
//
// A shape is a host graph (its nodes and edges) that can be run three ways:
// on the engine (a DataFlowGraph with a thread limit), by one thread calling
// the same node objects in topological order, and, for the plain chain, as a
// hand-written oneTBB graph of the same flow-graph nodes and message type.
// Nodes keep a core busy for a fixed time per call instead of sleeping, so a
// graph's ideal wall time follows from its shape and the thread count alone.
#ifndef KORVANETBB_BENCH_BENCHGRAPHS_H
#define KORVANETBB_BENCH_BENCHGRAPHS_H

#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/NodeWrapper.h"

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KorvaneTbb::bench {

using std::chrono::nanoseconds;
using bench_clock = std::chrono::steady_clock;

// Spin, not sleep: a CPU-bound node holds its core for the whole call.
inline void busy_for(nanoseconds d)
{
    if (d.count() == 0) {
        return;
    }
    const auto until = bench_clock::now() + d;
    while (bench_clock::now() < until) {
    }
}

inline double seconds_since(bench_clock::time_point began)
{
    return std::chrono::duration<double>(bench_clock::now() - began).count();
}

// Deep copies of a Packet, counted only while a case asks for them: the
// check is one load of a flag that nothing writes during a run, so the other
// cases pay nothing measurable for it.
struct PacketCopies {
    static inline bool counting = false;
    static inline std::atomic<size_t> made{0};

    static void note()
    {
        if (counting) {
            made.fetch_add(1, std::memory_order_relaxed);
        }
    }
};

// The payload: a number, and ballast bytes when a case wants weight. A copy
// (not a move) is counted in PacketCopies.
struct Packet {
    size_t value{0};
    std::vector<char> ballast;

    Packet() = default;
    Packet(size_t v, std::vector<char> b) : value(v), ballast(std::move(b)) {}
    Packet(const Packet& p) : value(p.value), ballast(p.ballast) { PacketCopies::note(); }
    Packet(Packet&&) noexcept = default;
    Packet& operator=(const Packet& p)
    {
        PacketCopies::note();
        value = p.value;
        ballast = p.ballast;
        return *this;
    }
    Packet& operator=(Packet&&) noexcept = default;
    ~Packet() = default;
};

// The same step for every stage, host node or hand-written body alike.
inline Packet next(const Packet& in) { return {in.value + 1, in.ballast}; }

// Messages made but not yet consumed: the most a graph ever held at once.
class InFlight {
  public:
    void made() { m_made.fetch_add(1, std::memory_order_relaxed); }
    void taken()
    {
        const size_t held = m_made.load(std::memory_order_relaxed) - m_taken++;
        m_most = std::max(m_most, held);
    }
    size_t most() const { return m_most; }

  private:
    std::atomic<size_t> m_made{0};
    size_t m_taken{0};
    size_t m_most{0};
};

// What a chain moves: `messages` packets through `stages` function nodes into
// a sink that spends `sink_busy` on each.
struct ChainShape {
    size_t messages{0};
    size_t stages{0};
    size_t ballast{0};
    nanoseconds sink_busy{0};
    InFlight* inflight{nullptr};
};

class Source : public Korvane::ISourceNode<Packet> {
  public:
    Source(size_t count, size_t ballast, InFlight* inflight) : m_count(count), m_ballast(ballast), m_inflight(inflight)
    {}
    bool operator()(Packet& out) override
    {
        if (m_next == m_count) {
            return false;
        }
        out = {m_next++, std::vector<char>(m_ballast)};
        if (m_inflight) {
            m_inflight->made();
        }
        return true;
    }

  private:
    size_t m_count;
    size_t m_ballast;
    InFlight* m_inflight;
    size_t m_next{0};
};

class Step : public Korvane::IFunctionNode<Packet, Packet> {
  public:
    explicit Step(nanoseconds busy = {}) : m_busy(busy) {}
    bool operator()(const Packet& in, Packet& out) override
    {
        busy_for(m_busy);
        out = next(in);
        return true;
    }

  private:
    nanoseconds m_busy;
};

// The stateless step that may run any number of times at once.
class ParallelStep : public Step, public Korvane::IParallelCalls {
  public:
    using Step::Step;
    int parallel_calls() override { return 0; }
};

// Every shape's values grow with the source's number (a chain adds one per
// stage, a fan sums its branches), so in a shape that keeps its order a
// value that does not grow arrived out of order. One thread at a time.
class Arrivals {
  public:
    void see(size_t value)
    {
        if (m_count != 0 && value <= m_last) {
            m_in_order = false;
        }
        m_last = value;
        ++m_count;
    }
    size_t count() const { return m_count; }
    bool in_order() const { return m_in_order; }

  private:
    size_t m_count{0};
    size_t m_last{0};
    bool m_in_order{true};
};

class Sink : public Korvane::ISinkNode<Packet> {
  public:
    Sink(nanoseconds busy, InFlight* inflight) : m_busy(busy), m_inflight(inflight) {}
    bool operator()(const Packet& in) override
    {
        busy_for(m_busy);
        if (m_inflight) {
            m_inflight->taken();
        }
        m_arrivals.see(in.value);
        return true;
    }
    size_t count() const { return m_arrivals.count(); }
    bool in_order() const { return m_arrivals.in_order(); }

  private:
    nanoseconds m_busy;
    InFlight* m_inflight;
    Arrivals m_arrivals;
};

// One copy of the input for each of `width` output ports.
class Spread : public Korvane::IFanoutNodeBase {
  public:
    explicit Spread(size_t width) : m_width(width) {}
    std::vector<std::string> input_types() override { return {typeid(Packet).name()}; }
    std::vector<std::string> output_types() override { return {m_width, typeid(Packet).name()}; }
    bool process(const boost::any& in, any_vector& out) override
    {
        out.assign(m_width, in);
        return true;
    }

  private:
    size_t m_width;
};

// One packet from each of `width` input ports makes one packet, their sum.
class Gather : public Korvane::IFaninNodeBase {
  public:
    explicit Gather(size_t width) : m_width(width) {}
    std::vector<std::string> input_types() override { return {m_width, typeid(Packet).name()}; }
    std::vector<std::string> output_types() override { return {typeid(Packet).name()}; }
    bool process(any_vector& in, boost::any& out) override
    {
        Packet sum;
        for (const auto& a : in) {
            sum.value += boost::any_cast<const Packet&>(a).value;
        }
        out = std::move(sum);
        return true;
    }

  private:
    size_t m_width;
};

// A CPU-bound node that may run any number of calls at once; one output each.
class Burn : public Korvane::IQueuedoutNode<Packet, Packet> {
  public:
    explicit Burn(nanoseconds busy) : m_busy(busy) {}
    int concurrency() override { return 0; }
    bool operator()(const Packet& in, output_queue& outq) override
    {
        busy_for(m_busy);
        outq.push_back(next(in));
        return true;
    }

  private:
    nanoseconds m_busy;
};

struct Edge {
    INode::pointer tail;
    INode::pointer head;
    size_t sport{0};
    size_t rport{0};
};

// A host graph and the same nodes run serially. `sink` counts what arrived
// and sees whether it arrived in order, which the shape promises unless it
// has a node that emits in the order its calls finish.
struct HostGraph {
    std::vector<Edge> edges;
    std::shared_ptr<Sink> sink;
    std::function<void()> serial;
    bool keeps_order{true};
};

// source -> stages x Step -> sink
HostGraph chain(const ChainShape& shape, nanoseconds step_busy = {});
// source -> Spread(width) -> width x Step(busy) -> Gather(width) -> sink
HostGraph fan(size_t messages, size_t width, nanoseconds busy);
// source -> Burn(busy, any concurrency) -> sink
HostGraph queued(size_t messages, nanoseconds busy);

// Seconds that `run` took on a fresh engine limited to `threads`. Returns a
// negative value when the engine refused an edge (a category it lacks).
// Every run below is timed by `timed_run`, which also counts its CPU time.
// `extra` is laid over the engine's configuration.
double run_engine(const HostGraph& graph, int threads, const Korvane::Configuration& extra = {});
double run_serial(const HostGraph& graph);
// The chain as a hand-written oneTBB graph; the sink's count goes to `consumed`.
double run_raw_chain(const ChainShape& shape, int threads, size_t& consumed);
// A hand-written oneTBB source of `count` packets of `ballast` bytes,
// numbered like the engine's.
tbb::flow::input_node<msg_t> raw_source(tbb::flow::graph& g, size_t count, size_t ballast, InFlight* inflight);
// Seconds of one run of a hand-written graph limited to `threads`:
// `activate` starts its sources.
double run_raw(tbb::flow::graph& g, const std::function<void()>& activate, int threads);
// The queued graph as a hand-written oneTBB graph (multifunction_node of
// unlimited concurrency and a sequencer between source and sink).
double run_raw_queued(size_t messages, nanoseconds busy, int threads, size_t& consumed);

// The wall seconds of `run`, whose CPU seconds (of every thread of the
// process: the oneTBB workers too) are added to `timed_cpu_seconds`.
double timed_run(const std::function<void()>& run);
// The CPU seconds of all timed runs so far. A case reads it before and after
// the runs it times; the difference over their wall time is the number of
// cores they kept busy (1 for a run held to one thread, if the limit holds).
double timed_cpu_seconds();

struct Seconds {
    double wall;
    double cpu;

    Seconds& operator+=(const Seconds& s)
    {
        wall += s.wall;
        cpu += s.cpu;
        return *this;
    }
};

// A timed run (one of those above: it returns its wall seconds) and the CPU
// seconds it took.
template <class Run>
Seconds with_cpu(Run&& run)
{
    const double before = timed_cpu_seconds();
    const double wall = run();
    return {wall, timed_cpu_seconds() - before};
}

// Every case's message count is multiplied by this (--scale=X on the
// command line), so a smoke run can pass tiny counts through the same cases.
double& scale();
inline size_t scaled(double n) { return std::max<size_t>(1, static_cast<size_t>(n * scale())); }

// The memory cases measure each run in a process of their own
// (--memory-child, --budget-child), as the peak resident set is one of the
// whole process: in KiB so far, and the last line that a run of this binary
// with `option` printed, "" when it failed.
long peak_kib();
std::string child_line(const std::string& option);
int memory_child(const std::string& args);
int budget_child(const std::string& args);
// One first and one second run of a one-message chain, in a fresh process
// (--first-run-child).
int first_run_child();
// The set-up and two runs of a chain on the engine or the lean graph, in a
// fresh process (--fixed-child=engine|lean,nodes,threads).
int fixed_child(const std::string& args);

// The thread counts to scale over: 1, 2, 4, ... and the machine's core count.
std::vector<int> thread_counts();
int cores();

}  // namespace KorvaneTbb::bench

#endif
