// Hydra nodes: unsynchronised input and output ports, one queue per port.
#ifndef KORVANEIFACE_IHYDRANODE_H
#define KORVANEIFACE_IHYDRANODE_H

#include "KorvaneIface/INode.h"

#include <boost/any.hpp>

#include <deque>
#include <vector>

namespace Korvane {

class IHydraNodeBase : public INode {
  public:
    using queuedany = std::deque<boost::any>;
    using any_queue_vector = std::vector<queuedany>;

    ~IHydraNodeBase() override = default;
    NodeCategory category() override { return hydraNode; }

    // Called once per arriving payload, which sits in its port's input queue.
    // The node fills the output queues (one per output port, first output at
    // the front); what it leaves in the input queues is dropped.
    virtual bool process(any_queue_vector& inqs, any_queue_vector& outqs) = 0;
};

}  // namespace Korvane

#endif
