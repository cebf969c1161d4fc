// The slips a user makes in a configuration, and the one line each gets: a
// misspelt key, instance or type, a report file that cannot be written.
#include "RunKorvane.h"

#include <algorithm>

#include <sys/stat.h>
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
        Slip{"KeyOfAComponentWithoutConfiguration", ex + "-p RunnerProbes probes.json --set Plain:listed.depth=1", 0,
             "probes.json: entry 1 (Plain:listed), with --set Plain:listed.depth=1: unknown key \"depth\" (Plain "
             "takes no configuration); ignored"}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Names, Slips,
    ::testing::Values(
        // It would run with its defaults, and the instance meant not at all.
        Slip{"UnconfiguredInstance", ex + "misspelt-instance.json", 1,
             "korvane-run: error: misspelt-instance.json: entry 3 (TbbFlow): the edges name CpuBurner:heavey, which "
             "no entry configures (nearest configured instance: CpuBurner:heavy); --allow-unconfigured runs it with "
             "its default configuration"},
        Slip{"UnconfiguredInstanceAllowed", ex + "--allow-unconfigured misspelt-instance.json", 0,
             "misspelt-instance.json: entry 3 (TbbFlow): the edges name CpuBurner:heavey, which no entry "
             "configures, so it runs with its defaults (configured CpuBurner instances: \"heavy\", \"light\")"},
        Slip{"UnusedInstance", ex + "--allow-unconfigured misspelt-instance.json", 0,
             "CpuBurner:light is configured, but no edge names it, so it does not run"},
        // A misspelt instance in a --set would leave the named one at its defaults.
        Slip{"SetForAnInstanceNothingNames", ex + "--set CpuBurner:wrk.burn_us=3 " + examples + "/pipeline.json", 1,
             "korvane-run: error: --set CpuBurner:wrk.burn_us=3: no entry and no edge names CpuBurner:wrk (nearest "
             "instance: CpuBurner:work); --allow-unknown-set makes this a warning"},
        Slip{"SetForAnInstanceNothingNamesAllowed",
             ex + "--allow-unknown-set --set CpuBurner:wrk.burn_us=3 " + examples + "/pipeline.json", 0,
             "CpuBurner:wrk is configured, but no edge names it, so it does not run"},
        // A result over 750 of 1000 pairs, which would end as if it were whole.
        Slip{"StreamsThatDoNotPair", ex + "unpaired.json", 1,
             "korvane-run: error: running TbbFlow: TbbDataFlowGraph: messages that entered the graph reached no sink "
             "(fail_on_leftovers): KorvaneExamples::Combine:pair: 250 payloads left in input port 0"},
        Slip{"StreamsThatDoNotPairOnPurpose", ex + "unpaired.json --set TbbDataFlowGraph.fail_on_leftovers=false", 0,
             "KorvaneExamples::Combine:pair: 250 payloads left in input port 0"},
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

// Opening a FIFO for writing blocks until a reader comes: it must not be opened.
std::string fifo(const std::string& dir)
{
    const std::string path = dir + "/fifo.dot";
    ::mkfifo(path.c_str(), 0644);
    return path;
}

std::string symlink_to_file(const std::string& dir)
{
    std::ofstream(dir + "/kept.dot") << "keep\n";
    fs::create_symlink(dir + "/kept.dot", dir + "/link.dot");
    return dir + "/link.dot";
}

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
    const std::string expected =
        "korvane-run: error: flow.json: entry 0 (TbbDataFlowGraph): TbbDataFlowGraph "
        "\"dot\": cannot write " +
        file + ": " + u.reason;
    EXPECT_EQ(r.error_lines().front().substr(0, expected.size()), expected) << r.output;
    EXPECT_FALSE(r.has("saw 20 items")) << "the graph ran first\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runner, UnwritableReport,
                         ::testing::Values(Unwritable{"ReadOnlyFile", read_only_file, "Permission denied", true},
                                           Unwritable{"ReadOnlySysfsFile", sysfs_file, "Permission denied", false},
                                           Unwritable{"Directory", directory, "Is a directory", false},
                                           Unwritable{"Fifo", fifo,
                                                      "it is a FIFO; only a regular file, a new name or a character "
                                                      "device is written",
                                                      false},
                                           Unwritable{"Symlink", symlink_to_file,
                                                      "it is a symbolic link, which is not followed (give the file "
                                                      "it points to)",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

struct Clash {
    const char* label;
    std::string args;  // DIR stands for the test's directory
    std::string error;
};

void PrintTo(const Clash& c, std::ostream* os) { *os << c.label; }

class ReportClash : public RunnerFiles, public ::testing::WithParamInterface<Clash> {};

std::string in_dir(std::string text, const std::string& dir)
{
    for (auto at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + dir.size())) {
        text.replace(at, 3, dir);
    }
    return text;
}

}  // namespace

// A report that would replace the job's configuration or another report is
// refused before the run, and the file is left as it was.
TEST_P(ReportClash, IsRefusedAndTheFileKept)
{
    const std::string graph = R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 20}},
      {"type": "OrderedSink", "name": "out", "data": {"expect": 20}},
      {"type": "TbbDataFlowGraph", "data": {"summary": 2}},
      {"type": "TbbFlow", "data": {"edges": [{"tail": {"node": "CountingSource:src"}, "head": {"node": "OrderedSink:out"}}]}}
    ])";
    write("p.json", graph);
    fs::create_directory(m_dir / "sub");
    const Outcome r = run(ex + in_dir(GetParam().args, m_dir.string()));
    EXPECT_EQ(r.status, 1) << r.output;
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    const std::string expected = "korvane-run: error: " + in_dir(GetParam().error, m_dir.string());
    EXPECT_EQ(r.error_lines().front().substr(0, expected.size()), expected) << r.output;
    EXPECT_FALSE(r.has("saw 20 items")) << "the graph ran first\n" << r.output;
    EXPECT_EQ(read("p.json"), graph);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, ReportClash,
    ::testing::Values(
        Clash{"TraceIsTheConfiguration", "DIR/p.json --trace DIR/p.json",
              "DIR/p.json: entry 2 (TbbDataFlowGraph): TbbDataFlowGraph \"trace\": DIR/p.json is a configuration "
              "file of this job; the report would replace it"},
        // The summary's first record of the job must not go there either.
        Clash{"SummaryIsTheConfiguration", "DIR/p.json --summary-json DIR/p.json",
              "DIR/p.json: entry 2 (TbbDataFlowGraph): TbbDataFlowGraph \"summary_json\": DIR/p.json is a "
              "configuration file of this job; the report would replace it"},
        Clash{"DotIsTheConfigurationSpeltAnotherWay", "DIR/p.json --dot DIR/sub/../p.json",
              "DIR/p.json: entry 2 (TbbDataFlowGraph): TbbDataFlowGraph \"dot\": DIR/sub/../p.json is a "
              "configuration file of this job; the report would replace it"},
        Clash{"DotAndTraceInOneFile", "DIR/p.json --dot DIR/s --trace DIR/s",
              "DIR/p.json: entry 2 (TbbDataFlowGraph): TbbDataFlowGraph \"trace\": DIR/s is also the \"dot\" "
              "report; give each report a file of its own"},
        Clash{"TwoEnginesOneFile",
              "DIR/p.json --set 'TbbDataFlowGraph:b.summary_json=\"DIR/s.json\"' --summary-json DIR/s.json",
              "command line (TbbDataFlowGraph:b), with --set TbbDataFlowGraph:b.summary_json=\"DIR/s.json\": "
              "TbbDataFlowGraph:b \"summary_json\": DIR/s.json is also the "
              "TbbDataFlowGraph \"summary_json\" report; give each report a file of its own"}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

struct Unsafe {
    const char* label;
    std::string entries;  // JSON entries beside the graph's; DIR stands for the test's directory
    std::string args;
    std::string error;
};

void PrintTo(const Unsafe& u, std::ostream* os) { *os << u.label; }

class UnsafeName : public RunnerFiles, public ::testing::WithParamInterface<Unsafe> {};

}  // namespace

