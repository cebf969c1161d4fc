/*
 * Builds a hydra node's wrapper from two run-time port counts by nesting one count-to-type
 * dispatch in another; a count outside 1 to 3 throws a ValueError before the dispatch.
 */
#include "KorvaneTbb/HydraCat.h"
#include "KorvaneTbb/detail/PortCount.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;
using Korvane::errctx;
using Korvane::errmsg;
using Korvane::ValueError;

namespace {
constexpr std::size_t hydra_ports = 3;
}

HydraWrapper::HydraWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
{
    set_node(kvnode);
    const std::size_t nin = kvnode->input_types().size();
    const std::size_t nout = kvnode->output_types().size();
    const errctx context{"hydra node " + Korvane::demangle(kvnode->type_name()) + " with " + std::to_string(nin) +
                         " inputs and " + std::to_string(nout) + " outputs"};
    if (nin < 1 || nin > hydra_ports) {
        THROW(ValueError() << errmsg{"unsupported size for hydra input"} << context);
    }
    if (nout < 1 || nout > hydra_ports) {
        THROW(ValueError() << errmsg{"unsupported size for hydra output"} << context);
    }
    auto node = category_cast<Korvane::IHydraNodeBase>(kvnode);
    // When the cast yields null, the constructor ends with the node set but nothing built for it.
    if (!node) {
        return;
    }
    // Both counts are constants only inside the inner lambda: 2 inputs and 3 outputs call
    // build_hydra<2, 3>, one of nine instantiations.
    with_port_count<hydra_ports>(nin, [&](auto in) {
        with_port_count<hydra_ports>(
            nout, [&](auto out) { build_hydra<decltype(in)::value, decltype(out)::value>(graph, node); });
    });
}
