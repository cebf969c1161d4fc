// SIGINT and SIGTERM sent to a real run of korvane-run in a child process.
// The test reads the child's output as it comes and signals only once the
// run is under way ("Gate: open"), so nothing depends on timing: no sleeps.
#include "RunKorvane.h"

#include <json/json.h>

#include <chrono>
#include <regex>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

using namespace RunnerTest;

namespace {

// korvane-run with `args`, as exec takes them; `all` holds the strings.
std::vector<char*> runner_argv(const std::vector<std::string>& args, std::vector<std::string>& all)
{
    all = {KORVANE_RUN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// korvane-run in a child process, its standard output and error on a pipe.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        m_out = fds[0];
        int in[2];
        if (pipe2(in, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        m_in = in[1];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<std::string> all;
        std::vector<char*> argv = runner_argv(args, all);
        if (posix_spawn(&m_pid, KORVANE_RUN, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << KORVANE_RUN;
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(in[0]);
    }

    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        ::close(m_out);
        ::close(m_in);
    }

    // Reads until the output holds `text`; false when it ended first.
    bool read_until(const std::string& text)
    {
        while (m_output.find(text) == std::string::npos) {
            if (!read_some()) {
                return false;
            }
        }
        return true;
    }

    void signal(int sig) { ::kill(m_pid, sig); }

    // One line on the child's standard input.
    void say(const std::string& line)
    {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Reads to the end and reaps the child; its exit status, or -1 when a
    // signal killed it.
    int wait()
    {
        while (read_some()) {
        }
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // wait(), for `limit` at most: a child still running then is killed,
    // and the result is -2.
    int wait_at_most(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{m_out, POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
            if (ready == 0) {
                ::kill(m_pid, SIGKILL);
                wait();
                return -2;
            }
            if (ready > 0 && !read_some()) {
                return wait();
            }
        }
    }

    pid_t pid() const { return m_pid; }

    const std::string& output() const { return m_output; }

  private:
    bool read_some()
    {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_out, buf, sizeof buf)) < 0 && errno == EINTR) {
        }
        if (n <= 0) {
            return false;
        }
        m_output.append(buf, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid{-1};
    int m_out{-1};
    int m_in{-1};
    std::string m_output;
};

Json::Value parse(const std::string& text)
{
    Json::Value value;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
    return value;
}

class Interrupt : public RunnerFiles, public ::testing::WithParamInterface<int> {
  protected:
    std::vector<std::string> args(const std::string& hold) const
    {
        return {"-p",
                "KorvaneExamples",
                "-p",
                "RunnerProbes",
                std::string(KORVANE_CONFIGS) + "/endless.json",
                "--set",
                "Gate:gate.hold=" + hold,
                "--summary-json",
                path("summary.json"),
                "--dot",
                path("graph.dot"),
                "--trace",
                path("trace.json"),
                "--set",
                "TbbDataFlowGraph.summary=2"};
    }
};

}  // namespace

TEST_P(Interrupt, StopsTheRunWritesWhatRanAndExitsWithTheSignal)
{
    const int sig = GetParam();
    Child child(args("false"));
    ASSERT_TRUE(child.read_until("Gate: open")) << child.output();
    // While it runs, its summary says that it began and has not ended:
    // never an earlier run's, never one without its job.
    const Json::Value running = parse(read("summary.json"));
    EXPECT_EQ(running["job"]["exit"].asString(), "unfinished");
    EXPECT_FALSE(running.isMember("nodes"));
    child.signal(sig);
    EXPECT_EQ(child.wait(), 128 + sig) << child.output();

    const Outcome out{0, child.output()};
    const auto said = out.lines_with("korvane-run: interrupted after ", false);
    ASSERT_EQ(said.size(), 1u) << out.output;
    EXPECT_TRUE(std::regex_match(said[0], std::regex("korvane-run: interrupted after [0-9]+\\.[0-9] s")));
    EXPECT_TRUE(out.error_lines().empty()) << out.output;
    // The summary ends with the run's line, marked; every report was written.
    const auto run_lines = out.lines_with("] run: wall=");
    ASSERT_EQ(run_lines.size(), 1u) << out.output;
    EXPECT_NE(run_lines[0].find("(interrupted)"), std::string::npos);

    const Json::Value summary = parse(read("summary.json"));
    EXPECT_TRUE(summary["run"]["interrupted"].asBool());
    EXPECT_FALSE(summary["run"]["failed"].asBool());
    // The job says so too, for the check of a job's shards.
    EXPECT_EQ(summary["job"]["exit"].asString(), "interrupted");
    EXPECT_EQ(summary["nodes"].size(), 4u);
    const Json::Value trace = parse(read("trace.json"));
    std::size_t gate_calls = 0;
    for (const auto& e : trace["traceEvents"]) {
        gate_calls += e["name"].asString() == "RunnerProbes::Gate:gate" ? 1 : 0;
    }
    EXPECT_GE(gate_calls, 1u);
    // A loaded machine may take long enough to stop for the trace to reach
    // its limit; then it holds the first calls only.
    const bool whole = trace["otherData"]["dropped_events"].asUInt64() == 0;
    for (const auto& node : summary["nodes"]) {
        if (node["class"].asString() == "RunnerProbes::Gate") {
            if (whole) {
                EXPECT_EQ(node["calls"].asUInt64(), gate_calls);
            }
            else {
                EXPECT_LT(gate_calls, node["calls"].asUInt64());
            }
        }
    }
    EXPECT_NE(read("graph.dot").find("(interrupted)"), std::string::npos);
}

// SIGHUP (a closed terminal, a batch system's hang-up) and the warnings that
// batch systems send before they end a job stop a run as SIGTERM does.
INSTANTIATE_TEST_SUITE_P(Runner, Interrupt,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGXCPU, SIGQUIT, SIGALRM),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

TEST_F(RunnerFiles, SecondSignalEndsTheRunAtOnce)
{
    // The gate's first call never ends, so the first signal's stop waits for ever.
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json", "--set",
                 "Gate:gate.hold=true", "--summary-json", path("summary.json")});
    ASSERT_TRUE(child.read_until("Gate: open")) << child.output();
    child.signal(SIGINT);
    ASSERT_TRUE(child.read_until("a second signal ends it at once")) << child.output();
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(), 130) << child.output();
    // Only the record that the job began: no run's figures, no earlier summary.
    const Json::Value summary = parse(read("summary.json"));
    EXPECT_EQ(summary["job"]["exit"].asString(), "unfinished");
    EXPECT_FALSE(summary.isMember("nodes"));
}

TEST_F(RunnerFiles, ProgressAskedForOffATerminalIsWholeLines)
{
    Child child(
        {"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json", "--progress"});
    ASSERT_TRUE(child.read_until(" into the sinks, ")) << child.output();
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(), 130) << child.output();
    const Outcome out{0, child.output()};
    const auto lines = out.lines_with("korvane-run: ", false);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(
        out.lines_with(" out of the sources, ")[0],
        std::regex("korvane-run: [0-9]+ s, [0-9]+ out of the sources, [0-9]+ into the sinks, [0-9]+/s")))
        << out.output;
    EXPECT_EQ(out.output.find('\r'), std::string::npos) << "a line rewritten in place, off a terminal";
}

