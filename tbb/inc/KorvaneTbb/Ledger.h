// What one wrapper's calls do to the sources' loads under the in-flight
// budget. A message waiting at an input port, in a queue or in a body call, is
// charged to every source upstream of that port; a body that takes messages
// in and puts others out settles the difference once per call, so a source's
// load is the number of messages in the graph that may have come from it.
// Charging every source upstream of a port, not only the one a message came
// from, needs no tag on the message and can only overstate a load.
//
// Each body calls the one of relay, gather, emit or spread that fits its
// shape, on every call, whatever the host node returned. Without a budget the
// ledger has no terms and each call returns at once.
#ifndef KORVANETBB_LEDGER_H
#define KORVANETBB_LEDGER_H

#include "KorvaneTbb/SourceGate.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace KorvaneTbb {

class Ledger {
  public:
    // What the wrapper's ports mean for one source's gate.
    struct Term {
        SourceGate* gate;
        std::vector<long> took;  // per input port: 1 when its messages are charged to the gate
        std::vector<long> made;  // per output port: the heads it feeds whose messages are
        long took_total{0};      // the sums of the two, set by assign
        long made_total{0};
    };

    // Set before a run; no terms, no budget.
    void assign(std::vector<Term> terms, std::size_t inputs, std::size_t outputs)
    {
        m_terms = std::move(terms);
        for (Term& t : m_terms) {
            t.took_total = total(t.took);
            t.made_total = total(t.made);
        }
        m_took = std::vector<std::atomic<std::size_t>>(inputs);
        m_made = std::vector<std::atomic<std::size_t>>(outputs);
    }

    // One message in on port `in`, one out on every output port: function,
    // fan-out and, with no outputs, sink.
    void relay(std::size_t in)
    {
        if (m_terms.empty()) {
            return;
        }
        for (const Term& t : m_terms) {
            settle(t, t.made_total - t.took[in]);
        }
        count(m_took[in], 1);
        count_each(m_made);
    }

    // One message in on every input port, one out on every output port.
    void gather()
    {
        if (m_terms.empty()) {
            return;
        }
        for (const Term& t : m_terms) {
            settle(t, t.made_total - t.took_total);
        }
        count_each(m_took);
        count_each(m_made);
    }

    // One message out on every output port, none in: a source.
    void emit()
    {
        if (m_terms.empty()) {
            return;
        }
        for (const Term& t : m_terms) {
            settle(t, t.made_total);
        }
        count_each(m_made);
    }

    // One message in on port `in`, made[j] out on output port j, for the
    // first `ports` output ports: queued-output and hydra.
    void spread(std::size_t in, const std::size_t* made, std::size_t ports)
    {
        if (m_terms.empty()) {
            return;
        }
        for (const Term& t : m_terms) {
            long delta = -t.took[in];
            for (std::size_t j = 0; j < ports && j < t.made.size(); ++j) {
                delta += static_cast<long>(made[j]) * t.made[j];
            }
            settle(t, delta);
        }
        count(m_took[in], 1);
        for (std::size_t j = 0; j < ports && j < m_made.size(); ++j) {
            count(m_made[j], made[j]);
        }
    }

    // Messages taken from input port `port` and put out on output port
    // `port` since the run began; read once the graph is idle.
    std::size_t took(std::size_t port) const { return m_took[port].load(); }
    std::size_t made(std::size_t port) const { return m_made[port].load(); }

  private:
    static long total(const std::vector<long>& weights)
    {
        long sum = 0;
        for (long w : weights) {
            sum += w;
        }
        return sum;
    }

    static void settle(const Term& t, long delta)
    {
        if (delta != 0) {
            t.gate->add(delta);
        }
    }

    static void count(std::atomic<std::size_t>& counter, std::size_t n)
    {
        counter.fetch_add(n, std::memory_order_relaxed);
    }

    static void count_each(std::vector<std::atomic<std::size_t>>& counters)
    {
        for (auto& counter : counters) {
            count(counter, 1);
        }
    }

    std::vector<Term> m_terms;
    std::vector<std::atomic<std::size_t>> m_took;
    std::vector<std::atomic<std::size_t>> m_made;
};

}  // namespace KorvaneTbb

#endif