// Names from a configuration must not lead a file elsewhere: a NUL would
// cut the path short, an engine's name would become part of a report's path.
TEST_P(UnsafeName, IsRefusedNamingTheKey)
{
    const Unsafe& u = GetParam();
    write("g.json", in_dir(R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 20}},
      {"type": "TextSink", "name": "out"},
      )" + u.entries + R"(,
      {"type": "TbbFlow", "data": {"edges": [{"tail": {"node": "CountingSource:src"}, "head": {"node": "TextSink:out"}}]}}
    ])",
                           m_dir.string()));
    const Outcome r = run(ex + path("g.json") + " " + in_dir(u.args, m_dir.string()));
    EXPECT_EQ(r.status, 1) << r.output;
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    EXPECT_NE(r.error_lines().front().find(in_dir(u.error, m_dir.string())), std::string::npos) << r.output;
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(
    Runner, UnsafeName,
    ::testing::Values(
        Unsafe{"NulInAReportPath", R"({"type": "TbbDataFlowGraph", "data": {"trace": "DIR/t\u0000.json"}})", "",
               "TbbDataFlowGraph \"trace\": cannot write DIR/t\\0.json: the path holds a NUL character"},
        Unsafe{"NulInASinkPath", R"({"type": "TextSink", "name": "out", "data": {"path": "DIR/v\u0000.txt"}})", "",
               "TextSink \"out\": \"path\": cannot write DIR/v\\0.txt: the path holds a NUL character"},
        Unsafe{"EngineNameInAReportName",
               R"({"type": "TbbDataFlowGraph"}, {"type": "TbbDataFlowGraph", "name": "/../../../escaped"})",
               "--dot DIR/g.dot",
               "the engine's instance name \"/../../../escaped\" cannot be part of a report's file name"}),
    [](const auto& info) { return std::string(info.param.label); });

