// A hydra: called once per value on any input port, with a queue per port;
// here even values go out on port 0 and odd ones on port 1.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/PayloadCast.h"
#include "KorvaneUtil/NamedFactory.h"

#include <typeinfo>

namespace Guide {

class Parity : public Korvane::IHydraNodeBase, public Korvane::Aux::Logger {
  public:
    Parity() : Logger("Parity", "guide") {}

    // A hydra has no typed base: it says its port types itself.
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
    std::vector<std::string> output_types() override { return {typeid(int).name(), typeid(int).name()}; }

    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        for (const auto& payload : inqs[0]) {
            const int value = Korvane::payload_cast<int>(payload, *this, 0);
            outqs[value % 2 == 0 ? 0 : 1].push_back(value);
        }
        return true;
    }
};

}  // namespace Guide

KORVANE_FACTORY(Parity, Guide::Parity, Korvane::INode)
