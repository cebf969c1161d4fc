// What the flow application asks of an engine beyond IDataFlowGraph, when
// the engine offers it (found with dynamic_cast, as IConfigurable is): why
// the last edge was refused, and which input ports of the connected graph
// no edge reaches. Another engine need not offer it; the application then
// says less. An engine of another plugin offers it by deriving from it.
#ifndef KORVANETBB_IEDGECHECKS_H
#define KORVANETBB_IEDGECHECKS_H

#include "KorvaneIface/INode.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace KorvaneTbb {

class IEdgeChecks {
  public:
    virtual ~IEdgeChecks() = default;

    // The reason of the last refused connect, as its log line said it.
    virtual std::string refusal() const = 0;

    // Every input port without an edge: the host node and the port.
    virtual std::vector<std::pair<Korvane::INode::pointer, std::size_t>> open_inputs() const = 0;
};

}  // namespace KorvaneTbb

#endif
