// korvane-run as a user meets it: the exit status and what it writes. Every
// failure must end the run with one line "korvane-run: error: ..." that says
// what failed and where.
#include "RunKorvane.h"

#include <json/json.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>

using namespace RunnerTest;

// Hands whole command lines to the runner and judges the Outcome that comes back: its exit status,
// its text, and the lines that error_lines() picks out. Tests of fixed text run from the
// configuration directory, so they name files such as nodes.json bare. Those that write reports
// derive from RunnerFiles and go through path() and read() for files in the test's own directory.
// Failures are rows of a table that one parameterized test walks. The rendering tests also swap
// PATH, so that Graphviz's dot is missing, faked or real as each case needs.
TEST(Runner, RunsTheExamplePipeline)
{
    const Outcome r = run("-p KorvaneExamples " + examples + "/pipeline.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.error_lines().empty()) << r.output;

    // One summary line per node at info level, as the example configures it.
    for (const char* node :
         {"CountingSource \"src\" calls=1001", "CpuBurner \"work\" calls=1000", "OrderedSink \"out\" calls=1000"}) {
        // Only the times vary between runs, so they are patterns while names and call counts are
        // exact. The mean may be printed with an exponent, hence "e", "+" and "-" in its class.
        // The source counts 1001 calls for the 1000 items that reach the sink. The brackets are
        // escaped, or "[info]" would match a single letter.
        const std::regex line(std::string("\\[info\\] KorvaneExamples::") + node +
                              " time=[0-9]+ mean=[0-9.e+-]+ max=[0-9]+ \\[ms\\]");
        EXPECT_TRUE(std::regex_search(r.output, line)) << node << "\n" << r.output;
    }
    EXPECT_TRUE(r.has("OrderedSink \"out\": saw 1000 items, in order")) << r.output;
}

TEST(Runner, ReadsFilesInTheOrderGiven)
{
    const Outcome first = run("-p KorvaneExamples nodes.json flow.json");
    EXPECT_EQ(first.status, 0) << first.output;
    // The nodes stand in one file and the edge in the next, so 20 items at the sink need both
    // files to be read into one job.
    EXPECT_TRUE(first.has("OrderedSink \"out\": saw 20 items, in order")) << first.output;

    // A later file configures the same components again, over the earlier one.
    const Outcome later = run("-p KorvaneExamples nodes.json more.json flow.json");
    EXPECT_EQ(later.status, 0) << later.output;
    // The count is the evidence: 30 instead of the 20 above means the values of more.json, read
    // second, replaced those of nodes.json.
    EXPECT_TRUE(later.has("OrderedSink \"out\": saw 30 items, in order")) << later.output;
}

TEST(Runner, LevelHidesOrShowsTheLog)
{
    const Outcome quiet = run("-L warn -p KorvaneExamples nodes.json flow.json");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    // The whole output is compared with nothing, so a stray warning fails this too, not only an
    // info line.
    EXPECT_EQ(quiet.output, "");

    // Uses the long spellings --level and --plugin where the run above uses -L and -p, so both
    // forms are exercised.
    const Outcome loud = run("--level debug --plugin KorvaneExamples nodes.json flow.json");
    EXPECT_EQ(loud.status, 0) << loud.output;
    EXPECT_TRUE(loud.has("connecting graph with 1 edges")) << loud.output;
}

TEST(Runner, DebugLevelAddsTheFullReport)
{
    const Outcome r = run("-L debug -p KorvaneExamples refused-edge.json");
    EXPECT_NE(r.status, 0);
    // The full report may add lines, but none of them may count as a second error line.
    // RunnerFailure checks the other side: without debug level the report is absent.
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    EXPECT_TRUE(r.has("Dynamic exception type: boost::wrapexcept<Korvane::ValueError>")) << r.output;
}

TEST(Runner, HelpPrintsUsage)
{
    for (const char* flag : {"-h", "--help"}) {
        const Outcome r = run(flag);
        EXPECT_EQ(r.status, 0) << flag;
        // rfind with position 0 can only match at the very start, so this is a "starts with" test
        // that does not search the rest of the text. The same idiom is used throughout the file.
        EXPECT_EQ(r.output.rfind("usage: korvane-run [options] [--] CONFIG.json...", 0), 0u) << r.output;
    }
}

// One row of the failure table. The text in `line` is compared as a prefix, so a row can stop
// before a part that depends on the machine, as "no plugin in " does before the text that follows
// it.
struct Failure {
    const char* label;
    std::string args;
    // In the table, 2 goes with a command line that is refused as written, such as an unknown
    // option or a bad number, and 1 with a job that fails afterwards: a file, a plugin, a
    // configuration or the run itself.
    int status;
    std::string line;  // the whole error line up to the throw site
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be shown as the raw bytes of the struct instead of its
// label.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.label; }

class RunnerFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(RunnerFailure, EndsWithOneClearErrorLine)
{
    const Failure& f = GetParam();
    const Outcome r = run(f.args);
    EXPECT_EQ(r.status, f.status) << r.output;
    const auto errors = r.error_lines();
    // ASSERT rather than EXPECT: the checks below call front(), which is undefined on an empty
    // vector.
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_EQ(r.lines().back(), errors.front()) << "the error line must come last\n" << r.output;
    // Cutting the actual line to the expected length gives a prefix match that still prints both
    // texts when they differ. An expected text longer than the line fails, as substr then returns
    // the whole line.
    EXPECT_EQ(errors.front().substr(0, f.line.size()), f.line) << r.output;
    // This and the next check hold for every row, so a row must not ask for debug level. That
    // level has tests of its own.
    EXPECT_FALSE(r.has("Dynamic exception type")) << "the full report is for debug level\n" << r.output;
    EXPECT_EQ(errors.front().find(" (at "), std::string::npos) << "the throw site is for debug level";
}

// After a failed run the error line is the last, and the summary shows at
// info level only when the configuration asks for it.
TEST(Runner, FailedRunShowsItsSummaryOnlyWhenAsked)
{
    const std::string args = ex + "-p KorvaneFaultyNodes node-throws.json";
    for (const bool asked : {false, true}) {
        const Outcome r = run(args + (asked ? " --set TbbDataFlowGraph.summary=2" : ""));
        // Stops the test here if there is no error line, since front() on the next line needs one.
        ASSERT_FALSE(r.error_lines().empty()) << r.output;
        EXPECT_EQ(r.lines().back(), r.error_lines().front()) << r.output;
        // The summary line is matched from the bracket that closes its level tag, so the same
        // words inside another message do not count. Comparing the number with 1 also catches a
        // summary printed twice.
        EXPECT_EQ(r.lines_with("] run: wall=").size(), asked ? 1u : 0u) << r.output;
    }
}

// At debug level the line names where it was thrown, for whoever reads the code.
TEST(Runner, ErrorLineNamesItsThrowSiteAtDebugLevel)
{
    // The level is in capitals here and in small letters in the other tests: both spellings must
    // be accepted.
    const Outcome r = run(ex + "-L DEBUG negative-count.json");
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    // The match ends at the colon, before the line number, so that edits to CountingSource.cxx do
    // not break it.
    EXPECT_NE(r.error_lines().front().find(" (at examples/CountingSource.cxx:"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerFailure,
    ::testing::Values(
        Failure{"MissingFile", ex + "missing.json", 1,
                "korvane-run: error: cannot open configuration file missing.json: No such file or directory"},
        Failure{"MalformedJson", ex + "malformed.json", 1,
                "korvane-run: error: malformed.json: malformed JSON: Line 3, Column 25 Missing ',' or '}'"},
        Failure{"NotAnArray", ex + "not-an-array.json", 1,
                "korvane-run: error: not-an-array.json: must be a JSON array of"},
        Failure{"EntryWithoutType", ex + "without-type.json", 1,
                "korvane-run: error: without-type.json: entry 0: needs \"type\", the component's class name"},
        Failure{"DataNotAnObject", ex + "data-not-object.json", 1,
                "korvane-run: error: data-not-object.json: entry 0 (CountingSource:src): \"data\" must be an object"},
        Failure{"MisspeltKey", ex + "misspelt-key.json", 1,
                "korvane-run: error: misspelt-key.json: entry 0: unknown key \"dat\""},
        Failure{"UnknownComponent", ex + "unknown-component.json", 1,
                "korvane-run: error: unknown-component.json: entry 0 (NoSuchNode:x): unknown type \"NoSuchNode\" "
                "(plugins loaded: KorvaneTbb, KorvaneExamples; no plugin in "},
        Failure{"WrongValueType", ex + "wrong-value-type.json", 1,
                "korvane-run: error: wrong-value-type.json: entry 0 (CountingSource:src): \"count\" must be an "
                "integer from -2147483648 to 2147483647, not \"ten\""},
        Failure{"BadValue", ex + "negative-count.json", 1,
                "korvane-run: error: negative-count.json: entry 0 (CountingSource:src): CountingSource \"src\": "
                "\"count\" must be >= 0, got -1"},
        Failure{"RefusedEdge", ex + "refused-edge.json", 1,
                "korvane-run: error: refused-edge.json: entry 0 (TbbFlow): edge connection error: "
                "CountingSource:src[0] -> OrderedSink:out[1]: bad head port index: 1 out of 1 for "
                "KorvaneExamples::OrderedSink"},
        Failure{"SinkShortfall", ex + "shortfall.json", 1,
                "korvane-run: error: finalizing OrderedSink:out: OrderedSink \"out\": saw 5 items, in order, "
                "expected 6 in order"},
        Failure{"SinkOutOfOrder", ex + "out-of-order.json", 1,
                "korvane-run: error: finalizing OrderedSink:out: OrderedSink \"out\": saw 10 items, 9 out of order, "
                "expected 10 in order"},
        Failure{"ConfigOverTheLimit", "--max-config-bytes 100 nodes.json", 1,
                "korvane-run: error: configuration file nodes.json is 137 bytes, more than the limit of 100 bytes"},
        Failure{"BadInFlightBudget", "--max-in-flight -3 nodes.json", 2,
                "korvane-run: error: --max-in-flight takes a whole number >= 0 (0: no limit), not \"-3\""},
        Failure{"BadConfigLimit", "--max-config-bytes=1x nodes.json", 2,
                "korvane-run: error: --max-config-bytes takes a size above 0 in bytes, or with K, M or G, not \"1x\""},
        Failure{"UnknownPlugin", "-p NoSuchPlugin nodes.json", 1,
                "korvane-run: error: cannot load plugin NoSuchPlugin (libNoSuchPlugin.so not found"},
        Failure{"UnconfiguredApplication", ex + "nodes.json", 1,
                "korvane-run: error: running TbbFlow: not configured: no configuration file has an entry "
                "{\"type\": \"TbbFlow\"}"},
        Failure{"NodeThrowsUnknownType", ex + "-p KorvaneFaultyNodes node-throws.json", 1,
                "korvane-run: error: running TbbFlow: FaultyFunction:culprit (message 2): "
                "an exception of unknown type"},
        Failure{"NodeThrowsStandard", ex + "-p KorvaneFaultyNodes throws-standard.json node-throws.json", 1,
                "korvane-run: error: running TbbFlow: FaultyFunction:culprit (message 2): culprit fails on 2"},
        Failure{"NodeThrowsOurs", ex + "-p KorvaneFaultyNodes throws-ours.json node-throws.json", 1,
                "korvane-run: error: running TbbFlow: FaultyFunction:culprit (message 2): culprit fails on 2"},
        Failure{"UnknownApplication", ex + "-a NoSuchApp nodes.json", 1,
                "korvane-run: error: running NoSuchApp: unknown type \"NoSuchApp\" (plugins loaded: KorvaneTbb, "
                "KorvaneExamples; no plugin in "},
        Failure{"ShardOutOfRange", "--shard 4/4 nodes.json", 2,
                "korvane-run: error: --shard takes I/N, whole numbers with 0 <= I < N (3/16), not \"4/4\""},
        Failure{"NothingToShard", "-p RunnerProbes --shard 1/4 unshardable.json", 1,
                "korvane-run: error: --shard 1/4: no component of the job can take a part of its input: none "
                "implements Korvane::IShardable"},
        Failure{"UnknownOption", "-x nodes.json", 2, "korvane-run: error: unknown option -x (see korvane-run --help)"},
        Failure{"UnknownLevel", "-L loud nodes.json", 2, "korvane-run: error: unknown log level \"loud\""},
        Failure{"OptionWithoutValue", "nodes.json -p", 2, "korvane-run: error: option -p needs a value"},
        Failure{"UnwritableDot", ex + "nodes.json flow.json --dot /korvane-no-such-dir/g.dot", 1,
                "korvane-run: error: flow.json: entry 0 (TbbDataFlowGraph): TbbDataFlowGraph \"dot\": cannot write "
                "/korvane-no-such-dir/g.dot: No such file or directory"},
        Failure{"MergeWithAConfiguration", "--merge . nodes.json", 2,
                "korvane-run: error: --merge reads the summaries in its directory and takes no configuration file"},
        Failure{"UnknownRenderFormat", "--render gif nodes.json", 2,
                "korvane-run: error: --render takes svg or png, not \"gif\" (see korvane-run --help)"},
        Failure{"NoConfiguration", "-p KorvaneExamples", 2, "korvane-run: error: no configuration file given"},
        // The engine connected some edges and never ran; destroying it must not crash.
        Failure{"ConnectedThenRefused", ex + "connected-then-refused.json", 1,
                "korvane-run: error: connected-then-refused.json: entry 0 (TbbFlow): edge connection error: "
                "CountingSource:src[0] -> OrderedSink:out[1]"},
        Failure{"SetWithoutKey", "--set CountingSource=3 nodes.json", 2,
                "korvane-run: error: --set takes TYPE[:NAME].KEY=JSON, not \"CountingSource=3\""},
        Failure{"SetValueNotJson", "--set TbbDataFlowGraph.dot=g.dot nodes.json", 2,
                "korvane-run: error: --set TbbDataFlowGraph.dot=g.dot: the value is not JSON (a string keeps its "
                "quotes: --set 'TbbDataFlowGraph.dot=\"g.dot\"')"},
        Failure{"ThreadsNotANumber", "--threads=many nodes.json", 2,
                "korvane-run: error: --threads takes a whole number >= 0 (0: no limit), not \"many\""},
        Failure{"FlagWithAValue", "--strict=yes nodes.json", 2, "korvane-run: error: option --strict takes no value"},
        Failure{"UnknownLongOption", "--strikt nodes.json", 2,
                "korvane-run: error: unknown option --strikt (nearest: --strict) (see korvane-run --help)"},
        Failure{"AmbiguousOption", "--s nodes.json", 2,
                "korvane-run: error: option --s is ambiguous: --summary-json, --set, --strict, --shard (see"},
        Failure{"ListWithAFile", ex + "--list extra.json", 2,
                "korvane-run: error: --list reads no configuration file, but got extra.json"},
        Failure{"CommentInJson", "- < comment.json", 1,
                "korvane-run: error: standard input: malformed JSON: Line 1, Column 4 a "
                "comment, which JSON does not allow"},
        Failure{"MissingPluginFile", "-p ./no-such-plugin.so nodes.json", 1,
                "korvane-run: error: cannot load plugin ./no-such-plugin.so: ./no-such-plugin.so: cannot open shared "
                "object file"},
        Failure{"SetBadValueNamesTheSet", ex + "nodes.json flow.json --set 'CountingSource:src.count=\"ten\"'", 1,
                "korvane-run: error: nodes.json: entry 0 (CountingSource:src), with --set "
                "CountingSource:src.count=\"ten\": "}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

// Walks PATH as a shell would, so the rendering tests can be skipped where there is no dot to run.
bool dot_on_path()
{
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, and a std::string must not be built from null. The
    // empty text gives no directories, so the answer is then false.
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry, as in "/bin::/usr/bin", is passed over; joined with "/dot" it would ask
        // about a file in the root directory.
        if (!dir.empty() && ::access((dir + "/dot").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

struct Shorthand {
    const char* label;
    std::string files;
};

void PrintTo(const Shorthand& s, std::ostream* os) { *os << s.label; }

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, beside the one RunnerFiles already has.
class RunnerShorthand : public RunnerFiles, public ::testing::WithParamInterface<Shorthand> {};

}  // namespace

// --dot and --summary-json reach the engine, also when no file configures it.
TEST_P(RunnerShorthand, WritesTheGraphAndTheSummaryJson)
{
    const Outcome r = run(ex + GetParam().files + " --dot " + path("g.dot") + " --summary-json " + path("s.json"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string dot = read("g.dot");
    // The closing quote right after the type matters: an engine without an instance name has no
    // ":name" part, unlike those in SeveralEnginesWriteAFileEach.
    EXPECT_EQ(dot.rfind("digraph \"TbbDataFlowGraph\" {\n", 0), 0u) << dot;
    EXPECT_NE(dot.find("  n0 -> n1 [label=\"0 -> 0\"];\n"), std::string::npos) << dot;

    Json::Value json;
    std::istringstream in(read("s.json"));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &json, &errors)) << errors;
    std::set<std::string> classes;
    // If "nodes" is missing, JsonCpp yields a null value here and the loop does nothing; the
    // comparison below then fails on an empty set.
    for (const auto& node : json["nodes"]) {
        classes.insert(node["class"].asString());
    }
    // Comparing sets leaves the order of the nodes in the report open, yet still fails on a class
    // that is missing or unexpected.
    EXPECT_EQ(classes, (std::set<std::string>{"KorvaneExamples::CountingSource", "KorvaneExamples::OrderedSink"}));
}

// flow.json has an entry for TbbDataFlowGraph, as the UnwritableDot row shows. The second case
// leaves the engine without one, so the options alone must configure it.
INSTANTIATE_TEST_SUITE_P(Runner, RunnerShorthand,
                         ::testing::Values(Shorthand{"EngineInTheFiles", "nodes.json flow.json"},
                                           Shorthand{"EngineLeftToTbbFlow", "nodes.json flow-only.json"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RunnerFiles, SeveralEnginesWriteAFileEach)
{
    const Outcome r = run(ex + "-a TbbFlow:first -a TbbFlow:second two-engines.json --dot " + path("g.dot") +
                          " --summary-json " + path("s.json"));
    EXPECT_EQ(r.status, 0) << r.output;
    // With several engines the given name is only a pattern: the engine's name goes in before the
    // extension, so g.dot becomes g.a.dot and g.b.dot, and nothing is written under g.dot itself.
    EXPECT_FALSE(fs::exists(path("g.dot")));
    EXPECT_FALSE(fs::exists(path("s.json")));
    // Each pair is an engine's name and a node of its graph. For "a" the test reads g.a.dot and
    // s.a.json, expects the graph to be titled "TbbDataFlowGraph:a", and looks for "one" in both.
    for (const auto& [name, node] : {std::pair{"a", "one"}, std::pair{"b", "two"}}) {
        const std::string dot = read(std::string("g.") + name + ".dot");
        EXPECT_EQ(dot.rfind(std::string("digraph \"TbbDataFlowGraph:") + name + "\"", 0), 0u) << dot;
        EXPECT_NE(dot.find(node), std::string::npos) << dot;
        EXPECT_NE(read(std::string("s.") + name + ".json").find(node), std::string::npos);
    }
}

TEST_F(RunnerFiles, RenderWithoutGraphvizSaysSoInOneLineAndTheRunSucceeds)
{
    // This directory stays empty and becomes the whole PATH below, which hides dot even on a
    // machine that has Graphviz.
    fs::create_directories(m_dir / "bin");
    const Outcome r = run("-L warn " + ex + "nodes.json flow.json --dot " + path("g.dot") + " --render svg",
                          "PATH='" + path("bin") + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    // Comparing the full list of lines shows that the notice is the only output. It lacks
    // "error:", in keeping with the exit status of 0.
    EXPECT_EQ(r.lines(), std::vector<std::string>{"korvane-run: not rendering " + path("g.dot") +
                                                  ": Graphviz's dot is not installed (no dot on PATH; the package "
                                                  "is graphviz)"});
    EXPECT_TRUE(fs::exists(path("g.dot")));
    EXPECT_FALSE(fs::exists(path("g.svg")));
}

namespace {

// The format serves three times: as the value of --render, as the extension of the picture and as
// the name of the test. The other field is how a file of that format begins.
struct Picture {
    std::string format;
    std::string starts_with;
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.format; }

class RunnerRender : public RunnerFiles, public ::testing::WithParamInterface<Picture> {};

}  // namespace

TEST_P(RunnerRender, WritesThePictureBesideTheDotFile)
{
    const Picture& p = GetParam();
    // Asked while the test runs, as the answer depends on the machine. A skip is reported with its
    // reason, where a plain return would count as a pass.
    if (!dot_on_path()) {
        GTEST_SKIP() << "Graphviz's dot is not installed: rendering to " << p.format << " is not tested here";
    }
    const Outcome r = run("-L warn " + ex + "nodes.json flow.json --dot " + path("g.dot") + " --render " + p.format);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(read("g." + p.format).rfind(p.starts_with, 0), 0u);
}

// The PNG text is the eight-byte signature of that format. It holds no NUL, so building a
// std::string from the literal keeps it whole, and the escape \x89 ends before "P", which is not a
// hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Runner, RunnerRender,
                         ::testing::Values(Picture{"svg", "<?xml"}, Picture{"png", "\x89PNG\r\n\x1a\n"}),
                         [](const auto& info) { return info.param.format; });

namespace {

// A stand-in for Graphviz's dot: records its arguments, one a line, and
// exits with `status`.
void fake_dot(const fs::path& bin, int status)
{
    fs::create_directories(bin);
    // The script writes its arguments to "args" in its own directory, replacing those of an
    // earlier call. It needs dirname, so callers must keep the real PATH behind this directory.
    // The stream is a temporary that closes at the end of the statement; a script still open for
    // writing could not be executed.
    std::ofstream(bin / "dot") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\nexit " << status
                               << "\n";
    // A file made by ofstream has no execute permission, and without it the lookup on PATH would
    // pass the script over.
    fs::permissions(bin / "dot", fs::perms::owner_all);
}

}  // namespace

// A DOT file whose name starts with "-" is a file to dot, not an option.
TEST_F(RunnerFiles, RenderPassesADashNameAsAFile)
{
    fake_dot(m_dir / "bin", 0);
    // The name must really begin with a dash, so the job runs inside the test's directory and
    // gives "-g.dot" without a path. The configuration files therefore need their full paths.
    // $PATH stands in double quotes so that the shell expands it, behind the directory of the fake
    // dot.
    const Outcome r = shell("cd '" + m_dir.string() + "' && PATH='" + path("bin") + ":'\"$PATH\" '" + KORVANE_RUN +
                            "' -L warn " + ex + "'" + KORVANE_CONFIGS + "/nodes.json' '" + KORVANE_CONFIGS +
                            "/flow.json' --dot -g.dot --render svg");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(path("-g.dot")));
    // The leading "./" on both names is what keeps dot from reading "-g.dot" as options. The
    // picture takes the name of the DOT file with its extension changed to svg.
    EXPECT_EQ(read("bin/args"), "-Tsvg\n-o./-g.svg\n./-g.dot\n");
}

// A picture asked for and not made fails the job, once its outputs are done.
TEST_F(RunnerFiles, RenderThatFailsIsTheJobsError)
{
    // A status of 3 is neither of the runner's own 1 and 2, so the test can tell them apart: 3
    // must appear in the message while the runner itself exits with 1.
    fake_dot(m_dir / "bin", 3);
    const Outcome r = run("-L warn " + ex + "nodes.json flow.json --dot " + path("g.dot") + " --render svg",
                          "PATH='" + path("bin") + ":'\"$PATH\"");
    EXPECT_EQ(r.status, 1) << r.output;
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    EXPECT_EQ(r.error_lines().front().rfind(
                  "korvane-run: error: rendering " + path("g.dot") + ": dot exited with status 3", 0),
              0u)
        << r.output;
}
