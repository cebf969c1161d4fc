// Fan-in nodes: one payload from every input port together makes one output.
#ifndef KORVANEIFACE_IFANINNODE_H
#define KORVANEIFACE_IFANINNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

#include <cstddef>
#include <utility>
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

// A fan-in of one In from each of its input ports, port 0 first, into one
// Out. The node chooses its port count (1 .. 10), for example from its
// configuration, before it is connected.
template <class In, class Out>
class IFaninNode : public IFaninNodeBase {
  public:
    using input_type = In;
    using output_type = Out;
    using input_vector = std::vector<In>;

    virtual std::size_t multiplicity() const = 0;

    std::vector<std::string> input_types() override
    {
        return std::vector<std::string>(multiplicity(), typeid(In).name());
    }
    std::vector<std::string> output_types() override { return {typeid(Out).name()}; }

    virtual bool operator()(const input_vector& in, Out& out) = 0;

    bool process(any_vector& in, boost::any& out) final
    {
        // The engine hands over its own copies of the payloads: move them.
        input_vector values;
        values.reserve(in.size());
        for (std::size_t port = 0; port < in.size(); ++port) {
            values.push_back(std::move(payload_cast<In>(in[port], *this, port)));
        }
        Out value{};
        const bool ok = (*this)(values, value);
        out = std::move(value);
        return ok;
    }
};

}  // namespace Korvane

#endif
