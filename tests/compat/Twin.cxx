// Built twice, as two plugins that both register the type "Twin".
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace {

class Twin : public Korvane::ISourceNode<int> {
  public:
    bool operator()(int&) override { return false; }
};

}  // namespace

KORVANE_FACTORY(Twin, Twin, Korvane::INode)
