// Join nodes: one payload from every input port together makes one output.
#ifndef KORVANEIFACE_IJOINNODE_H
#define KORVANEIFACE_IJOINNODE_H

#include "KorvaneIface/INode.h"

#include <boost/any.hpp>

#include <vector>

namespace Korvane {

class IJoinNodeBase : public INode {
  public:
    using any_vector = std::vector<boost::any>;

    ~IJoinNodeBase() override = default;
    NodeCategory category() override { return joinNode; }

    // `in` holds one payload per input port, port 0 first; `out` is empty on entry.
    virtual bool process(any_vector& in, boost::any& out) = 0;
};

}  // namespace Korvane

#endif
