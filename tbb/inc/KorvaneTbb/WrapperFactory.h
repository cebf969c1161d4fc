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

#include <map>
#include <memory>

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

    explicit WrapperFactory(tbb::flow::graph& graph);

    // The wrapper of `node`, made on first request; empty when no wrapper
    // class serves the node's category.
    Node operator()(INode::pointer node);

    // Every wrapper made so far, by host node.
    KVNode2Wrapper& seen() { return m_nodes; }

  private:
    template <class W>
    void bind_maker(INode::NodeCategory category)
    {
        m_factory[category] = std::make_unique<WrapperMakerT<W>>();
    }

    tbb::flow::graph& m_graph;
    NodeMakers m_factory;
    KVNode2Wrapper m_nodes;
};

}  // namespace KorvaneTbb

#endif
