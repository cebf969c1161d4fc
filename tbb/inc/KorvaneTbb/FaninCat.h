// Fan-in wrapper: the join wrapper's chain (queueing join_node, calls,
// sequencer) for up to ten input ports, calling the host's fan-in interface.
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
