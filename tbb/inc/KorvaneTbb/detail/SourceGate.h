// The admission of one source under the in-flight budget. The gate holds the
// source's load: the messages in the graph charged to it (Ledger.h says who
// charges what). Once the load reaches the budget, the source's body produces
// nothing and stops its input_node; the call that brings the load down to
// half the budget activates the node again, so no thread ever waits inside a
// body, and a source at its budget is woken once per half budget of messages
// rather than once per message.
//
// Parking and waking meet on two sequentially consistent atomics: the body
// raises `parked` and then reads the load, a discharge lowers the load and
// then reads `parked`, so at least one of them sees the other and a wake-up is
// never lost. Only the one that takes the flag back activates the node.
#ifndef KORVANETBB_SOURCEGATE_H
#define KORVANETBB_SOURCEGATE_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <atomic>
#include <functional>
#include <utility>

namespace KorvaneTbb::detail {

class SourceGate {
  public:
    // `activate` starts the source's node again after it parked.
    explicit SourceGate(std::function<void()> activate) : m_activate(std::move(activate)) {}

    // A fresh gate for a run: `budget` messages at most, 0 for no limit.
    void open(long budget)
    {
        m_budget = budget;
        m_resume = budget / 2;
        m_load = 0;
        m_parked = false;
        m_lifted = false;
    }

    // Called by the source's body before it produces: false means park, and
    // the body stops its node until the gate activates it again.
    bool room()
    {
        if (m_budget == 0 || m_lifted.load(std::memory_order_relaxed)) {
            return true;
        }
        for (;;) {
            if (m_load.load() < m_budget) {
                return true;
            }
            m_parked.store(true);
            if (m_load.load() > m_resume) {
                return false;
            }
            // Room came while parking: take the flag back and go on, unless
            // a discharge took it first and activates the node itself.
            if (!m_parked.exchange(false)) {
                return false;
            }
        }
    }

    // Messages charged to this source appeared (delta > 0) or left (< 0).
    void add(long delta)
    {
        const long load = m_load.fetch_add(delta) + delta;
        if (delta < 0 && load <= m_resume) {
            wake();
        }
    }

    // After the graph went idle: parked with its load above half the
    // budget, so nothing will ever bring it down.
    bool stuck() const { return m_parked.load(); }

    // The budget stops applying to this source for the rest of the run.
    void lift()
    {
        m_lifted = true;
        wake();
    }

    long budget() const { return m_budget; }
    long load() const { return m_load.load(); }

  private:
    void wake()
    {
        if (m_parked.load() && m_parked.exchange(false)) {
            m_activate();
        }
    }

    std::function<void()> m_activate;
    long m_budget{0};
    long m_resume{0};
    std::atomic<long> m_load{0};
    std::atomic<bool> m_parked{false};
    std::atomic<bool> m_lifted{false};
};

}  // namespace KorvaneTbb::detail

#endif