// The second signal lands while the trace, the last report, is written: each
// report is then whole or absent, and no temporary file is left.
TEST_F(RunnerFiles, SecondSignalWhileReportsAreWrittenLeavesThemWholeOrAbsent)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, m_dir.c_str(), IN_CREATE), 0);
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json", "--set",
                 "CpuBurner:work.burn_us=0", "--progress", "--summary-json", path("summary.json"), "--dot",
                 path("graph.dot"), "--trace", path("trace.json")});
    // A second of calls makes a trace of megabytes, which takes a while to write.
    ASSERT_TRUE(child.read_until(" into the sinks, ")) << child.output();
    child.signal(SIGINT);
    bool writing = false;
    alignas(inotify_event) char buf[4096];
    while (!writing) {
        pollfd p{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 60000), 1) << "no report was written\n" << child.output();
        const ssize_t n = ::read(watch, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            writing = writing || (e->len > 0 && std::string(e->name).find("trace") != std::string::npos);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(), 130) << child.output();
    ::close(watch);

    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(name == "summary.json" || name == "graph.dot" || name == "trace.json") << name;
        const std::string text = read(name);
        if (name == "graph.dot") {
            EXPECT_EQ(text.substr(text.size() - 2), "}\n");
            continue;
        }
        Json::Value value;
        std::istringstream in(text);
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr))
            << name << " is cut short at " << text.size() << " bytes";
    }
}

