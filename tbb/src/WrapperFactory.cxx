/*
 * Makes one wrapper per node, choosing the wrapper class by the node's category, and hands the
 * same wrapper back on later requests. Wrappers live in m_made in order of creation; m_index maps
 * a node's address to its position there, so entries must not be moved or removed.
 */
#include "KorvaneTbb/WrapperFactory.h"
#include "KorvaneTbb/FaninCat.h"
#include "KorvaneTbb/FanoutCat.h"
#include "KorvaneTbb/FunctionCat.h"
#include "KorvaneTbb/HydraCat.h"
#include "KorvaneTbb/JoinCat.h"
#include "KorvaneTbb/QueuedoutCat.h"
#include "KorvaneTbb/SinkCat.h"
#include "KorvaneTbb/SourceCat.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

WrapperFactory::WrapperFactory(tbb::flow::graph& graph) : m_graph(graph)
{
    bind_maker<SourceNodeWrapper>(INode::sourceNode);
    bind_maker<SinkNodeWrapper>(INode::sinkNode);
    bind_maker<QueuedoutWrapper>(INode::queuedoutNode);
    bind_maker<JoinWrapper>(INode::joinNode);
    bind_maker<FaninWrapper>(INode::faninNode);
    bind_maker<FanoutWrapper>(INode::fanoutNode);
    bind_maker<FunctionWrapper>(INode::functionNode);
    bind_maker<HydraWrapper>(INode::hydraNode);
}

Node WrapperFactory::operator()(const INode::pointer& node)
{
    const std::size_t at = wrap(node);
    return at == none ? nullptr : m_made[at].second;
}

std::size_t WrapperFactory::wrap(const INode::pointer& node)
{
    const std::size_t known = find(node.get());
    if (known != none) {
        return known;
    }
    const INode::NodeCategory category = node->category();
    const auto maker = m_factory.find(category);
    // A category without a maker is not an error here: wrap returns none, operator() a null Node,
    // and the caller must check.
    if (maker == m_factory.end()) {
        return none;
    }
    Node wrapper = (*maker->second)(m_graph, node);
    if (category == INode::sourceNode) {
        m_sources.emplace(node, wrapper);
    }
    const auto at = static_cast<std::uint32_t>(m_made.size());
    m_made.emplace_back(node, std::move(wrapper));
    m_index.insert(node.get(), at);
    return at;
}

const WrapperFactory::KVNode2Wrapper& WrapperFactory::seen() const
{
    // Copies over only the wrappers made since the last call. Although const, this writes m_nodes
    // and m_in_nodes, so calls must not overlap.
    for (; m_in_nodes < m_made.size(); ++m_in_nodes) {
        m_nodes.insert(m_made[m_in_nodes]);
    }
    return m_nodes;
}
