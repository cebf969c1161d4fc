// A fan-in: a join of one type over 1 to 10 ports, given as a vector.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <numeric>

namespace Guide {

class Total : public Korvane::IFaninNode<int, int>, public Korvane::Aux::Logger {
  public:
    Total() : Logger("Total", "guide") {}

    std::size_t multiplicity() const override { return 2; }

    bool operator()(const input_vector& in, int& out) override
    {
        out = std::accumulate(in.begin(), in.end(), 0);
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Total, Guide::Total, Korvane::INode)
