// Function nodes: exactly one output payload per input payload.
#ifndef KORVANEIFACE_IFUNCTIONNODE_H
#define KORVANEIFACE_IFUNCTIONNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

namespace Korvane {

class IFunctionNodeBase : public INode {
  public:
    ~IFunctionNodeBase() override = default;
    NodeCategory category() override { return functionNode; }

    // `out` is empty on entry; false reports a failure (the output still goes on).
    virtual bool process(const boost::any& in, boost::any& out) = 0;
};

// A function from In to Out.
template <class In, class Out>
class IFunctionNode : public IFunctionNodeBase {
  public:
    using input_type = In;
    using output_type = Out;

    std::vector<std::string> input_types() override { return {typeid(In).name()}; }
    std::vector<std::string> output_types() override { return {typeid(Out).name()}; }

    virtual bool operator()(const In& in, Out& out) = 0;

    bool process(const boost::any& in, boost::any& out) final
    {
        Out value{};
        const bool ok = (*this)(payload_cast<In>(in, *this, 0), value);
        out = std::move(value);
        return ok;
    }
};

}  // namespace Korvane

#endif
