// Running out of memory during a run ends the run with std::bad_alloc, and
// never leaves it spinning. Each case runs in a child process whose address
// space is capped a little above what it uses when the run starts; an alarm
// ends a child that spins, which the case reports as a failure.
//
// A stream that piles up without a budget is not among them: oneTBB's queues
// then grow by allocations that throw where the flow graph cannot recover.
#include "Support.h"
#include "KorvaneTbb/detail/AllocationGuard.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::Configuration;

namespace {

using Payload = std::vector<char>;

constexpr int caught_bad_alloc = 7;
constexpr int run_returned = 8;
constexpr int seconds_to_spin = 60;

// Payloads of 64 KiB, far more than fit. Large ones, so that the few
// allocations near the cap, which are slow there, are soon over.
class BlockSource : public Korvane::ISourceNode<Payload> {
  public:
    bool operator()(Payload& out) override
    {
        out.assign(std::size_t(64) << 10, 'x');
        return true;
    }
};

// Keeps every payload it sees: memory grows in the host node.
class Hoarder : public Korvane::IFunctionNode<Payload, int> {
  public:
    bool operator()(const Payload& in, int& out) override
    {
        m_kept.push_back(in);
        out = static_cast<int>(m_kept.size());
        return true;
    }

  private:
    std::vector<Payload> m_kept;
};

// The last block allocated, kept so that the compiler cannot drop the
// allocations.
void* volatile kept = nullptr;

// Asks for more than any machine has, once.
class Greedy : public Korvane::IFunctionNode<Payload, int> {
  public:
    bool operator()(const Payload&, int& out) override
    {
        std::vector<char> huge(std::size_t(1) << 46);
        kept = huge.data();
        out = huge[0];
        return true;
    }
};

class Drain : public Korvane::ISinkNode<int> {
  public:
    bool operator()(const int&) override { return true; }
};

std::size_t address_space_in_use()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

Configuration with_budget(int max_in_flight)
{
    Configuration cfg;
    cfg["max_in_flight"] = max_in_flight;
    cfg["summary"] = 0;
    return cfg;
}

struct Case {
    const char* name;
    int max_in_flight;
    // Connects the graph; the sources never end.
    std::function<void(DataFlowGraph&)> build;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs in the child: starts the worker threads, caps the address space and
// runs the case; exits with caught_bad_alloc or run_returned.
[[noreturn]] void run_capped(const Case& c)
{
    alarm(seconds_to_spin);
    // Every worker starts now, with its stack and its allocator's arena, not
    // under the cap: oneTBB cannot pass on a failure while a worker starts.
    tbb::parallel_for(0, 4 * tbb::this_task_arena::max_concurrency(), [](int) {
        const std::vector<char> scratch(4096);
        busy_wait_us(500 + scratch[0]);
    });
    const rlim_t cap = address_space_in_use() + (std::size_t(64) << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    DataFlowGraph dfg;
    dfg.configure(with_budget(c.max_in_flight));
    c.build(dfg);
    try {
        dfg.run();
    }
    catch (const std::bad_alloc&) {
        std::_Exit(caught_bad_alloc);
    }
    std::_Exit(run_returned);
}

// Each case in a fresh process of its own, which starts no thread before it.
template <class Param>
class InChild : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space cap";
#endif
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
};

class OutOfMemory : public InChild<Case> {};

TEST_P(OutOfMemory, RunEndsWithBadAlloc)
{
    EXPECT_EXIT(run_capped(GetParam()), ::testing::ExitedWithCode(caught_bad_alloc), "");
}

const Case cases[] = {
    {"HostNodeHoardsUnderABudget", 64,
     [](DataFlowGraph& dfg) {
         auto hoarder = std::make_shared<Hoarder>();
         ASSERT_TRUE(dfg.connect(std::make_shared<BlockSource>(), hoarder, 0, 0));
         ASSERT_TRUE(dfg.connect(hoarder, std::make_shared<Drain>(), 0, 0));
     }},
    {"HostNodeAsksTooMuch", 64,
     [](DataFlowGraph& dfg) {
         auto greedy = std::make_shared<Greedy>();
         ASSERT_TRUE(dfg.connect(std::make_shared<BlockSource>(), greedy, 0, 0));
         ASSERT_TRUE(dfg.connect(greedy, std::make_shared<Drain>(), 0, 0));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Where an allocation fails decides what the guard does with it. Memory is
// filled to the last byte under a cap, then one small allocation is made.
struct Where {
    const char* name;
    bool in_arena;  // on a thread that runs oneTBB work, else on one that never did
    // Makes the allocation; returns how it went.
    std::function<int()> allocate;
    int outcome;
};

void PrintTo(const Where& w, std::ostream* os) { *os << w.name; }

constexpr int threw = 7;
constexpr int got_memory_then_check_threw = 9;
constexpr int got_memory_and_check_passed = 10;

int small_allocation()
{
    try {
        kept = new char[256];
    }
    catch (const std::bad_alloc&) {
        return threw;
    }
    try {
        AllocationGuard::check();
    }
    catch (const std::bad_alloc&) {
        return got_memory_then_check_threw;
    }
    return got_memory_and_check_passed;
}

[[noreturn]] void fill_and_allocate(const Where& where)
{
    alarm(seconds_to_spin);
    tbb::task_arena arena;
    arena.initialize();
    // The other thread starts before the cap, for its stack.
    std::promise<void> filled;
    std::future<void> ready = filled.get_future();
    int outcome = 0;
    std::thread other([&] {
        ready.wait();
        if (!where.in_arena) {
            outcome = where.allocate();
        }
    });
    const rlim_t cap = address_space_in_use() + (std::size_t(64) << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    const AllocationGuard guard;
    // Filled with malloc, which no new-handler serves, and never freed; the
    // last sizes take what the allocator keeps for requests of their size.
    for (std::size_t size :
         {std::size_t(1) << 20, std::size_t(1) << 14, std::size_t(1) << 10, std::size_t(256), std::size_t(16)}) {
        while (void* block = std::malloc(size)) {
            kept = block;
        }
    }
    if (where.in_arena) {
        outcome = arena.execute(where.allocate);
    }
    filled.set_value();
    other.join();
    std::_Exit(outcome);
}

class AllocationFailure : public InChild<Where> {};

TEST_P(AllocationFailure, ThrowsWhereItCanAndElseServesItFromTheReserve)
{
    EXPECT_EXIT(fill_and_allocate(GetParam()), ::testing::ExitedWithCode(GetParam().outcome), "");
}

const Where places[] = {
    // Inside oneTBB, where a throw would strand the flow graph: the reserve
    // serves the allocation and the run is marked failed.
    {"InTheFlowGraph", true, small_allocation, got_memory_then_check_threw},
    {"InAHostCall", true,
     [] {
         const HostCall host;
         return small_allocation();
     },
     threw},
    {"OnAThreadOneTBBNeverRan", false, small_allocation, threw},
};

INSTANTIATE_TEST_SUITE_P(Places, AllocationFailure, ::testing::ValuesIn(places),
                         [](const ::testing::TestParamInfo<Where>& info) { return std::string(info.param.name); });

}  // namespace
