// A function: one value in, one out. It keeps no state, so it lets the engine
// call it on several threads at once; its outputs still leave in input order.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Square : public Korvane::IFunctionNode<int, int>, public Korvane::IParallelCalls, public Korvane::Aux::Logger {
  public:
    Square() : Logger("Square", "guide") {}

    // 0: as many calls at once as the engine has threads.
    int parallel_calls() override { return 0; }

    bool operator()(const int& in, int& out) override
    {
        out = in * in;
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Square, Guide::Square, Korvane::INode)
