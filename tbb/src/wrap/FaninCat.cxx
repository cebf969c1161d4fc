/*
 * Turns a fan-in node's run-time input count into the template argument of build_gatherer.
 */
#include "KorvaneTbb/FaninCat.h"
#include "KorvaneTbb/detail/PortCount.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

FaninWrapper::FaninWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
{
    set_node(kvnode);
    const int nin = static_cast<int>(kvnode->input_types().size());
    // Out of range, the check is reported and the wrapper ends up without ports.
    BOOST_ASSERT(nin > 0 && nin <= 10);
    with_port_count<10>(
        nin, [&](auto n) { build_gatherer<Korvane::IFaninNodeBase, FalseLine, decltype(n)::value>(graph, kvnode); });
}
