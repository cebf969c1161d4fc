// A function, queued-output, join, fan-in or fan-out node that gathers
// something over all of its inputs (a histogram, a table per key) and passes
// it on once they have all arrived. The engine tells it, through this
// interface, that every input has ended: then it may emit final outputs,
// which leave after everything it emitted before and are numbered on from
// its streams, and the nodes after it hear the same once those outputs have
// reached them. The node interfaces keep their layout; a node opts in by
// deriving from this one too, which the engine finds with a cast.
//
// An aggregating node is called one call at a time, whatever its
// parallel_calls() or concurrency() says, so that its state needs no lock.
// It is told once, in the run in which its inputs end, and not at all when
// the run is cut short (interrupted, failed): its aggregate would be partial.
#ifndef KORVANEIFACE_IAGGREGATING_H
#define KORVANEIFACE_IAGGREGATING_H

#include "KorvaneIface/IComponent.h"

#include <boost/any.hpp>

#include <deque>
#include <vector>

namespace Korvane {

class IAggregating : public IComponent<IAggregating> {
  public:
    using queuedany = std::deque<boost::any>;
    using any_queue_vector = std::vector<queuedany>;

    ~IAggregating() override = default;

    // Every input has ended. `outputs` holds one empty queue per output
    // port; each payload put there leaves on that port, front first. False
    // is reported like a false call, and the outputs still leave.
    virtual bool inputs_ended(any_queue_vector& outputs) = 0;
};

}  // namespace Korvane

#endif