// The run has ended and written its reports when the signal comes: the job
// goes on to its end, and its exit status says what its reports say.
TEST_F(RunnerFiles, SignalAfterTheRunEndedLeavesTheJobCompleted)
{
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/nodes.json",
                 std::string(KORVANE_CONFIGS) + "/flow.json", std::string(KORVANE_CONFIGS) + "/latch.json",
                 "--summary-json", path("summary.json")});
    ASSERT_TRUE(child.read_until("Latch: holding")) << child.output();
    child.signal(SIGINT);
    // Said when the signal comes, before the job goes on: what it does now.
    ASSERT_TRUE(child.read_until("a second signal ends it at once")) << child.output();
    EXPECT_TRUE(child.output().find("korvane-run: the signal came after the run ended: the job finishes as it is "
                                    "and starts no other run") != std::string::npos)
        << child.output();
    child.say("go on");
    EXPECT_EQ(child.wait(), 0) << child.output();
    EXPECT_FALSE(parse(read("summary.json"))["run"]["interrupted"].asBool());
    const Outcome out{0, child.output()};
    EXPECT_TRUE(out.has("korvane-run: the signal came when no run was in progress, so it stopped none")) << out.output;
    EXPECT_FALSE(out.has("interrupted after")) << out.output;
    EXPECT_FALSE(out.has("stopping the run")) << out.output;
}

// A sink's file is not left under its name after an interrupted run, which
// it would pass for.
TEST_F(RunnerFiles, InterruptedRunLeavesNoSinkFile)
{
    write("out.txt", "old\n");
    write("endless.json", R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 2000000000}},
      {"type": "TextSink", "name": "all", "data": {"path": ")" +
                              path("out.txt") + R"("}},
      {"type": "TbbFlow", "data": {"edges": [
        {"tail": {"node": "CountingSource:src"}, "head": {"node": "Gate:gate"}},
        {"tail": {"node": "Gate:gate"}, "head": {"node": "TextSink:all"}}]}}])");
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", path("endless.json")});
    ASSERT_TRUE(child.read_until("Gate: open")) << child.output();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(), 143) << child.output();
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(m_dir), fs::directory_iterator()),
              std::vector<fs::path>{m_dir / "endless.json"})
        << child.output();
}

namespace {

// Where a set-up waits for ever, with nothing but the signal to stop it.
enum class Wait {
    configure,         // a component's configure that never returns
    open_line_source,  // LineSource opens a FIFO that no one writes
    read_config,       // a configuration file is a FIFO held open, never written
};

struct SetUpCase {
    Wait wait;
    int sig;
};

class SetUpInterrupt : public RunnerFiles, public ::testing::WithParamInterface<SetUpCase> {
  protected:
    // A source and a sink that would run if the set-up went on, after
    // `first`; with `lines`, LineSource:in also feeds a LineSink.
    std::string job(const std::string& first, bool lines = false) const
    {
        const std::string line_sink =
            R"({"type": "LineSink", "name": "lines", "data": {"path": ")" + path("lines.txt") + R"("}},)";
        const std::string line_edge = R"({"tail": {"node": "LineSource:in"}, "head": {"node": "LineSink:lines"}},)";
        return "[" + first + R"(,
          {"type": "CountingSource", "name": "src", "data": {"count": 2000000000}},
          {"type": "TextSink", "name": "out", "data": {"path": ")" +
               path("out.txt") + R"("}},)" + (lines ? line_sink : "") + R"(
          {"type": "TbbFlow", "data": {"edges": [)" +
               (lines ? line_edge : "") + R"(
            {"tail": {"node": "CountingSource:src"}, "head": {"node": "TextSink:out"}}]}}])";
    }
};

}  // namespace

