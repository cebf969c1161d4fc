// A processing node of a host graph. The category decides how an engine wraps
// it; the port type lists decide which edges an engine accepts.
#ifndef KORVANEIFACE_INODE_H
#define KORVANEIFACE_INODE_H

#include "KorvaneIface/IComponent.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace Korvane {

class INode : public IComponent<INode> {
  public:
    // A fixed underlying type makes every int a value of the type: a node may
    // report a category outside this list, and the engine must be able to
    // look at it to refuse it.
    enum NodeCategory : int {
        unknown = 0,
        sourceNode = 1,
        sinkNode = 2,
        functionNode = 3,
        queuedoutNode = 4,
        joinNode = 5,
        splitNode = 6,
        faninNode = 7,
        fanoutNode = 8,
        multioutNode = 9,
        hydraNode = 10,
    };

    ~INode() override = default;

    virtual NodeCategory category() = 0;

    // The compiler's name of the concrete node type, for messages.
    virtual std::string type_name() const { return typeid(*this).name(); }

    // How many calls a queued-output node accepts at once; 0 means no limit.
    virtual int concurrency() { return 1; }

    // How many calls of a function, join, fan-in or fan-out node may run at
    // once: 1, the default, one at a time; N at most N; 0 (or less) as many
    // as the engine has threads. A node that allows more than one must be
    // safe to call from several threads at once; its outputs still leave in
    // the order its inputs arrived. Other categories ignore it.
    virtual int parallel_calls() { return 1; }

    // One type name per port; nodes without ports on a side keep the default.
    virtual std::vector<std::string> input_types() { return {}; }
    virtual std::vector<std::string> output_types() { return {}; }
};

}  // namespace Korvane

#endif
