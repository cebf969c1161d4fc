// An aggregating node: nothing per value, and once every input has ended,
// one final output, their sum. inputs_ended (IAggregating) comes once, after
// the last call, unless the run was cut short; what it puts in outputs[p]
// leaves on port p after everything the node emitted before, and the nodes
// after it hear of the end only once that has reached them.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IAggregating.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Tally : public Korvane::IQueuedoutNode<int, int>, public Korvane::IAggregating, public Korvane::Aux::Logger {
  public:
    Tally() : Logger("Tally", "guide") {}

    // One call at a time, as for every aggregating node: no lock.
    bool operator()(const int& in, output_queue&) override
    {
        m_sum += in;
        return true;
    }

    bool inputs_ended(any_queue_vector& outputs) override
    {
        outputs[0].push_back(m_sum);
        return true;
    }

  private:
    int m_sum{0};
};

}  // namespace Guide

KORVANE_FACTORY(Tally, Guide::Tally, Korvane::INode)
