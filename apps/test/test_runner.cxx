// korvane-run as a user meets it: the exit status and what it writes. Every
// failure must end the run with one line "korvane-run: error: ..." that says
// what failed and where.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and standard error, interleaved

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }

    std::vector<std::string> error_lines() const
    {
        std::vector<std::string> out;
        for (const auto& line : lines()) {
            if (line.rfind("korvane-run: error: ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Run korvane-run with `args` (words split at blanks) in the configs directory.
Outcome run(const std::string& args)
{
    const std::string cmd = std::string("cd '") + KORVANE_CONFIGS + "' && '" + KORVANE_RUN + "' " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << cmd;
        return {-1, ""};
    }
    std::string output;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) {
        output.append(buf, n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

const std::string examples = KORVANE_EXAMPLES;

}  // namespace

TEST(Runner, RunsTheExamplePipeline)
{
    const Outcome r = run("-p KorvaneExamples " + examples + "/pipeline.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.error_lines().empty()) << r.output;

    // One summary line per node at info level, as the example configures it.
    for (const char* node : {"CountingSource \"src\" calls=1001", "CpuBurner \"work\" calls=1000",
                             "OrderedSink \"out\" calls=1000"}) {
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
    EXPECT_TRUE(first.has("OrderedSink \"out\": saw 20 items, in order")) << first.output;

    // A later file configures the same components again, over the earlier one.
    const Outcome later = run("-p KorvaneExamples nodes.json more.json flow.json");
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_TRUE(later.has("OrderedSink \"out\": saw 30 items, in order")) << later.output;
}

TEST(Runner, LevelHidesOrShowsTheLog)
{
    const Outcome quiet = run("-L warn -p KorvaneExamples nodes.json flow.json");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "");

    const Outcome loud = run("--level debug --plugin KorvaneExamples nodes.json flow.json");
    EXPECT_EQ(loud.status, 0) << loud.output;
    EXPECT_TRUE(loud.has("connecting graph with 1 edges")) << loud.output;
}

TEST(Runner, DebugLevelAddsTheFullReport)
{
    const Outcome r = run("-L debug -p KorvaneExamples refused-edge.json");
    EXPECT_NE(r.status, 0);
    ASSERT_EQ(r.error_lines().size(), 1u) << r.output;
    EXPECT_TRUE(r.has("Dynamic exception type: boost::wrapexcept<Korvane::ValueError>")) << r.output;
}

TEST(Runner, HelpPrintsUsage)
{
    for (const char* flag : {"-h", "--help"}) {
        const Outcome r = run(flag);
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.output.rfind("usage: korvane-run [options] CONFIG.json...", 0), 0u) << r.output;
    }
}

struct Failure {
    const char* label;
    std::string args;
    int status;
    std::string line;  // the whole error line up to the throw site
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.label; }

class RunnerFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(RunnerFailure, EndsWithOneClearErrorLine)
{
    const Failure& f = GetParam();
    const Outcome r = run(f.args);
    EXPECT_EQ(r.status, f.status) << r.output;
    const auto errors = r.error_lines();
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_EQ(r.lines().back(), errors.front()) << "the error line must come last\n" << r.output;
    EXPECT_EQ(errors.front().substr(0, f.line.size()), f.line) << r.output;
    EXPECT_FALSE(r.has("Dynamic exception type")) << "the full report is for debug level\n" << r.output;
}

const std::string ex = "-p KorvaneExamples ";

INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerFailure,
    ::testing::Values(
        Failure{"MissingFile", ex + "missing.json", 1,
                "korvane-run: error: cannot open configuration file missing.json (at "},
        Failure{"MalformedJson", ex + "malformed.json", 1,
                "korvane-run: error: malformed.json: malformed JSON: Line 3, Column 25 Missing ',' or '}'"},
        Failure{"NotAnArray", ex + "not-an-array.json", 1,
                "korvane-run: error: not-an-array.json: must be a JSON array of"},
        Failure{"EntryWithoutType", ex + "without-type.json", 1,
                "korvane-run: error: without-type.json: entry 0: needs \"type\", the component's class name (at "},
        Failure{"DataNotAnObject", ex + "data-not-object.json", 1,
                "korvane-run: error: data-not-object.json: entry 0 (CountingSource:src): \"data\" must be an object"},
        Failure{"MisspeltKey", ex + "misspelt-key.json", 1,
                "korvane-run: error: misspelt-key.json: entry 0: unknown key \"dat\""},
        Failure{"UnknownComponent", ex + "unknown-component.json", 1,
                "korvane-run: error: unknown-component.json: entry 0 (NoSuchNode:x): No factory for class NoSuchNode "
                "(at "},
        Failure{"WrongValueType", ex + "wrong-value-type.json", 1,
                "korvane-run: error: wrong-value-type.json: entry 0 (CountingSource:src): Value is not convertible to "
                "Int."},
        Failure{"BadValue", ex + "negative-count.json", 1,
                "korvane-run: error: negative-count.json: entry 0 (CountingSource:src): CountingSource \"src\": "
                "\"count\" must be >= 0, got -1 (at "},
        Failure{"RefusedEdge", ex + "refused-edge.json", 1,
                "korvane-run: error: refused-edge.json: entry 0 (TbbFlow): edge connection error: "
                "CountingSource:src[0] -> OrderedSink:out[1] (at "},
        Failure{"SinkShortfall", ex + "shortfall.json", 1,
                "korvane-run: error: finalizing OrderedSink:out: OrderedSink \"out\": saw 5 items, in order, "
                "expected 6 in order (at "},
        Failure{"SinkOutOfOrder", ex + "out-of-order.json", 1,
                "korvane-run: error: finalizing OrderedSink:out: OrderedSink \"out\": saw 10 items, 9 out of order, "
                "expected 10 in order (at "},
        Failure{"UnknownPlugin", "-p NoSuchPlugin nodes.json", 1,
                "korvane-run: error: cannot load plugin NoSuchPlugin (libNoSuchPlugin.so not found"},
        Failure{"UnknownApplication", ex + "-a NoSuchApp nodes.json", 1,
                "korvane-run: error: running NoSuchApp: No factory for class NoSuchApp (at "},
        Failure{"UnknownOption", "-x nodes.json", 2,
                "korvane-run: error: unknown option -x (see korvane-run --help)"},
        Failure{"UnknownLevel", "-L loud nodes.json", 2, "korvane-run: error: unknown log level \"loud\""},
        Failure{"OptionWithoutValue", "nodes.json -p", 2, "korvane-run: error: option -p needs a value"},
        Failure{"NoConfiguration", "-p KorvaneExamples", 2, "korvane-run: error: no configuration file given"}),
    [](const auto& info) { return std::string(info.param.label); });
