// What one wrapper's calls did at its ports, and what that does to the
// sources' loads under the in-flight budget. Every body settles each call
// here once, whatever the host node returned, through `settle`: the message
// it took (from one input port, from every one, or none for a source) and
// the messages it made on each output port.
//
// The counts of taken and made messages are kept for the engine's whole
// life, like the messages a flow graph holds between runs: beside the
// arrivals that the taps count on every edge, they tell what waits at a
// port (the leftovers, the budget's holders) and how many messages the
// sources gave and the sinks took (a run's progress).
//
// Under a budget, a message waiting at an input port, in a queue or in a
// body call, is charged to every source upstream of that port; a call
// settles the difference between what it took and what it made, so a
// source's load is the number of messages in the graph that may have come
// from it. Charging every source upstream of a port, not only the one a
// message came from, needs no tag on the message and can only overstate a
// load. Without a budget the ledger has no terms.
#ifndef KORVANETBB_LEDGER_H
#define KORVANETBB_LEDGER_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneTbb/detail/PortRow.h"
#include "KorvaneTbb/detail/SourceGate.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <vector>

namespace KorvaneTbb::detail {

class Ledger {
  public:
    // The most ports a wrapper has on either side (a fan-in's inputs, a
    // fan-out's outputs).
    static constexpr std::size_t max_ports = 10;
    // What a call took: one message from every input port, or none.
    static constexpr std::size_t every_input = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t no_input = every_input - 1;
    // One message made on every output port.
    static constexpr std::size_t one_each[max_ports] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    // What the wrapper's ports mean for one source's gate.
    struct Term {
        SourceGate* gate;
        std::vector<long> took;  // per input port: 1 when its messages are charged to the gate
        std::vector<long> made;  // per output port: the heads it feeds whose messages are
        long took_total{0};      // the sums of the two, set by assign
        long made_total{0};
    };

    // Set before a run; no terms, no budget.
    void assign(std::vector<Term> terms)
    {
        m_terms = std::move(terms);
        for (Term& t : m_terms) {
            t.took_total = total(t.took);
            t.made_total = total(t.made);
        }
    }

    // One call: it took from input port `in` (or every_input, no_input) and
    // made made[j] messages on output port j, for j below `outputs`.
    void settle(std::size_t in, const std::size_t* made, std::size_t outputs)
    {
        for (const Term& t : m_terms) {
            long delta = in == every_input ? -t.took_total : in == no_input ? 0 : -t.took[in];
            for (std::size_t j = 0; j < outputs && j < t.made.size(); ++j) {
                delta += static_cast<long>(made[j]) * t.made[j];
            }
            if (delta != 0) {
                t.gate->add(delta);
            }
        }
        if (in == every_input) {
            for (std::size_t i = 0; i < m_taken.size(); ++i) {
                count(m_taken[i], 1);
            }
        }
        else if (in < m_taken.size()) {
            count(m_taken[in], 1);
        }
        // A wrapper counts the ports it has; none makes on others.
        outputs = std::min(outputs, m_made.size());
        for (std::size_t j = 0; j < outputs; ++j) {
            count(m_made[j], made[j]);
        }
    }

    // Whether a budget applies to the wrapper's calls in this run.
    bool budgeted() const { return !m_terms.empty(); }
    // The gate of a source upstream of the wrapper's inputs whose room is
    // gone for `node` (SourceGate::full), or null.
    SourceGate* full_gate(const HeldNode& node) const
    {
        for (const Term& t : m_terms) {
            if (t.took_total > 0 && t.gate->full(node)) {
                return t.gate;
            }
        }
        return nullptr;
    }

    // Messages taken from input port `port`, and made on output port `port`.
    std::size_t taken(std::size_t port) const { return count_at(m_taken, port); }
    std::size_t made(std::size_t port) const { return count_at(m_made, port); }

    // Set when the wrapper is built: its calls may overlap.
    void allow_overlap() { m_overlap = true; }

    // The wrapper's input and output ports: set when it is built (one of
    // each until then).
    void set_inputs(std::size_t inputs) { m_taken.resize(inputs); }
    void set_outputs(std::size_t outputs) { m_made.resize(outputs); }

  private:
    static long total(const std::vector<long>& weights)
    {
        long sum = 0;
        for (long w : weights) {
            sum += w;
        }
        return sum;
    }

    using Counts = PortRow<std::atomic<std::size_t>>;

    // 0 for a port the wrapper does not have.
    static std::size_t count_at(const Counts& counts, std::size_t port)
    {
        return port < counts.size() ? counts[port].load(std::memory_order_relaxed) : 0;
    }

    // Relaxed: the counts are read as totals, once the graph is idle or as
    // a rough progress. Only calls that overlap pay for an atomic addition.
    void count(std::atomic<std::size_t>& counter, std::size_t n)
    {
        if (m_overlap) {
            counter.fetch_add(n, std::memory_order_relaxed);
        }
        else {
            counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
        }
    }

    std::vector<Term> m_terms;
    bool m_overlap{false};
    // One port of each until the wrapper is built.
    Counts m_taken{1};
    Counts m_made{1};
};

}  // namespace KorvaneTbb::detail

#endif
