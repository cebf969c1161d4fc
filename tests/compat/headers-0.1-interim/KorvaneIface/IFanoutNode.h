// Fan-out nodes: one input payload makes one payload for every output port.
#ifndef KORVANEIFACE_IFANOUTNODE_H
#define KORVANEIFACE_IFANOUTNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

#include <cstddef>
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

// A fan-out of one In into one Out for each of its output ports, element i
// for port i. The node chooses its port count (1 .. 10), for example from its
// configuration, before it is connected.
template <class In, class Out>
class IFanoutNode : public IFanoutNodeBase {
  public:
    using input_type = In;
    using output_type = Out;
    using output_vector = std::vector<Out>;

    virtual std::size_t multiplicity() const = 0;

    std::vector<std::string> input_types() override { return {typeid(In).name()}; }
    std::vector<std::string> output_types() override
    {
        return std::vector<std::string>(multiplicity(), typeid(Out).name());
    }

    virtual bool operator()(const In& in, output_vector& out) = 0;

    bool process(const boost::any& in, any_vector& out) final
    {
        output_vector values;
        const bool ok = (*this)(payload_cast<In>(in, *this, 0), values);
        for (auto& value : values) {
            out.emplace_back(std::move(value));
        }
        return ok;
    }
};

}  // namespace Korvane

#endif
