// Function wrapper: a serial multifunction_node that calls the host node,
// numbers each result and puts it out itself. The node starts its next call
// only after the body has returned, so the results leave in number order
// without a sequencer behind them, and every head of the port gets each one.
// (A serial function_node would not do: it releases its next input before it
// puts out the result, and two results can overtake each other.) A result
// that no head takes, on a port without edges, is parked in a buffer of the
// wrapper, as a sequencer would hold it.
#ifndef KORVANETBB_FUNCTIONCAT_H
#define KORVANETBB_FUNCTIONCAT_H

#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb {

class FunctionBody {
  public:
    using mfunc_node = tbb::flow::multifunction_node<msg_t, std::tuple<msg_t>, tbb::flow::queueing>;
    using parking_node = tbb::flow::buffer_node<msg_t>;

    FunctionBody(std::shared_ptr<Korvane::IFunctionNodeBase> node, NodeInfo& info, parking_node& parked)
      : m_kvnode(std::move(node)), m_info(info), m_parked(&parked)
    {
    }

    // Every input makes one output, numbered afresh, even when the call fails.
    void operator()(const msg_t& in, mfunc_node::output_ports_type& ports)
    {
        kvt_t out;
        if (!timed_call(m_info, [&] { return m_kvnode->process(in.second, out); })) {
            report("TbbFlow: function node return false ignored\n");
        }
        const msg_t result{m_seqno++, std::move(out)};
        if (!std::get<0>(ports).try_put(result)) {
            m_parked->try_put(result);
        }
    }

  private:
    std::shared_ptr<Korvane::IFunctionNodeBase> m_kvnode;
    NodeInfo& m_info;
    parking_node* m_parked;
    seqno_t m_seqno{0};
};

class FunctionWrapper : public NodeWrapper {
  public:
    using func_node = FunctionBody::mfunc_node;

    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        m_info.set(kvnode);
        if (auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode)) {
            m_parked = add_node<FunctionBody::parking_node>(graph);
            m_fn = add_node<func_node>(graph, 1, FunctionBody(std::move(node), m_info, *m_parked));
        }
    }

    receiver_port_vector receiver_ports() override
    {
        return m_fn ? receiver_port_vector{m_fn} : receiver_port_vector{};
    }

    sender_port_vector sender_ports() override
    {
        return m_fn ? sender_port_vector{&tbb::flow::output_port<0>(*m_fn)} : sender_port_vector{};
    }

  private:
    func_node* m_fn{nullptr};
    FunctionBody::parking_node* m_parked{nullptr};
};

}  // namespace KorvaneTbb

#endif
