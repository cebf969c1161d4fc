// How the function, join, fan-in, fan-out and ordered queued-output wrappers
// call a host node that allows several calls at once, with the outputs still
// numbered in the order the inputs arrived. (One call at a time, each of them
// has the serial form of CallSkeleton.h instead.)
//
// A function_node of higher concurrency spawns a task per input, and
// any thread may take any of them first, so the order in which calls start is
// not the order their inputs arrived, and a number drawn inside the call would
// put the outputs in a random order. A serial stamp, cheap beside the calls,
// therefore numbers each input where it arrives; the calls then run side by
// side and give their outputs their input's number, and the sequencer
// behind the stage puts them back in that order. (oneTBB's lightweight
// policy, which would run the stamp in the thread that delivers the input,
// measured no faster and wants a body that cannot throw.)
#ifndef KORVANETBB_PARALLELCALLS_H
#define KORVANETBB_PARALLELCALLS_H

#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneTbb/detail/CallSkeleton.h"

#include <type_traits>

namespace KorvaneTbb {

// Calls at once (a queued-output node's concurrency, an IParallelCalls'
// parallel_calls()) as a oneTBB concurrency: N at most N calls at once, 0 or
// less unlimited.
inline std::size_t call_limit(int calls)
{
    return calls > 0 ? static_cast<std::size_t>(calls) : std::size_t{tbb::flow::unlimited};
}

// How many calls of `node` may run at once: 1 for a node that is not an
// IParallelCalls.
inline std::size_t call_limit(Korvane::INode& node)
{
    auto* parallel = dynamic_cast<Korvane::IParallelCalls*>(&node);
    return call_limit(parallel ? parallel->parallel_calls() : 1);
}

// Whether a queued-output node's outputs keep the order of its inputs: only
// an IOrderedOutput that says so.
inline bool keeps_order(Korvane::INode& node)
{
    auto* ordered = dynamic_cast<Korvane::IOrderedOutput*>(&node);
    return ordered && ordered->ordered();
}

// An input with the number of its arrival.
template <class In>
using stamped_t = std::pair<seqno_t, In>;

namespace detail {

// A call is `call(number, input)`: it calls the host node and gives what it
// makes the number.
template <class In, class Body>
using call_result_t = std::decay_t<std::invoke_result_t<const Body&, seqno_t, const In&>>;

template <class In>
class Stamp {
  public:
    stamped_t<In> operator()(const In& in) { return {m_numbers.take(), in}; }

  private:
    StreamNumbers m_numbers;
};

// Runs on many threads at once on one object: the call must keep no state.
template <class In, class Body>
class StampedCalls {
  public:
    explicit StampedCalls(Body call) : m_call(std::move(call)) {}

    call_result_t<In, Body> operator()(const stamped_t<In>& in) const { return m_call(in.first, in.second); }

  private:
    Body m_call;
};

}  // namespace detail

// Base of the wrappers that call their host node through such a stage.
class StagedWrapper : public CallingWrapper {
  protected:
    template <class In, class Out>
    struct Stage {
        tbb::flow::receiver<In>* input;
        tbb::flow::sender<Out>* output;
    };

    // The nodes that call `call` for every In, at most `limit` (above 1; 0:
    // unlimited) at once; their outputs carry the numbers of their inputs'
    // arrival.
    template <class In, class Body, class Out = detail::call_result_t<In, Body>>
    Stage<In, Out> add_calls(tbb::flow::graph& graph, std::size_t limit, Body call)
    {
        using tbb::flow::function_node;
        m_core.allow_overlap();
        auto* stamp = add_node<function_node<In, stamped_t<In>, tbb::flow::queueing>>(graph, tbb::flow::serial,
                                                                                      detail::Stamp<In>());
        auto* fn = add_node<function_node<stamped_t<In>, Out, tbb::flow::queueing>>(
            graph, limit, detail::StampedCalls<In, Body>(std::move(call)));
        tbb::flow::make_edge(*stamp, *fn);
        return {stamp, fn};
    }
};

}  // namespace KorvaneTbb

#endif
