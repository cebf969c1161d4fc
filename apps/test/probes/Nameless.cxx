// A function that does not hold its instance name (no Aux::Logger base), as
// a node written in haste does, and throws on the value 3: whatever names it
// must use the name its configuration gave it.
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <stdexcept>

namespace RunnerProbes {

class Nameless : public Korvane::IFunctionNode<int, int> {
  public:
    bool operator()(const int& in, int& out) override
    {
        if (in == 3) {
            throw std::runtime_error("no good with 3");
        }
        out = in;
        return true;
    }
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Nameless, RunnerProbes::Nameless, Korvane::INode)
