// A join: one value from each port, paired in the order they arrived.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <tuple>

namespace Guide {

class Difference : public Korvane::IJoinNode<std::tuple<int, int>, int>, public Korvane::Aux::Logger {
  public:
    Difference() : Logger("Difference", "guide") {}

    bool operator()(const input_tuple& in, int& out) override
    {
        out = std::get<0>(in) - std::get<1>(in);
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Difference, Guide::Difference, Korvane::INode)
