// Test nodes of every host node category, all passing Items. Each computes a
// fixed rule of what it receives (the rules below), so that a model of a graph
// can say what every sink must see; each spins for a short time that varies
// from call to call, so that calls overlap differently from run to run; and
// each can be told to throw on its n-th call, to see how a fault leaves a run.
#ifndef KORVANETBB_TEST_ITEMNODES_H
#define KORVANETBB_TEST_ITEMNODES_H

#include "Support.h"

#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneIface/IQueuedoutNode.h"

#include <boost/any.hpp>
#include <boost/exception/exception.hpp>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace KorvaneTbb::test {

// A value on one lane. A lane is one ordered stream of values: however the
// streams of a graph merge and fork, each lane keeps its order end to end.
struct Item {
    std::uint64_t lane;
    std::uint64_t value;
};

inline bool operator==(const Item& a, const Item& b) { return a.lane == b.lane && a.value == b.value; }

inline std::string item_type() { return typeid(Item).name(); }

// A well-mixed 64-bit hash of two words (splitmix64's finaliser).
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t z = a * 0x9e3779b97f4a7c15ULL + b + 0x632be59bd9b4e019ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// What each node makes of its inputs; `id` tells the nodes apart. Every
// output goes on a lane of its own node and port, so streams that merge
// never share a lane.
namespace rules {

inline std::uint64_t lane(std::uint64_t in_lane, std::uint64_t id, std::uint64_t port)
{
    return mix(mix(in_lane, id), port);
}
inline Item source(std::uint64_t id, std::uint64_t n) { return {lane(0, id, 0), n}; }
inline Item function(std::uint64_t id, const Item& in) { return {lane(in.lane, id, 0), in.value * 31 + id}; }
// 0, 1 or 2 outputs per input.
inline std::vector<Item> queuedout(std::uint64_t id, const Item& in)
{
    std::vector<Item> out;
    for (std::uint64_t j = 0; j < (in.value + id) % 3; ++j) {
        out.push_back({lane(in.lane, id, 0), in.value * 4 + j});
    }
    return out;
}
inline Item gather(std::uint64_t id, const std::vector<Item>& in)
{
    std::uint64_t value = id;
    for (const auto& item : in) {
        value = mix(value, item.value);
    }
    return {lane(0, id, 0), value};
}
inline Item fanout(std::uint64_t id, const Item& in, std::uint64_t port)
{
    return {lane(in.lane, id, port), in.value + port};
}
// 0, 1 or 2 outputs on output port `out` per input on port `in`.
inline std::vector<Item> hydra(std::uint64_t id, const Item& item, std::uint64_t in, std::uint64_t out)
{
    std::vector<Item> items;
    for (std::uint64_t j = 0; j < (item.value + out) % 3; ++j) {
        items.push_back({lane(item.lane, id, in * 4 + out), item.value * 3 + j});
    }
    return items;
}

}  // namespace rules

// What a test node throws: its own message, and the value of the item it
// was working on, which is also the number of that item's message. It is a
// boost::exception too, so the engine can add what it knows; it counts the
// live ones, so a test can see that none is kept for ever.
struct NodeFault : std::runtime_error, boost::exception {
    NodeFault(const std::string& what, std::uint64_t item) : std::runtime_error(what), item(item) { ++count(); }
    NodeFault(const NodeFault& other) : std::runtime_error(other), boost::exception(other), item(other.item)
    {
        ++count();
    }
    ~NodeFault() override { --count(); }

    static int alive() { return count().load(); }

    std::uint64_t item;

  private:
    static std::atomic<int>& count()
    {
        static std::atomic<int> n{0};
        return n;
    }
};

struct NodeOptions {
    std::uint64_t id = 1;
    size_t inputs = 1;
    size_t outputs = 1;
    int max_spin_us = 0;  // each call spins 0 .. max_spin_us microseconds
    size_t throw_on = 0;  // throw on this call (1 is the first); 0 never
    int concurrency = 1;
    int parallel_calls = 1;
    bool ordered = false;  // queued-output only
    bool meet = false;     // the first call waits, 10 s at most, until a second one is inside
};

// What every test node shares: port lists of Items, an instance name
// ("item" and its id), a call count, the fault to inject, the spin and the
// overlap of its calls.
template <class IBase>
class ItemNode : public IBase, public Korvane::INamed, public Korvane::IParallelCalls {
  public:
    using Options = NodeOptions;

    explicit ItemNode(Options opt) : m_opt(opt) {}

    void set_name(const std::string&) override {}
    std::string get_name() const override { return "item" + std::to_string(m_opt.id); }

    std::vector<std::string> input_types() override { return std::vector<std::string>(m_opt.inputs, item_type()); }
    std::vector<std::string> output_types() override { return std::vector<std::string>(m_opt.outputs, item_type()); }
    int concurrency() override { return m_opt.concurrency; }
    int parallel_calls() override { return m_opt.parallel_calls; }

    size_t calls() const { return m_calls.load(); }
    Overlap overlap;

