// A fan-out node: sends each value to every one of its `multiplicity`
// output ports (1 to 10), so that several branches work on one stream.
//
//     {"type": "Broadcast", "name": "fork", "data": {"multiplicity": 3}}
#include "Multiported.h"

#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

class Broadcast : public Multiported<Korvane::IFanoutNode<int, int>> {
  public:
    Broadcast() : Multiported("Broadcast", "output ports: every value goes to each") {}

    bool operator()(const int& in, output_vector& out) override
    {
        out.assign(multiplicity(), in);
        return true;
    }
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(Broadcast, KorvaneExamples::Broadcast, Korvane::INode, Korvane::IConfigurable)
