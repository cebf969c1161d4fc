// A fan-in node: takes one value from each of its `multiplicity` input ports
// (1 to 10), paired in the order they arrive on each port, and emits their sum.
//
//     {"type": "Sum", "name": "total", "data": {"multiplicity": 3}}
#include "Multiported.h"

#include "KorvaneIface/IFaninNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <numeric>

namespace KorvaneExamples {

class Sum : public Multiported<Korvane::IFaninNode<int, int>> {
  public:
    Sum() : Multiported("Sum", "input ports: one value from each makes one sum") {}

    bool operator()(const input_vector& in, int& out) override
    {
        out = std::accumulate(in.begin(), in.end(), 0);
        return true;
    }
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(Sum, KorvaneExamples::Sum, Korvane::INode, Korvane::IConfigurable)
