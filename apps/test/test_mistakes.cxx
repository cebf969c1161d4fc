// The slips a user makes in a configuration, and the one line each gets: a
// misspelt key, instance or type, a report file that cannot be written.
#include "RunKorvane.h"

#include <unistd.h>

using namespace RunnerTest;

namespace {

struct Slip {
    const char* label;
    std::string args;
    int status;
    std::string line;  // the warning or error, from where it names the entry
};

void PrintTo(const Slip& s, std::ostream* os) { *os << s.label; }

class Slips : public ::testing::TestWithParam<Slip> {};

}  // namespace

// Exit 0: the line is a warning, said once. Otherwise it is the error line,
// the last one, and the only "korvane-run: error:".
TEST_P(Slips, GetOneLineNamingTheComponent)
{
    const Slip& s = GetParam();
    const Outcome r = run(s.args);
    EXPECT_EQ(r.status, s.status) << r.output;
    const auto said = r.lines_with(s.line);
    ASSERT_EQ(said.size(), 1u) << r.output;
    if (s.status == 0) {
        EXPECT_NE(said.front().find("[warning] "), std::string::npos) << said.front();
        EXPECT_TRUE(r.error_lines().empty()) << r.output;
    }
    else {
        EXPECT_EQ(r.error_lines(), std::vector<std::string>{said.front()}) << r.output;
        EXPECT_EQ(r.lines().back(), said.front()) << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Slips,
    ::testing::Values(
        Slip{"NodeKeyWarns", ex + "unknown-node-key.json flow.json", 0,
             "unknown-node-key.json: entry 0 (CountingSource:src): unknown key \"cont\" (nearest valid key: "
             "\"count\"); ignored"},
        Slip{"NodeKeyStrict", "--strict " + ex + "unknown-node-key.json flow.json", 1,
             "korvane-run: error: unknown-node-key.json: entry 0 (CountingSource:src): unknown key \"cont\" "
             "(nearest valid key: \"count\")"},
        Slip{"EngineKey", ex + "nodes.json unknown-engine-key.json flow-only.json", 1,
             "korvane-run: error: unknown-engine-key.json: entry 0 (TbbDataFlowGraph): unknown key \"sumary\" "
             "(nearest valid key: \"summary\")"},
        Slip{"EngineKeyFromTheCommandLine", ex + "nodes.json flow.json --set TbbDataFlowGraph.max_thread=1", 1,
             "korvane-run: error: flow.json: entry 0 (TbbDataFlowGraph), with --set TbbDataFlowGraph.max_thread=1: "
             "unknown key \"max_thread\" (nearest valid key: \"max_threads\")"},
        Slip{"FlowKey", ex + "unknown-flow-key.json", 1,
             "korvane-run: error: unknown-flow-key.json: entry 0 (TbbFlow): unknown key \"edge\" (nearest valid key: "
             "\"edges\")"},
        Slip{"KeyOfAComponentWithoutConfiguration",
             ex + "-p RunnerProbes nodes.json flow.json --set Plain:p.depth=1", 0,
             "command line (Plain:p), with --set Plain:p.depth=1: unknown key \"depth\" (Plain takes no "
             "configuration); ignored"}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Names, Slips,
    ::testing::Values(
        Slip{"UnconfiguredInstance", ex + "misspelt-instance.json", 0,
             "misspelt-instance.json: entry 3 (TbbFlow): the edges name CpuBurner:heavey, which no entry "
             "configures, so it runs with its defaults (configured CpuBurner instances: \"heavy\", \"light\")"},
        Slip{"UnusedInstance", ex + "--set CpuBurner:wrk.burn_us=3 " + examples + "/pipeline.json", 0,
             "CpuBurner:wrk is configured, but no edge names it, so it does not run"},
        Slip{"EdgeType", ex + "misspelt-type.json", 1,
             "korvane-run: error: misspelt-type.json: entry 0 (TbbFlow): unknown type \"OrderdSink\" (plugins loaded: "
             "KorvaneTbb, KorvaneExamples; nearest registered node type: OrderedSink)"},
        Slip{"ForgottenPlugin", "nodes.json flow.json", 1,
             "/libKorvaneExamples.so registers it: load it with -p KorvaneExamples)"},
        Slip{"ApplicationType", ex + "-a TbbFlw flow.json", 1,
             "korvane-run: error: running TbbFlw: unknown type \"TbbFlw\" (plugins loaded: KorvaneTbb, "
             "KorvaneExamples; nearest registered application type: TbbFlow)"},
        Slip{"DescribedType", ex + "--describe CountngSource", 1,
             "korvane-run: error: unknown type \"CountngSource\" (plugins loaded: KorvaneTbb, KorvaneExamples; "
             "nearest registered type: CountingSource)"}),
    [](const auto& info) { return std::string(info.param.label); });

// A type that no plugin registers is that one line and nothing else: the
// registry's own lines would say it four times over.
TEST(Runner, UnknownTypeIsOneLineAlone)
{
    for (const char* args : {"-p KorvaneExamples misspelt-type.json", "-p KorvaneExamples unknown-component.json"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.lines().size(), 1u) << r.output;
        EXPECT_EQ(r.error_lines().size(), 1u) << r.output;
    }
}

namespace {

struct Unwritable {
    const char* label;
    // Makes the file in `dir`, returns its path, or "" when it cannot here.
    std::string (*make)(const std::string& dir);
    std::string reason;
    bool root_may_write;  // then the case is run as another user
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.label; }

class UnwritableReport : public RunnerFiles, public ::testing::WithParamInterface<Unwritable> {};

// In a directory anyone may write, so that only the file itself is refused.
std::string read_only_file(const std::string& dir)
{
    ::chmod(dir.c_str(), 0777);
    const std::string path = dir + "/read-only.dot";
    std::ofstream(path) << "keep\n";
    ::chmod(path.c_str(), 0444);
    return path;
}

// A read-only attribute that not even root may write.
std::string sysfs_file(const std::string&)
{
    const std::string path = "/sys/devices/system/cpu/online";
    return fs::exists(path) ? path : "";
}

std::string directory(const std::string& dir) { return dir; }

}  // namespace

// The report files are checked when the engine is configured, before the
// run: an existing file too, not only its directory.
TEST_P(UnwritableReport, RefusedBeforeTheRun)
{
    const Unwritable& u = GetParam();
    const std::string file = u.make(m_dir.string());
    if (file.empty()) {
        GTEST_SKIP() << "no such file on this machine";
    }
    const bool as_nobody = ::geteuid() == 0 && u.root_may_write;
    if (as_nobody && !shell("setpriv --help").has("--reuid")) {
        GTEST_SKIP() << "running as root without setpriv to run as another user";
    }
    const std::string as_other = std::string("cd '") + KORVANE_CONFIGS +
                                 "' && setpriv --reuid=65534 --regid=65534 --clear-groups '" + KORVANE_RUN + "' ";
    // A checkout in a directory only root may enter (mktemp -d) hides the
    // runner and its libraries from any other user.
    if (as_nobody && shell(as_other + "--version").status != 0) {
        GTEST_SKIP() << "another user cannot run the runner from this checkout";
    }
    const std::string args = ex + "nodes.json flow.json --dot " + file;
    const Outcome r = as_nobody ? shell(as_other + args) : run(args);
    EXPECT_EQ(r.status, 1) << r.output;
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    const std::string expected = "korvane-run: error: flow.json: entry 0 (TbbDataFlowGraph): TbbDataFlowGraph "
                                 "\"dot\": cannot write " + file + ": " + u.reason;
    EXPECT_EQ(r.error_lines().front().substr(0, expected.size()), expected) << r.output;
    EXPECT_FALSE(r.has("saw 20 items")) << "the graph ran first\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runner, UnwritableReport,
                         ::testing::Values(Unwritable{"ReadOnlyFile", read_only_file, "Permission denied", true},
                                           Unwritable{"ReadOnlySysfsFile", sysfs_file, "Permission denied", false},
                                           Unwritable{"Directory", directory, "Is a directory", false}),
                         [](const auto& info) { return std::string(info.param.label); });
