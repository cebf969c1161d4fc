// The thread limit: at most N bodies at once in every run of a long-lived
// process, and at most N busy cores in a fresh one.
#include "Support.h"
#include "TestDir.h"
#include "KorvaneTbb/DataFlowGraph.h"

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

extern char** environ;

namespace {

Korvane::Configuration limit(int max_threads)
{
    Korvane::Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    return cfg;
}

// Independent chains source -> function -> sink whose function bodies spin
// long enough to overlap whenever two threads run them.
class Chains {
  public:
    static constexpr int kChains = 8;
    static constexpr int kItems = 5;

    void connect(DataFlowGraph& dfg)
    {
        for (int chain = 0; chain < kChains; ++chain) {
            auto fn = std::make_shared<ApplyFunction>([this](int in, int& out) {
                m_overlap.enter();
                busy_wait_us(50);
                m_overlap.leave();
                out = in;
                return true;
            });
            m_sinks.push_back(std::make_shared<RecordingSink>());
            dfg.connect(std::make_shared<CountingSource>(kItems), fn, 0, 0);
            dfg.connect(fn, m_sinks.back(), 0, 0);
        }
    }

    int most_at_once() const { return m_overlap.most(); }

    bool all_delivered() const
    {
        for (const auto& sink : m_sinks) {
            if (sink->seen != std::vector<int>{0, 1, 2, 3, 4}) {
                return false;
            }
        }
        return true;
    }

  private:
    Overlap m_overlap;
    std::vector<std::shared_ptr<RecordingSink>> m_sinks;
};

enum class Before { UnlimitedGraphs, UnlimitedRunOfTheSameGraph };

struct LimitCase {
    int threads;
    Before before;
};

std::string case_name(const LimitCase& c)
{
    return "Threads" + std::to_string(c.threads) +
           (c.before == Before::UnlimitedGraphs ? "AfterUnlimitedGraphs" : "OnlyOnALaterRun");
}

void PrintTo(const LimitCase& c, std::ostream* os) { *os << case_name(c); }

class LimitedRuns : public ::testing::TestWithParam<LimitCase> {};

// Workers that an unlimited run leaves spinning must not take the tasks of
// the limited run that follows: the limit holds from a run's first body on.
TEST_P(LimitedRuns, NeverRunMoreBodiesAtOnceThanTheLimit)
{
    // Named one by one: clang before 16 cannot capture a structured binding.
    const int threads = GetParam().threads;
    const Before before = GetParam().before;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        Chains limited;
        const auto one_round = [&] {
            DataFlowGraph dfg;
            if (before == Before::UnlimitedGraphs) {
                DataFlowGraph unlimited;
                Chains warm;
                warm.connect(unlimited);
                unlimited.run();
            }
            else {
                Chains first;
                first.connect(dfg);
                dfg.run();
            }
            limited.connect(dfg);
            dfg.configure(limit(threads));
            dfg.run();
        };
        if (before == Before::UnlimitedGraphs) {
            one_round();
        }
        else {
            // On a thread with no arena of its own yet, as a host's worker
            // thread would be.
            std::thread(one_round).join();
        }
        ASSERT_LE(limited.most_at_once(), threads) << "round " << round;
        ASSERT_TRUE(limited.all_delivered()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitedRuns,
                         ::testing::Values(LimitCase{1, Before::UnlimitedGraphs}, LimitCase{2, Before::UnlimitedGraphs},
                                           LimitCase{1, Before::UnlimitedRunOfTheSameGraph},
                                           LimitCase{2, Before::UnlimitedRunOfTheSameGraph}),
                         [](const auto& info) { return case_name(info.param); });

// With no limit of its own, the engine stays as narrow as the host's arena
// it runs in: made outside that arena, and run inside it, once or twice.
TEST(HostArena, BoundsAnUnlimitedRun)
{
    for (const int width : {1, 2}) {
        DataFlowGraph dfg;
        dfg.configure(limit(0));
        Chains first;
        first.connect(dfg);
        tbb::task_arena host(width);
        host.execute([&] { dfg.run(); });
        EXPECT_LE(first.most_at_once(), width);
        EXPECT_TRUE(first.all_delivered());
        Chains second;
        second.connect(dfg);
        host.execute([&] { dfg.run(); });
        EXPECT_LE(second.most_at_once(), width);
        EXPECT_TRUE(second.all_delivered());
    }
}

class NegativeLimit : public ::testing::TestWithParam<int> {};

// A stored configuration may hold -1 for "no limit": every negative count
// runs as 0 does, also after a positive one, and installs no oneTBB limit
// (which a count widened to 2^64 - 1 would make oneTBB abort on).
TEST_P(NegativeLimit, RunsWithoutALimit)
{
    using gc = tbb::global_control;
    const std::size_t outside = gc::active_value(gc::max_allowed_parallelism);
    std::vector<std::size_t> inside;
    auto fn = std::make_shared<ApplyFunction>([&inside](int in, int& out) {
        inside.push_back(gc::active_value(gc::max_allowed_parallelism));
        out = in;
        return true;
    });
    DataFlowGraph dfg;
    dfg.configure(limit(1));
    dfg.configure(limit(GetParam()));
    dfg.connect(std::make_shared<CountingSource>(3), fn, 0, 0);
    dfg.connect(fn, std::make_shared<RecordingSink>(), 0, 0);
    dfg.run();
    EXPECT_EQ(inside, std::vector<std::size_t>(3, outside));
    EXPECT_EQ(dfg.default_configuration()["max_threads"].asInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, NegativeLimit, ::testing::Values(-1, -2, -2147483647 - 1), [](const auto& info) {
    return "Minus" + std::to_string(-static_cast<long long>(info.param));
});

// Process CPU time (user and system, every thread) and wall time of `work`.
struct Busy {
    double cpu_s;
    double wall_s;
};

template <class Work>
Busy busy_during(Work&& work)
{
    const auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const double cpu_before = cpu();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {cpu() - cpu_before, wall};
}

// A limit of 1 holds a large graph to one core in every run, its set-up
// before the sources start included: the first run, and a second one that
// hands the results parked at the chain's end to a sink connected since.
// Other work on the machine only lowers CPU over wall; the constant covers
// the clock's granularity on a short run.
TEST(LargeGraph, OneThreadKeepsOneCoreBusy)
{
    constexpr int kNodes = 20000;
    constexpr int kItems = 20;
    DataFlowGraph dfg;
    dfg.configure(limit(1));
    INode::pointer tail = std::make_shared<CountingSource>(kItems);
    for (int n = 0; n < kNodes; ++n) {
        auto fn = std::make_shared<ApplyFunction>();
        ASSERT_TRUE(dfg.connect(tail, fn, 0, 0));
        tail = fn;
    }
    const auto check = [](const char* which, const Busy& busy) {
        EXPECT_LE(busy.cpu_s, 1.3 * busy.wall_s + 0.005)
            << which << " run: cpu " << busy.cpu_s << " s over " << busy.wall_s << " s of wall time";
    };
    check("first", busy_during([&] { dfg.run(); }));

    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(tail, sink, 0, 0));
    check("second", busy_during([&] { dfg.run(); }));
    std::vector<int> all(kItems);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sink->seen, all);
}

// A korvane-run configuration of `chains` chains CountingSource -> CpuBurner
// -> OrderedSink, each burning `items` x `burn_us` of CPU time.
std::string burner_chains(int max_threads, int chains, int items, int burn_us)
{
    std::ostringstream nodes, edges;
    for (int c = 0; c < chains; ++c) {
        const std::string n = std::to_string(c);
        nodes << R"({"type": "CountingSource", "name": "s)" << n << R"(", "data": {"count": )" << items << "}},\n"
              << R"({"type": "CpuBurner", "name": "w)" << n << R"(", "data": {"burn_us": )" << burn_us << "}},\n"
              << R"({"type": "OrderedSink", "name": "o)" << n << R"(", "data": {"expect": )" << items << "}},\n";
        edges << (c ? ",\n" : "") << R"({"tail": {"node": "CountingSource:s)" << n
              << R"("}, "head": {"node": "CpuBurner:w)" << n << R"("}},)" << '\n'
              << R"({"tail": {"node": "CpuBurner:w)" << n << R"("}, "head": {"node": "OrderedSink:o)" << n << R"("}})";
    }
    return R"([{"type": "TbbDataFlowGraph", "data": {"max_threads": )" + std::to_string(max_threads) + "}},\n" +
           nodes.str() + R"({"type": "TbbFlow", "data": {"edges": [)" + "\n" + edges.str() + "]}}]\n";
}

