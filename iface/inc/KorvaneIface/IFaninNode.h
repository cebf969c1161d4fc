// Fan-in nodes: one payload from every input port together makes one output.
#ifndef KORVANEIFACE_IFANINNODE_H
#define KORVANEIFACE_IFANINNODE_H

#include "KorvaneIface/INode.h"

#include <boost/any.hpp>

#include <vector>

namespace Korvane {

class IFaninNodeBase : public INode {
  public:
    using any_vector = std::vector<boost::any>;

    ~IFaninNodeBase() override = default;
    NodeCategory category() override { return faninNode; }

    // `in` holds one payload per input port, port 0 first; `out` is empty on entry.
    virtual bool process(any_vector& in, boost::any& out) = 0;
};

}  // namespace Korvane

#endif
