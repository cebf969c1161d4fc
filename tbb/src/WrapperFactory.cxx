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

Node WrapperFactory::operator()(INode::pointer node)
{
    auto it = m_nodes.find(node);
    if (it != m_nodes.end()) {
        return it->second;
    }
    auto maker = m_factory.find(node->category());
    if (maker == m_factory.end()) {
        return nullptr;
    }
    Node wrapper = (*maker->second)(m_graph, node);
    m_nodes.emplace(std::move(node), wrapper);
    return wrapper;
}
