// SIGINT and SIGTERM sent to a real run of korvane-run in a child process.
// The test reads the child's output as it comes and signals only once the
// run is under way ("Gate: open"), so nothing depends on timing: no sleeps.
#include "RunKorvane.h"

#include <json/json.h>

#include <regex>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

using namespace RunnerTest;

namespace {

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
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<std::string> all{KORVANE_RUN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, KORVANE_RUN, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << KORVANE_RUN;
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }

    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        ::close(m_out);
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
        return {"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json",
                "--set", "Gate:gate.hold=" + hold, "--summary-json", path("summary.json"), "--dot", path("graph.dot"),
                "--trace", path("trace.json"), "--set", "TbbDataFlowGraph.summary=2"};
    }
};

}  // namespace

TEST_P(Interrupt, StopsTheRunWritesWhatRanAndExitsWithTheSignal)
{
    const int sig = GetParam();
    Child child(args("false"));
    ASSERT_TRUE(child.read_until("Gate: open")) << child.output();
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
    for (const auto& node : summary["nodes"]) {
        if (node["class"].asString() == "RunnerProbes::Gate") {
            EXPECT_EQ(node["calls"].asUInt64(), gate_calls);
        }
    }
    EXPECT_NE(read("graph.dot").find("(interrupted)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runner, Interrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

TEST_F(RunnerFiles, SecondSignalEndsTheRunAtOnce)
{
    // The gate's first call never ends, so the first signal's stop waits for ever.
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json",
                 "--set", "Gate:gate.hold=true", "--summary-json", path("summary.json")});
    ASSERT_TRUE(child.read_until("Gate: open")) << child.output();
    child.signal(SIGINT);
    ASSERT_TRUE(child.read_until("a second signal ends it at once")) << child.output();
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(), 130) << child.output();
    EXPECT_FALSE(fs::exists(path("summary.json")));
}

TEST_F(RunnerFiles, ProgressAskedForOffATerminalIsWholeLines)
{
    Child child({"-p", "KorvaneExamples", "-p", "RunnerProbes", std::string(KORVANE_CONFIGS) + "/endless.json",
                 "--progress"});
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
