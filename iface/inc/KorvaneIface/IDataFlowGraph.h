#ifndef KORVANEIFACE_IDATAFLOWGRAPH_H
#define KORVANEIFACE_IDATAFLOWGRAPH_H

#include "KorvaneIface/IComponent.h"
#include "KorvaneIface/INode.h"

#include <cstddef>

namespace Korvane {

// An engine that joins node ports by edges and runs what is joined.
class IDataFlowGraph : public IComponent<IDataFlowGraph> {
  public:
    ~IDataFlowGraph() override = default;

    // Join output port `sport` of `tail` to input port `rport` of `head`;
    // false when the edge is refused (the engine logs why).
    virtual bool connect(INode::pointer tail, INode::pointer head, size_t sport = 0, size_t rport = 0) = 0;

    // Run everything connected so far until no work is left.
    virtual bool run() = 0;
};

}  // namespace Korvane

#endif
