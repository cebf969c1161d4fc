// Join nodes: one payload from every input port together makes one output.
#ifndef KORVANEIFACE_IJOINNODE_H
#define KORVANEIFACE_IJOINNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

#include <tuple>
#include <utility>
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

// A join of the values in InputTuple, element i from input port i, into one Out.
template <class InputTuple, class Out>
class IJoinNode;

template <class... Ins, class Out>
class IJoinNode<std::tuple<Ins...>, Out> : public IJoinNodeBase {
    static_assert(sizeof...(Ins) >= 1 && sizeof...(Ins) <= 3, "a join node has 1 to 3 input ports");

  public:
    using input_tuple = std::tuple<Ins...>;
    using output_type = Out;

    std::vector<std::string> input_types() override { return {typeid(Ins).name()...}; }
    std::vector<std::string> output_types() override { return {typeid(Out).name()}; }

    virtual bool operator()(const input_tuple& in, Out& out) = 0;

    bool process(any_vector& in, boost::any& out) final
    {
        Out value{};
        const bool ok = (*this)(unpack(in, std::index_sequence_for<Ins...>{}), value);
        out = std::move(value);
        return ok;
    }

  private:
    // The engine hands over its own copies of the payloads: move them.
    template <std::size_t... I>
    input_tuple unpack(any_vector& in, std::index_sequence<I...>)
    {
        return input_tuple{std::move(payload_cast<Ins>(in[I], *this, I))...};
    }
};

}  // namespace Korvane

#endif