// A class that implements IConfigurable is configured however its
// KORVANE_FACTORY line was written; the line it lacks is named.
TEST(Runner, ConfigurableLeftOutOfTheFactoryLineIsConfigured)
{
    const Outcome r = run(ex + "-p RunnerProbes unlisted-interface.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("Unlisted \"out\": label \"given\"")) << r.output;
    EXPECT_EQ(r.lines_with("Unlisted implements Korvane::IConfigurable, which its KORVANE_FACTORY line leaves out; "
                           "configured all the same (add Korvane::IConfigurable to that line")
                  .size(),
              1u)
        << r.output;
    EXPECT_FALSE(r.has("takes no configuration")) << r.output;
    EXPECT_TRUE(run("-p RunnerProbes --describe Unlisted").has("label  string")) << "--describe shows its keys";
}

// A node that only an edge names gets its default configuration, as an
// entry without "data" would give it.
TEST(Runner, NodeMadeByAnEdgeGetsItsDefaultConfiguration)
{
    const Outcome r = run(ex + "-p RunnerProbes edge-made.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("Unlisted \"out\": label \"default\"")) << r.output;
}

// A node that does not hold its instance name is named by the one its
// configuration gave it, in the error and every report; the summary line
// keeps its "(unknown)".
TEST_F(RunnerFiles, NodeWithoutANameOfItsOwnIsNamedAsConfigured)
{
    const Outcome r = run(ex + "-p RunnerProbes nameless.json --dot " + path("g.dot") + " --summary-json " +
                          path("s.json") + " --trace " + path("t.json"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.error_lines(),
              std::vector<std::string>{
                  "korvane-run: error: running TbbFlow: RunnerProbes::Nameless:odd (message 3): no good with 3"})
        << r.output;
    EXPECT_TRUE(r.has("RunnerProbes::Nameless \"(unknown)\" calls=3")) << r.output;
    EXPECT_NE(read("g.dot").find("Nameless\\n\\\"odd\\\""), std::string::npos) << read("g.dot");
    EXPECT_NE(read("s.json").find("\"name\" : \"odd\""), std::string::npos) << read("s.json");
    EXPECT_NE(read("t.json").find("RunnerProbes::Nameless:odd"), std::string::npos) << read("t.json");
    EXPECT_EQ(read("s.json").find("(unknown)"), std::string::npos) << read("s.json");
}

namespace {

struct Hinted {
    const char* label;
    std::string args;
    std::string line;  // the error or refusal, as it always reads
    std::string hint;  // the line right after it
};

void PrintTo(const Hinted& h, std::ostream* os) { *os << h.label; }

class Hints : public ::testing::TestWithParam<Hinted> {};

}  // namespace

// Slips whose message a newcomer cannot act on alone get a line after it
// that says what is most likely wrong.
TEST_P(Hints, FollowTheLineTheyExplain)
{
    const Hinted& h = GetParam();
    const Outcome r = run(h.args);
    EXPECT_EQ(r.status, 1) << r.output;
    const auto lines = r.lines();
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(h.line) != std::string::npos; });
    ASSERT_NE(at, lines.end()) << r.output;
    ASSERT_NE(at + 1, lines.end()) << r.output;
    EXPECT_NE(at[1].find(h.hint), std::string::npos) << r.output;
    EXPECT_EQ(r.error_lines().size(), 1u) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, Hints,
    ::testing::Values(
        Hinted{"ReversedEdge", ex + "reversed-edge.json",
               "[critical] bad tail port index: 0 out of 0 for KorvaneExamples::OrderedSink",
               "[info] hint: KorvaneExamples::OrderedSink has no output port, so it can only be a head: is the edge "
               "reversed? A tail sends, a head receives"},
        Hinted{"PluginWithoutFactoryLine", "-p RunnerUnregistered flow.json",
               "libRunnerUnregistered.so is no Korvane plugin: it has neither the interface stamp nor a "
               "make_NAME_factory entry point",
               "korvane-run: hint: each component class of a plugin is registered by one line in its source, "
               "KORVANE_FACTORY(NAME, Class, Korvane::INode, ...) from KorvaneUtil/NamedFactory.h"}),
    [](const auto& info) { return std::string(info.param.label); });