  protected:
    // Runs `body` as the node's k-th call, on the item of value `on`: throws
    // instead when k is the fault's.
    template <class Body>
    bool call(std::uint64_t on, Body&& body)
    {
        struct Inside {
            Overlap& o;
            explicit Inside(Overlap& o) : o(o) { o.enter(); }
            ~Inside() { o.leave(); }
        } inside(overlap);
        const size_t k = ++m_calls;
        if (k == m_opt.throw_on) {
            throw NodeFault("node " + std::to_string(m_opt.id) + " fault at call " + std::to_string(k), on);
        }
        if (k == 1 && m_opt.meet) {
            overlap.await_company(std::chrono::seconds(10));
        }
        if (m_opt.max_spin_us > 0) {
            busy_wait_us(static_cast<int>(mix(m_opt.id, k) % static_cast<std::uint64_t>(m_opt.max_spin_us + 1)));
        }
        return body();
    }

    const Options& options() const { return m_opt; }
    std::uint64_t id() const { return m_opt.id; }
    size_t inputs() const { return m_opt.inputs; }
    size_t outputs() const { return m_opt.outputs; }

  private:
    Options m_opt;
    std::atomic<size_t> m_calls{0};
};

// Emits `count` Items, values 0 .. count-1; the call after them ends the stream.
class ItemSource : public ItemNode<Korvane::ISourceNodeBase> {
  public:
    ItemSource(Options opt, std::uint64_t count)
      : ItemNode({opt.id, 0, 1, opt.max_spin_us, opt.throw_on}), m_count(count)
    {}
    bool produce(boost::any& out) override
    {
        return call(m_next, [&] {
            if (m_next == m_count) {
                return false;
            }
            out = rules::source(id(), m_next++);
            return true;
        });
    }

  private:
    std::uint64_t m_count;
    std::uint64_t m_next{0};
};

class ItemFunction : public ItemNode<Korvane::IFunctionNodeBase> {
  public:
    using ItemNode::ItemNode;
    bool process(const boost::any& in, boost::any& out) override
    {
        const auto& item = boost::any_cast<const Item&>(in);
        return call(item.value, [&] {
            out = rules::function(id(), item);
            return true;
        });
    }
};

class ItemQueuedout : public ItemNode<Korvane::IQueuedoutNodeBase>, public Korvane::IOrderedOutput {
  public:
    using ItemNode::ItemNode;
    bool ordered() override { return options().ordered; }
    bool process(const boost::any& in, queuedany& outq) override
    {
        const auto& item = boost::any_cast<const Item&>(in);
        return call(item.value, [&] {
            for (const auto& made : rules::queuedout(id(), item)) {
                outq.emplace_back(made);
            }
            return true;
        });
    }
};

// Join and fan-in nodes differ only in their interface.
template <class IBase>
class ItemGather : public ItemNode<IBase> {
  public:
    using ItemNode<IBase>::ItemNode;
    bool process(typename IBase::any_vector& in, boost::any& out) override
    {
        std::vector<Item> items;
        for (const auto& any : in) {
            items.push_back(boost::any_cast<const Item&>(any));
        }
        // The engine names a gathered call by its port-0 message.
        return this->call(items.front().value, [&] {
            out = rules::gather(this->id(), items);
            return true;
        });
    }
};
using ItemJoin = ItemGather<Korvane::IJoinNodeBase>;
using ItemFanin = ItemGather<Korvane::IFaninNodeBase>;

class ItemFanout : public ItemNode<Korvane::IFanoutNodeBase> {
  public:
    using ItemNode::ItemNode;
    bool process(const boost::any& in, any_vector& out) override
    {
        const auto& item = boost::any_cast<const Item&>(in);
        return call(item.value, [&] {
            for (size_t port = 0; port < outputs(); ++port) {
                out.emplace_back(rules::fanout(id(), item, port));
            }
            return true;
        });
    }
};

class ItemHydra : public ItemNode<Korvane::IHydraNodeBase> {
  public:
    using ItemNode::ItemNode;

    // The one item of this call, in the queue of the port it came in on.
    static const Item& arrived(const any_queue_vector& inqs)
    {
        for (const auto& queue : inqs) {
            if (!queue.empty()) {
                return boost::any_cast<const Item&>(queue.front());
            }
        }
        throw std::logic_error("a hydra call without an input");
    }

    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        return call(arrived(inqs).value, [&] {
            for (size_t in = 0; in < inqs.size(); ++in) {
                for (const auto& any : inqs[in]) {
                    const auto& item = boost::any_cast<const Item&>(any);
                    for (size_t out = 0; out < outqs.size(); ++out) {
                        for (const auto& made : rules::hydra(id(), item, in, out)) {
                            outqs[out].emplace_back(made);
                        }
                    }
                }
            }
            return true;
        });
    }
};

// Records every Item it receives, in order.
class ItemSink : public ItemNode<Korvane::ISinkNodeBase> {
  public:
    explicit ItemSink(Options opt) : ItemNode({opt.id, 1, 0, opt.max_spin_us, opt.throw_on}) {}
    bool consume(const boost::any& in) override
    {
        const auto& item = boost::any_cast<const Item&>(in);
        return call(item.value, [&] {
            seen.push_back(item);
            return true;
        });
    }
    std::vector<Item> seen;
};

}  // namespace KorvaneTbb::test

#endif
