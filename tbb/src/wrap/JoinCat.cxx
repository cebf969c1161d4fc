/*
 * Turns a join's run-time input count, at most three, into the template argument of
 * build_gatherer.
 */
#include "KorvaneTbb/JoinCat.h"
#include "KorvaneTbb/detail/PortCount.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

JoinWrapper::JoinWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
{
    set_node(kvnode);
    const int nin = static_cast<int>(kvnode->input_types().size());
    // A failed check is reported, and the wrapper then has no ports to connect.
    BOOST_ASSERT(nin > 0 && nin <= 3);
    with_port_count<3>(
        nin, [&](auto n) { build_gatherer<Korvane::IJoinNodeBase, FalseLine, decltype(n)::value>(graph, kvnode); });
}
