// Queued-output nodes: any number of output payloads per input payload.
#ifndef KORVANEIFACE_IQUEUEDOUTNODE_H
#define KORVANEIFACE_IQUEUEDOUTNODE_H

#include "KorvaneIface/INode.h"
#include "KorvaneIface/PayloadCast.h"

#include <boost/any.hpp>

#include <deque>

namespace Korvane {

class IQueuedoutNodeBase : public INode {
  public:
    using queuedany = std::deque<boost::any>;

    ~IQueuedoutNodeBase() override = default;
    NodeCategory category() override { return queuedoutNode; }

    // `outq` is empty on entry; the first output goes at the front.
    virtual bool process(const boost::any& in, queuedany& outq) = 0;

    // With a concurrency other than 1, whether the outputs keep the order of
    // the inputs: false, the default, lets each call's outputs leave as soon
    // as it finishes (still together and in queue order); true holds them
    // until the outputs of every input that arrived before have left.
    virtual bool ordered() { return false; }
};

// A node that turns each In into any number of Out.
template <class In, class Out>
class IQueuedoutNode : public IQueuedoutNodeBase {
  public:
    using input_type = In;
    using output_type = Out;
    using output_queue = std::deque<Out>;

    std::vector<std::string> input_types() override { return {typeid(In).name()}; }
    std::vector<std::string> output_types() override { return {typeid(Out).name()}; }

    virtual bool operator()(const In& in, output_queue& outq) = 0;

    bool process(const boost::any& in, queuedany& outq) final
    {
        output_queue values;
        const bool ok = (*this)(payload_cast<In>(in, *this, 0), values);
        for (auto& value : values) {
            outq.emplace_back(std::move(value));
        }
        return ok;
    }
};

}  // namespace Korvane

#endif
