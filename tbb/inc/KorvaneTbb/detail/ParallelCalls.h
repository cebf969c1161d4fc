// How the function, join, fan-in, fan-out and ordered queued-output wrappers
// call a host node that allows several calls at once, with the outputs still
// numbered in the order the inputs arrived. (One call at a time, each of them
// has the serial form of CallSkeleton.h instead.)
//
// A function_node of higher concurrency spawns a task per input, and
// any thread may take any of them first, so the order in which calls start is
// not the order their inputs arrived, and a number drawn inside the call would
// put the outputs in a random order. Each call therefore gives its outputs
// the number its input carries (a gather's: that of its port 0), and the
// sequencer behind the stage puts them back in that order. That number is the
// input's place in its port's stream only while one tail feeds the port from
// the start, as it does in almost every graph: where several tails feed it,
// or one connected after a run, the engine numbers the port's inputs again
// where they arrive, with a serial stamp in front of it (InputNumbering.h).
#ifndef KORVANETBB_PARALLELCALLS_H
#define KORVANETBB_PARALLELCALLS_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneIface/IAggregating.h"
#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneTbb/detail/CallSkeleton.h"

#include <type_traits>

namespace KorvaneTbb::detail {

// Calls at once (a queued-output node's concurrency, an IParallelCalls'
// parallel_calls()) as a oneTBB concurrency: N at most N calls at once, 0 or
// less unlimited.
inline std::size_t call_limit(int calls)
{
    return calls > 0 ? static_cast<std::size_t>(calls) : std::size_t{tbb::flow::unlimited};
}

// An aggregating node is called one call at a time, whatever it allows: its
// final call must follow every other, and only the serial form can be told.
inline std::size_t call_limit(Korvane::INode& node, int calls)
{
    return dynamic_cast<Korvane::IAggregating*>(&node) ? 1 : call_limit(calls);
}

// How many calls of `node` may run at once: 1 for a node that is not an
// IParallelCalls.
inline std::size_t call_limit(Korvane::INode& node)
{
    auto* parallel = dynamic_cast<Korvane::IParallelCalls*>(&node);
    return call_limit(node, parallel ? parallel->parallel_calls() : 1);
}

// Whether a queued-output node's outputs keep the order of its inputs: only
// an IOrderedOutput that says so.
inline bool keeps_order(Korvane::INode& node)
{
    auto* ordered = dynamic_cast<Korvane::IOrderedOutput*>(&node);
    return ordered && ordered->ordered();
}

// A call is `call(number, input)`: it calls the host node and gives what it
// makes the number.
template <class In, class Body>
using call_result_t = std::decay_t<std::invoke_result_t<const Body&, seqno_t, const In&>>;

// The number an input carries: a message's own, a gathered tuple's port 0's.
inline seqno_t number_of(const msg_t& in) { return in.first; }
template <class... Msgs>
seqno_t number_of(const std::tuple<msg_t, Msgs...>& in)
{
    return std::get<0>(in).first;
}

// Runs on many threads at once on one object: the call must keep no state.
template <class In, class Body>
class NumberedCalls {
  public:
    explicit NumberedCalls(Body call) : m_call(std::move(call)) {}

    call_result_t<In, Body> operator()(const In& in) const { return m_call(number_of(in), in); }

  private:
    Body m_call;
};

// Base of the wrappers that call their host node through such a stage.
class StagedWrapper : public CallingWrapper {
  protected:
    // The node that calls `call` for every In, at most `limit` (above 1; 0:
    // unlimited) at once. Its calls give their outputs their inputs' numbers,
    // which the wrapper's input port 0 must then carry as its own stream.
    template <class In, class Body, class Out = detail::call_result_t<In, Body>>
    tbb::flow::function_node<In, Out, tbb::flow::queueing>* add_calls(tbb::flow::graph& graph, std::size_t limit,
                                                                      Body call)
    {
        m_core.allow_overlap();
        set_numbered_input();
        return add_node<tbb::flow::function_node<In, Out, tbb::flow::queueing>>(
            graph, limit, detail::NumberedCalls<In, Body>(std::move(call)));
    }
};

}  // namespace KorvaneTbb::detail

#endif
