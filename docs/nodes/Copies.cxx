// A fan-out: one value in, one out on each of its ports.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Copies : public Korvane::IFanoutNode<int, int>, public Korvane::Aux::Logger {
  public:
    Copies() : Logger("Copies", "guide") {}

    std::size_t multiplicity() const override { return 3; }

    // One value per port, port 0 first; too few or too many is reported.
    bool operator()(const int& in, output_vector& out) override
    {
        out.assign(multiplicity(), in);
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Copies, Guide::Copies, Korvane::INode)
