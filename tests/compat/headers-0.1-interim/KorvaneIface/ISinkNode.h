// Sink nodes: one input, no outputs.
#ifndef KORVANEIFACE_ISINKNODE_H
#define KORVANEIFACE_ISINKNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

namespace Korvane {

class ISinkNodeBase : public INode {
  public:
    ~ISinkNodeBase() override = default;
    NodeCategory category() override { return sinkNode; }

    // Take one payload; false reports a failure (the stream goes on).
    virtual bool consume(const boost::any& in) = 0;
};

// A sink of values of type In.
template <class In>
class ISinkNode : public ISinkNodeBase {
  public:
    using input_type = In;

    std::vector<std::string> input_types() override { return {typeid(In).name()}; }

    virtual bool operator()(const In& in) = 0;

    bool consume(const boost::any& in) final { return (*this)(payload_cast<In>(in, *this, 0)); }
};

}  // namespace Korvane

#endif
