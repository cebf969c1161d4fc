/*
 * Turns a fan-out node's run-time output count into the template argument of build_fanouter.
 */
#include "KorvaneTbb/FanoutCat.h"
#include "KorvaneTbb/detail/PortCount.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

FanoutWrapper::FanoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
{
    set_node(kvnode);
    const int nout = static_cast<int>(kvnode->output_types().size());
    BOOST_ASSERT(nout > 0 && nout <= 10);
    // The type of n carries the count: three outputs call build_fanouter<3>.
    with_port_count<10>(nout, [&](auto n) { build_fanouter<decltype(n)::value>(graph, kvnode); });
}
