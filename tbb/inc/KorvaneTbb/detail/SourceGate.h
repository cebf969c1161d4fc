// The admission of one source under the in-flight budget. The gate holds the
// source's load: the messages in the graph charged to it (Ledger.h says who
// charges what). Once the load reaches the budget, the source's body produces
// nothing and stops its input_node; the call that brings the load down to
// half the budget activates the node again, so no thread ever waits inside a
// body, and a source at its budget is woken once per half budget of messages
// rather than once per message.
//
// The engine may also hold a source after a number of messages, until it
// releases it (a first look at the calls before fusing chains, FuseStep).
//
// A node that one call can make far more messages than the budget (a
// queued-output node) is held at the gate the same way (HeldNode): it starts
// no call while the load, less its own waiting inputs, is at the budget,
// and the discharge that brings it down to half the budget resumes it.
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

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace KorvaneTbb::detail {

// A node that a gate holds back: it starts no call while the messages of
// the gate's source, less the inputs waiting at the node itself, are at the
// budget, and the gate resumes it once they are down to half the budget (a
// queued-output node, whose one call can make far more messages than the
// budget).
class HeldNode {
  public:
    // The node's inputs that wait, charged to the gate; read while it runs.
    virtual long waiting() const = 0;
    // From the thread that brought the load down; the node must go on
    // elsewhere, as a source's activation does.
    virtual void resume() = 0;

  protected:
    ~HeldNode() = default;
};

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
        const std::lock_guard<std::mutex> guard(m_held_lock);
        m_held.clear();
        // Room for the nodes it may hold, so that holding one allocates nothing.
        m_held.reserve(8);
        m_held_count = 0;
    }

    // Called by the source's body before it produces: false means park, and
    // the body stops its node until the gate activates it again.
    bool room()
    {
        if (m_holding && m_hold_after == 0) {
            // Nothing discharges a hold: a wake-up by the budget parks again.
            m_parked.store(true);
            return false;
        }
        if (!budget_room()) {
            return false;
        }
        // Counted as messages: a source woken at its budget asks again.
        if (m_holding) {
            --m_hold_after;
        }
        return true;
    }

    // Messages charged to this source appeared (delta > 0) or left (< 0).
    void add(long delta)
    {
        const long load = m_load.fetch_add(delta) + delta;
        if (delta < 0 && load <= m_resume) {
            wake();
        }
        if (delta < 0 && m_held_count.load() > 0) {
            resume_held(load);
        }
    }

    // Whether `node` must not start a call: the messages charged here, less
    // the inputs waiting at it, are at the budget.
    bool full(const HeldNode& node) const
    {
        return m_budget != 0 && !m_lifted.load(std::memory_order_relaxed) && m_load.load() - node.waiting() >= m_budget;
    }

    // Holds `node` until its room comes back. False when it came while
    // holding: the node took itself back and goes on. Like parking, the
    // holder lists itself and then reads the load, a discharge lowers the
    // load and then reads the list, so a resume is never lost.
    bool hold(HeldNode* node)
    {
        {
            const std::lock_guard<std::mutex> guard(m_held_lock);
            m_held.push_back(node);
            m_held_count.fetch_add(1);
        }
        if (!m_lifted.load() && m_load.load() - node->waiting() > m_resume) {
            return true;
        }
        const std::lock_guard<std::mutex> guard(m_held_lock);
        const auto at = std::find(m_held.begin(), m_held.end(), node);
        if (at == m_held.end()) {
            return true;  // a discharge took it and resumes it
        }
        m_held.erase(at);
        m_held_count.fetch_sub(1);
        return false;
    }

    // After the graph went idle: parked or holding a node with the load
    // above half the budget, so nothing will ever bring it down.
    bool stuck() const { return m_parked.load() || m_held_count.load() > 0; }

    // The budget stops applying to this source for the rest of the run.
    void lift()
    {
        m_lifted = true;
        wake();
        resume_held(0);
    }

    // Hold the source once it has produced `messages` more, until `release`;
    // both only while the graph is idle. Apart from the budget.
    void hold_after(std::size_t messages)
    {
        m_holding = true;
        m_hold_after = messages;
    }
    // The hold ends. Released, the source goes on, and true tells that it
    // had been parked by the hold; dropped (a run cancelled or failed), it
    // stays as it is.
    bool release()
    {
        drop_hold();
        return wake();
    }
    void drop_hold() { m_holding = false; }

    long budget() const { return m_budget; }
    long load() const { return m_load.load(); }

  private:
    bool budget_room()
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

    bool wake()
    {
        if (m_parked.load() && m_parked.exchange(false)) {
            m_activate();
            return true;
        }
        return false;
    }

    // The held nodes whose room came back with the load at `load`, or all
    // once the budget is lifted. A node resumed has left the list.
    void resume_held(long load)
    {
        HeldNode* resumed[8];
        std::size_t n = 0;
        {
            const std::lock_guard<std::mutex> guard(m_held_lock);
            for (auto at = m_held.begin(); at != m_held.end() && n < std::size(resumed);) {
                if (m_lifted.load() || load - (*at)->waiting() <= m_resume) {
                    resumed[n++] = *at;
                    at = m_held.erase(at);
                }
                else {
                    ++at;
                }
            }
            m_held_count = m_held.size();
        }
        for (std::size_t i = 0; i < n; ++i) {
            resumed[i]->resume();
        }
        if (n == std::size(resumed)) {
            resume_held(load);
        }
    }

    std::function<void()> m_activate;
    long m_budget{0};
    long m_resume{0};
    std::atomic<long> m_load{0};
    std::atomic<bool> m_parked{false};
    std::atomic<bool> m_lifted{false};
    // Read and counted down by the source's body alone.
    bool m_holding{false};
    std::size_t m_hold_after{0};
    // The nodes held, which discharges resume.
    std::mutex m_held_lock;
    std::vector<HeldNode*> m_held;
    std::atomic<std::size_t> m_held_count{0};
};

}  // namespace KorvaneTbb::detail

#endif
