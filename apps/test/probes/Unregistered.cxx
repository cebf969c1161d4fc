// A plugin whose node class is written but never registered: the
// KORVANE_FACTORY line is missing, so the file has no entry point at all.
#include "KorvaneIface/ISinkNode.h"

namespace RunnerProbes {

class Unregistered : public Korvane::ISinkNode<int> {
  public:
    bool operator()(const int&) override { return true; }
};

// Kept, as a plugin's classes are, although nothing refers to it.
[[maybe_unused]] const Unregistered kept;

}  // namespace RunnerProbes
