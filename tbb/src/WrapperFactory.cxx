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
    return at == none ? nullptr : m_nodes[at].second;
}

std::size_t WrapperFactory::wrap(const INode::pointer& node)
{
    const std::size_t known = find(node.get());
    if (known != none) {
        return known;
    }
    // Any int is a category a node may report: one outside the table has no maker.
    const auto category = static_cast<std::size_t>(node->category());
    if (category >= m_factory.size() || !m_factory[category]) {
        return none;
    }
    Node wrapper = (*m_factory[category])(m_graph, node);
    const auto at = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.emplace_back(node, std::move(wrapper));
    m_index.insert(node.get(), at);
    return at;
}
