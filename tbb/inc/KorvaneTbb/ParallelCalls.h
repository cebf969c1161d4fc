// How the function, join, fan-in, fan-out and ordered queued-output wrappers
// call their host node: one call at a time, or several at once for a node that
// allows it, with the outputs still numbered in the order the inputs arrived.
//
// Serial: one function_node of concurrency 1. Its calls run one by one in the
// order their inputs arrived, so the body counts them itself: 0, 1, 2, ...
//
// Parallel: a function_node of higher concurrency spawns a task per input, and
// any thread may take any of them first, so the order in which calls start is
// not the order their inputs arrived, and a number drawn inside the call would
// put the outputs in a random order. A serial stamp, cheap beside the calls,
// therefore numbers each input where it arrives; the calls then run side by
// side and give their outputs their input's number, and the sequencer
// behind the stage puts them back in that order. (oneTBB's lightweight
// policy, which would run the stamp in the thread that delivers the input,
// measured no faster and wants a body that cannot throw.)
//
// Overlapping calls cannot share NodeInfo's one start time: each keeps its
// own and records itself under a lock of the wrapper, so the count, the total
// and the longest call stay exact.
#ifndef KORVANETBB_PARALLELCALLS_H
#define KORVANETBB_PARALLELCALLS_H

#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneTbb/PortedWrapper.h"

#include <mutex>
#include <type_traits>

namespace KorvaneTbb {

// How many calls of `node` may run at once, as a oneTBB concurrency: 1 for
// a node that is not an IParallelCalls; else N at most N calls at once, 0 or
// less unlimited.
inline std::size_t call_limit(Korvane::INode& node)
{
    auto* parallel = dynamic_cast<Korvane::IParallelCalls*>(&node);
    const int calls = parallel ? parallel->parallel_calls() : 1;
    return calls > 0 ? static_cast<std::size_t>(calls) : std::size_t{tbb::flow::unlimited};
}

// Whether a queued-output node's outputs keep the order of its inputs: only
// an IOrderedOutput that says so.
inline bool keeps_order(Korvane::INode& node)
{
    auto* ordered = dynamic_cast<Korvane::IOrderedOutput*>(&node);
    return ordered && ordered->ordered();
}

// Times the host calls of one wrapper on its NodeInfo.
class CallTimer {
  public:
    // `lock` is null for a wrapper whose calls never overlap.
    CallTimer(NodeInfo& info, std::mutex* lock) : m_info(info), m_lock(lock) {}

    // One call on message `seqno`, which names it should it throw.
    template <class Call>
    bool operator()(seqno_t seqno, Call&& call) const
    {
        if (!m_lock) {
            return timed_call(m_info, seqno, std::forward<Call>(call));
        }
        const auto began = NodeInfo::clock_t::now();
        const bool ok = host_call(m_info, seqno, std::forward<Call>(call));
        const std::lock_guard<std::mutex> guard(*m_lock);
        m_info.stop(began);
        return ok;
    }

  private:
    NodeInfo& m_info;
    std::mutex* m_lock;
};

// An input with the number of its arrival.
template <class In>
using stamped_t = std::pair<seqno_t, In>;

namespace detail {

// A call is `call(number, input)`: it calls the host node and gives what it
// makes the number.
template <class In, class Call>
using call_result_t = std::invoke_result_t<const Call&, seqno_t, const In&>;

template <class In, class Call>
class CountedCalls {
  public:
    explicit CountedCalls(Call call) : m_call(std::move(call)) {}

    call_result_t<In, Call> operator()(const In& in)
    {
        auto out = m_call(m_seqno, in);
        // Counted after the call: a call that throws uses no number.
        ++m_seqno;
        return out;
    }

  private:
    Call m_call;
    seqno_t m_seqno{0};
};

template <class In>
class Stamp {
  public:
    stamped_t<In> operator()(const In& in) { return {m_seqno++, in}; }

  private:
    seqno_t m_seqno{0};
};

// Runs on many threads at once on one object: the call must keep no state.
template <class In, class Call>
class StampedCalls {
  public:
    explicit StampedCalls(Call call) : m_call(std::move(call)) {}

    call_result_t<In, Call> operator()(const stamped_t<In>& in) const { return m_call(in.first, in.second); }

  private:
    Call m_call;
};

}  // namespace detail

// Base of the wrappers that call their host node through such a stage.
class CallingWrapper : public PortedWrapper {
  protected:
    template <class In, class Out>
    struct Stage {
        tbb::flow::receiver<In>* input;
        tbb::flow::sender<Out>* output;
    };

    // The timer for the calls of a stage of `limit` calls at once.
    CallTimer timer(std::size_t limit) { return CallTimer(m_info, limit == 1 ? nullptr : &m_info_lock); }

    // The nodes that call `call` for every In, at most `limit` at once (0:
    // unlimited); their outputs carry the numbers of their inputs' arrival.
    template <class In, class Call, class Out = detail::call_result_t<In, Call>>
    Stage<In, Out> add_calls(tbb::flow::graph& graph, std::size_t limit, Call call)
    {
        using tbb::flow::function_node;
        if (limit == 1) {
            auto* fn = add_node<function_node<In, Out, tbb::flow::queueing>>(
                graph, tbb::flow::serial, detail::CountedCalls<In, Call>(std::move(call)));
            return {fn, fn};
        }
        auto* stamp = add_node<function_node<In, stamped_t<In>, tbb::flow::queueing>>(
            graph, tbb::flow::serial, detail::Stamp<In>());
        auto* fn = add_node<function_node<stamped_t<In>, Out, tbb::flow::queueing>>(
            graph, limit, detail::StampedCalls<In, Call>(std::move(call)));
        tbb::flow::make_edge(*stamp, *fn);
        return {stamp, fn};
    }

  private:
    std::mutex m_info_lock;
};

}  // namespace KorvaneTbb

#endif
