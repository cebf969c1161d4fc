// Fan-in wrapper: the join wrapper's chain (queueing join_node, serial
// function_node, sequencer) for up to ten input ports, calling the host's
// fan-in interface.
#ifndef KORVANETBB_FANINCAT_H
#define KORVANETBB_FANINCAT_H

#include "KorvaneIface/IFaninNode.h"
#include "KorvaneTbb/JoinCat.h"

namespace KorvaneTbb {

template <class TupleType>
using FaninBody = GatherBody<Korvane::IFaninNodeBase, TupleType>;

class FaninWrapper : public GatherWrapper {
  public:
    // Built in FaninCat.cxx, once for each supported input count.
    FaninWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    template <std::size_t N>
    void build_faniner(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        build_gatherer<Korvane::IFaninNodeBase, N>(graph, kvnode, "TbbFlow: fanin node return false ignored\n");
    }
};

}  // namespace KorvaneTbb

#endif
