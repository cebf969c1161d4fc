// A node that crashes inside its call: korvane-run writes one line naming
// the node, the message and the signal, and ends by that same signal, as a
// batch system or a shell must see it. The runner runs in a child of the
// test's own, without a core file, so that its status is waitpid's own and
// not a shell's rendering of it.
#include "RunKorvane.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

using namespace RunnerTest;

namespace {

struct Death {
    int status;  // as waitpid gives it
    Outcome seen;
};

// korvane-run `args` in the configs directory.
Death run_to_the_end(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(KORVANE_CONFIGS) != 0) {
            _exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(KORVANE_RUN)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(KORVANE_RUN, argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        output.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output}};
}

struct Crash {
    const char* name;
    const char* crashes;  // the probe's way to crash
    int signal;
    const char* what;
    // In a fused chain the node runs on its source's stack, called by the
    // node before it, not by the flow graph.
    bool fused;
};

class NodeCrash : public RunnerFiles, public ::testing::WithParamInterface<Crash> {};

TEST_P(NodeCrash, NamesNodeAndMessageAndEndsByItsSignal)
{
    const Crash& c = GetParam();
    write("crash.json", std::string(R"([{"type": "FaultyFunction", "name": "culprit", "data": {"crashes": ")") +
                            c.crashes + R"("}}])");
    const Death d = run_to_the_end({"-p", "KorvaneExamples", "-p", "KorvaneFaultyNodes", "--set",
                                    std::string("TbbDataFlowGraph.fuse=") + (c.fused ? "true" : "false"),
                                    path("crash.json"), "node-throws.json"});
    ASSERT_TRUE(WIFSIGNALED(d.status)) << "status " << d.status << "\n" << d.seen.output;
    EXPECT_EQ(WTERMSIG(d.status), c.signal) << d.seen.output;
    const auto lines = d.seen.lines_with("crashed");
    ASSERT_EQ(lines.size(), 1u) << d.seen.output;
    EXPECT_EQ(lines.front(), std::string("korvane-run: FaultyFunction:culprit crashed on message 2: ") + c.what)
        << d.seen.output;
}

// The crash line is all the handler writes: a shard that crashed leaves no
// summary that says it completed, so --merge names it among those to rerun.
TEST_F(RunnerFiles, ACrashedShardIsNamedByMerge)
{
    write("crash.json", R"([{"type": "FaultyFunction", "name": "culprit", "data": {"crashes": "null"}}])");
    // Shard 1 of 2 holds the value 2, on which the node crashes; shard 0 does not.
    for (const char* shard : {"0/2", "1/2"}) {
        const Death d =
            run_to_the_end({"-p", "KorvaneExamples", "-p", "KorvaneFaultyNodes", "--shard", shard, "--summary-json",
                            path("s.{shard}.json"), path("crash.json"), "node-throws.json"});
        EXPECT_EQ(WIFSIGNALED(d.status), shard[0] == '1') << shard << ": status " << d.status << "\n" << d.seen.output;
    }
    const Outcome merged = run("--merge '" + m_dir.string() + "'");
    EXPECT_NE(merged.status, 0) << merged.output;
    EXPECT_TRUE(merged.has("shard 1/2")) << merged.output;
    EXPECT_FALSE(merged.has("shard 0/2")) << merged.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, NodeCrash,
    ::testing::Values(Crash{"EmptySharedPtr", "null", SIGSEGV, "SIGSEGV (segmentation fault)", false},
                      Crash{"EmptySharedPtrFused", "null", SIGSEGV, "SIGSEGV (segmentation fault)", true},
                      Crash{"Abort", "abort", SIGABRT, "SIGABRT (aborted)", false},
                      Crash{"StackOverflow", "overflow", SIGSEGV, "SIGSEGV (segmentation fault)", false},
                      Crash{"StackOverflowFused", "overflow", SIGSEGV, "SIGSEGV (segmentation fault)", true},
                      Crash{"IllegalInstruction", "trap", SIGILL, "SIGILL (illegal instruction)", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
