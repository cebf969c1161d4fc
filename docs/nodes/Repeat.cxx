// A queued-output node: one value in, any number out (here each value twice).
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Repeat : public Korvane::IQueuedoutNode<int, int>, public Korvane::Aux::Logger {
  public:
    Repeat() : Logger("Repeat", "guide") {}

    bool operator()(const int& in, output_queue& outq) override
    {
        outq.push_back(in);
        outq.push_back(in);
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Repeat, Guide::Repeat, Korvane::INode)
