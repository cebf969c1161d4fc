// What a wrapper counts for the engine as messages go: what each of its
// ports took and made (the ledger), and what arrived at it and waited (the
// watch), whichever number of ports and edges it has.
#include "KorvaneTbb/NodeWrapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

using namespace KorvaneTbb;
using KorvaneTbb::detail::CallWatch;
using KorvaneTbb::detail::Ledger;
using KorvaneTbb::detail::ThreadCount;

namespace {

struct PortsCase {
    const char* name;
    std::size_t inputs;
    std::size_t outputs;
};

class LedgerPorts : public ::testing::TestWithParam<PortsCase> {};

}  // namespace

// Every port keeps its own count, the first and the last alike; a port the
// wrapper does not have reads 0.
TEST_P(LedgerPorts, EachPortCountsItsOwnCalls)
{
    const PortsCase c = GetParam();
    Ledger ledger;
    ledger.set_inputs(c.inputs);
    ledger.set_outputs(c.outputs);
    std::size_t made[Ledger::max_ports];
    for (std::size_t j = 0; j < c.outputs; ++j) {
        made[j] = j + 2;
    }
    // Port i takes i + 1 messages, one call each; each call makes made[j]
    // on output j.
    std::size_t calls = 0;
    for (std::size_t i = 0; i < c.inputs; ++i) {
        for (std::size_t k = 0; k <= i; ++k, ++calls) {
            ledger.settle(i, made, c.outputs);
        }
    }
    // One call that takes from every input and one that takes from none.
    ledger.settle(Ledger::every_input, made, c.outputs);
    ledger.settle(Ledger::no_input, made, c.outputs);
    calls += 2;

    for (std::size_t i = 0; i < c.inputs; ++i) {
        EXPECT_EQ(ledger.taken(i), i + 2) << "input " << i;
    }
    for (std::size_t j = 0; j < c.outputs; ++j) {
        EXPECT_EQ(ledger.made(j), calls * (j + 2)) << "output " << j;
    }
    EXPECT_EQ(ledger.taken(c.inputs), 0u);
    EXPECT_EQ(ledger.made(c.outputs), 0u);
    EXPECT_EQ(ledger.taken(Ledger::max_ports), 0u);
}

INSTANTIATE_TEST_SUITE_P(Wrappers, LedgerPorts,
                         ::testing::Values(PortsCase{"Source", 0, 1}, PortsCase{"Sink", 1, 0},
                                           PortsCase{"Function", 1, 1}, PortsCase{"Join", 3, 1},
                                           PortsCase{"Fanout", 1, 10}, PortsCase{"Hydra", 3, 3},
                                           PortsCase{"Widest", 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct TailsCase {
    const char* name;
    unsigned tails;
};

class WatchTails : public ::testing::TestWithParam<TailsCase> {};

}  // namespace

// Each edge's tap delivers from its own thread, all at once: no arrival is
// lost, and none is counted twice, whether one edge ends at the node or
// several do.
TEST_P(WatchTails, EveryArrivalIsCountedOnce)
{
    const unsigned tails = GetParam().tails;
    constexpr std::int64_t per_tail = 200000;
    ThreadCount threads;
    CallWatch watch;
    watch.start(1, threads, 0);
    for (unsigned t = 0; t < tails; ++t) {
        watch.add_tail();
    }
    std::vector<std::thread> taps;
    for (unsigned t = 0; t < tails; ++t) {
        taps.emplace_back([&watch] {
            for (std::int64_t k = 0; k < per_tail; ++k) {
                watch.arrived();
                if (k % 3 == 0) {
                    watch.refused();
                }
            }
        });
    }
    for (auto& tap : taps) {
        tap.join();
    }
    const std::int64_t refused = (per_tail + 2) / 3;
    const std::int64_t kept = static_cast<std::int64_t>(tails) * (per_tail - refused);
    EXPECT_EQ(watch.waiting(), kept);
    EXPECT_GE(watch.queue_high(), kept);

    // The calls take them all.
    const auto call = [] { return true; };
    for (std::int64_t k = 0; k < kept; ++k) {
        watch.watched<NodeInfo::clock_t, false>(0, call);
    }
    EXPECT_EQ(watch.waiting(), 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, WatchTails,
                         ::testing::Values(TailsCase{"One", 1}, TailsCase{"Two", 2}, TailsCase{"Four", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// One edge: the most that waited is what arrived less what the calls took,
// at its highest.
TEST(WatchHigh, IsTheMostThatWaitedAtOnce)
{
    ThreadCount threads;
    CallWatch watch;
    watch.start(1, threads, 0);
    watch.add_tail();
    const auto call = [] { return true; };
    // Waiting goes 1 2 3 2 1 2 3 4 3 2 1 0.
    for (int k = 0; k < 3; ++k) {
        watch.arrived();
    }
    for (int k = 0; k < 2; ++k) {
        watch.watched<NodeInfo::clock_t, false>(0, call);
    }
    for (int k = 0; k < 3; ++k) {
        watch.arrived();
    }
    for (int k = 0; k < 4; ++k) {
        watch.watched<NodeInfo::clock_t, false>(0, call);
    }
    EXPECT_EQ(watch.queue_high(), 4);
    EXPECT_EQ(watch.waiting(), 0);
}
