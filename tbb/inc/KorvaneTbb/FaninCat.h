// Fan-in wrapper: the join wrapper's chain (a queueing join_node and the
// serial body, or calls and a sequencer) for up to ten input ports, calling
// the host's fan-in interface.
#ifndef KORVANETBB_FANINCAT_H
#define KORVANETBB_FANINCAT_H

#include "KorvaneIface/IFaninNode.h"
#include "KorvaneTbb/JoinCat.h"

namespace KorvaneTbb {

class FaninWrapper : public GatherWrapper {
  public:
    // Built in FaninCat.cxx, once for each supported input count.
    FaninWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    struct FalseLine {
        static constexpr const char* text = "TbbFlow: fanin node return false ignored\n";
    };
};

}  // namespace KorvaneTbb

#endif
