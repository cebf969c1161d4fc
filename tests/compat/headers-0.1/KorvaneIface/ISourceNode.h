// Source nodes: no inputs, one output stream that ends when `produce` says so.
#ifndef KORVANEIFACE_ISOURCENODE_H
#define KORVANEIFACE_ISOURCENODE_H

#include "KorvaneIface/INode.h"

#include <boost/any.hpp>

namespace Korvane {

class ISourceNodeBase : public INode {
  public:
    ~ISourceNodeBase() override = default;
    NodeCategory category() override { return sourceNode; }

    // Fill `out` and return true, or return false at the end of the stream.
    virtual bool produce(boost::any& out) = 0;
};

// A source of values of type Out.
template <class Out>
class ISourceNode : public ISourceNodeBase {
  public:
    using output_type = Out;

    std::vector<std::string> output_types() override { return {typeid(Out).name()}; }

    virtual bool operator()(Out& out) = 0;

    bool produce(boost::any& out) final
    {
        Out value{};
        if (!(*this)(value)) {
            return false;
        }
        out = std::move(value);
        return true;
    }
};

}  // namespace Korvane

#endif
