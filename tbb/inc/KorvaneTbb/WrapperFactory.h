// Makes the wrapper of each host node once, choosing the wrapper class by the
// node's category, and remembers it for every later edge of that node.
//
// A host may join the wrappers itself with oneTBB's make_edge, from
// sender_ports() to receiver_ports(). What a port made while it had no
// successor then depends on the port: a source's input_node and the
// sequencer behind parallel calls hold it and hand it to the successor
// joined next, in order; the serial form of a calling wrapper (a node
// called one call at a time) keeps it in the port's park instead, which
// only the engine hands on by itself (its port costs nothing per message
// this way). Such a host hands it on with `parked(port)->hand_on(successor)`
// while the graph is idle: the successor gets what the park holds, in
// order, before anything the port makes later. What no successor takes
// later is parked again.
#ifndef KORVANETBB_WRAPPERFACTORY_H
#define KORVANETBB_WRAPPERFACTORY_H

#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneTbb/detail/PointerIndex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace KorvaneTbb {

class WrapperMaker {
  public:
    virtual ~WrapperMaker() = default;
    virtual Node operator()(tbb::flow::graph& graph, INode::pointer node) = 0;
};

template <class W>
class WrapperMakerT : public WrapperMaker {
  public:
    Node operator()(tbb::flow::graph& graph, INode::pointer node) override
    {
        return std::make_shared<W>(graph, std::move(node));
    }
};

class WrapperFactory {
  public:
    using NodeMakers = std::map<INode::NodeCategory, std::unique_ptr<WrapperMaker>>;
    using KVNode2Wrapper = std::map<INode::pointer, Node>;
    // Each host node and its wrapper, in the order they were made: a
    // wrapper's place here is its number.
    using made_type = std::vector<std::pair<INode::pointer, Node>>;
    static constexpr std::size_t none = detail::PointerIndex::none;

    explicit WrapperFactory(tbb::flow::graph& graph);

    // The wrapper of `node`, made on first request; empty when no wrapper
    // class serves the node's category.
    Node operator()(const INode::pointer& node);
    // The number of `node`'s wrapper, made on first request; `none` when no
    // wrapper class serves the node's category.
    std::size_t wrap(const INode::pointer& node);
    // The number of `node`'s wrapper if there is one, else `none`.
    std::size_t find(const INode* node) const
    {
        return m_index.find(node, [this](std::uint32_t at) { return m_made[at].first.get(); });
    }

    // Every wrapper made so far with its host node, in the order made.
    const made_type& made() const { return m_made; }
    // The same by host node, in the order of its pointer value: made on
    // request, as the engine itself asks only for numbers.
    const KVNode2Wrapper& seen() const;
    // The wrappers whose initialize starts something (the sources'), in
    // the order seen() holds them.
    const KVNode2Wrapper& sources() const { return m_sources; }

  private:
    template <class W>
    void bind_maker(INode::NodeCategory category)
    {
        m_factory[category] = std::make_unique<WrapperMakerT<W>>();
    }

    tbb::flow::graph& m_graph;
    NodeMakers m_factory;
    made_type m_made;
    detail::PointerIndex m_index;
    KVNode2Wrapper m_sources;
    // seen(), and how many of made() it holds.
    mutable KVNode2Wrapper m_nodes;
    mutable std::size_t m_in_nodes{0};
};

}  // namespace KorvaneTbb

#endif