// Set-up stops where it is on one signal, however it waits, and no run
// starts after it: nothing is written but the summary's record that the job
// began, and the exit status is the signal's.
TEST_P(SetUpInterrupt, StopsWhereItWaitsAndStartsNoRun)
{
    const auto [wait, sig] = GetParam();
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args{"-p",           "KorvaneExamples", "-p",
                                  "RunnerProbes", "--summary-json",  path("summary.json")};
    if (wait == Wait::configure) {
        write("job.json", job(R"({"type": "Stall", "data": {"hold": true}})"));
        args.push_back(path("job.json"));
    }
    else if (wait == Wait::open_line_source) {
        write("job.json",
              job(R"({"type": "Stall"}, {"type": "LineSource", "name": "in", "data": {"path": ")" + fifo + R"("}})",
                  true));
        args.push_back(path("job.json"));
    }
    else {
        write("job.json", job(R"({"type": "Stall"})"));
        args.insert(args.end(), {path("job.json"), fifo});
    }
    Child child(args);
    int writer = -1;
    if (wait == Wait::read_config) {
        // Opened once the runner opens the FIFO to read it, which then waits
        // for bytes that never come.
        while ((writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            ASSERT_EQ(errno, ENXIO);
            ASSERT_EQ(::kill(child.pid(), 0), 0) << child.output();
        }
    }
    else {
        ASSERT_TRUE(child.read_until("Stall: configuring")) << child.output();
    }
    child.signal(sig);
    EXPECT_EQ(child.wait_at_most(std::chrono::seconds(20)), 128 + sig) << child.output();
    if (writer >= 0) {
        ::close(writer);
    }

    const Outcome out{0, child.output()};
    const auto said = out.lines_with("korvane-run: interrupted during set-up after ", false);
    ASSERT_EQ(said.size(), 1u) << out.output;
    EXPECT_TRUE(std::regex_match(said[0], std::regex(".* [0-9]+\\.[0-9] s: no run started"))) << said[0];
    EXPECT_TRUE(out.error_lines().empty()) << out.output;
    EXPECT_FALSE(out.has("warning")) << out.output;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fifo", "job.json", "summary.json"})) << out.output;
    // Only the record that the job began, its first act: never taken for one that completed.
    const Json::Value summary = parse(read("summary.json"));
    EXPECT_EQ(summary["job"]["exit"].asString(), "unfinished");
    EXPECT_FALSE(summary.isMember("nodes"));
}

INSTANTIATE_TEST_SUITE_P(Runner, SetUpInterrupt,
                         ::testing::Values(SetUpCase{Wait::configure, SIGINT}, SetUpCase{Wait::configure, SIGTERM},
                                           SetUpCase{Wait::open_line_source, SIGINT},
                                           SetUpCase{Wait::open_line_source, SIGTERM},
                                           SetUpCase{Wait::read_config, SIGINT}, SetUpCase{Wait::read_config, SIGTERM}),
                         [](const auto& info) {
                             const SetUpCase& c = info.param;
                             return std::string(c.wait == Wait::configure          ? "InAConfigureThatWaits"
                                                : c.wait == Wait::open_line_source ? "OpeningAFifo"
                                                                                   : "ReadingAFifoConfiguration") +
                                    (c.sig == SIGINT ? "SIGINT" : "SIGTERM");
                         });

namespace {

// korvane-run in `dir` with `sig` pending and blocked as a parent can leave
// it: its signal thread takes the signal the moment it starts, before the
// job's first act. The exit status, or -1; the output in `log`.
int run_with_signal_pending(int sig, const std::vector<std::string>& args, const std::string& log)
{
    std::vector<std::string> all;
    std::vector<char*> argv = runner_argv(args, all);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        ::kill(::getpid(), sig);
        ::execv(KORVANE_RUN, argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SignalBeforeFirstAct : public RunnerFiles, public ::testing::WithParamInterface<int> {};

}  // namespace

// A signal that comes before the job replaced an earlier run's summary with
// its start record still leaves that record: the earlier run's "completed"
// summary must not pass for this run's.
TEST_P(SignalBeforeFirstAct, LeavesNoEarlierCompletedSummary)
{
    const int sig = GetParam();
    write("job.json", R"([{"type": "CountingSource", "name": "src", "data": {"count": 1000}},
        {"type": "TextSink", "name": "out", "data": {"path": ")" +
                          path("out.txt") + R"("}},
        {"type": "TbbFlow", "data": {"edges": [
          {"tail": {"node": "CountingSource:src"}, "head": {"node": "TextSink:out"}}]}}])");
    const std::vector<std::string> args{"-p", "KorvaneExamples", "--summary-json", path("summary.json"),
                                        path("job.json")};
    Child earlier(args);
    ASSERT_EQ(earlier.wait(), 0) << earlier.output();
    ASSERT_EQ(parse(read("summary.json"))["job"]["exit"].asString(), "completed");

    EXPECT_EQ(run_with_signal_pending(sig, args, path("log")), 128 + sig) << read("log");
    EXPECT_NE(read("log").find("korvane-run: interrupted during set-up after "), std::string::npos) << read("log");
    EXPECT_EQ(parse(read("summary.json"))["job"]["exit"].asString(), "unfinished") << read("log");
}

INSTANTIATE_TEST_SUITE_P(Runner, SignalBeforeFirstAct,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGXCPU, SIGQUIT, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });
