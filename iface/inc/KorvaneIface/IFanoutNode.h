// Fan-out nodes: one input payload makes one payload for every output port.
#ifndef KORVANEIFACE_IFANOUTNODE_H
#define KORVANEIFACE_IFANOUTNODE_H

#include "KorvaneIface/INode.h"

#include <boost/any.hpp>

#include <vector>

namespace Korvane {

class IFanoutNodeBase : public INode {
  public:
    using any_vector = std::vector<boost::any>;

    ~IFanoutNodeBase() override = default;
    NodeCategory category() override { return fanoutNode; }

    // `out` is empty on entry; element i goes to output port i.
    virtual bool process(const boost::any& in, any_vector& out) = 0;
};

}  // namespace Korvane

#endif