struct ChildRun {
    int status;  // as wait4 reports it
    double wall_s;
    double cpu_s;  // user and system time of the child and its children
    std::string output;
};

// Runs `args` in a fresh process (under `timeout`, so that nothing hangs),
// its output in `log`.
ChildRun run_child(std::vector<std::string> args, const std::string& log)
{
    const std::string program = args.front();
    args.insert(args.begin(), {"timeout", "-k", "5", "120"});
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ChildRun run{-1, 0, 0, ""};
    rusage usage{};
    if (err != 0 || ::wait4(pid, &run.status, 0, &usage) != pid) {
        run.output = "could not run " + program;
        return run;
    }
    run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    run.cpu_s = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

class FreshProcess : public ::testing::TestWithParam<int> {};

// A limit of N keeps at most N cores busy: no worker spins beside the
// threads that run the graph. The process's start and exit run on one
// thread; the constant covers the runtime's own short-lived threads.
TEST_P(FreshProcess, UsesAtMostTheLimitsCores)
{
    const int threads = GetParam();
    const std::string base = (Korvane::test::test_dir() / "threadlimit").string();
    std::ofstream(base + ".json") << burner_chains(threads, 4, 100, 1000);

    const ChildRun run = run_child({KORVANE_RUN, "-L", "warn", "-p", "KorvaneExamples", base + ".json"}, base + ".log");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_LE(run.cpu_s, threads * run.wall_s + 0.1)
        << "cpu " << run.cpu_s << " s over " << run.wall_s << " s of wall time\n"
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Limits, FreshProcess, ::testing::Values(1, 2), ::testing::PrintToStringParamName());

}  // namespace
