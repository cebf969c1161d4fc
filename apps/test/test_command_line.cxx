// The command line as a user types it by habit: --opt=value, "--", a plugin
// by path, --set, --list, --describe, --version, SPDLOG_LEVEL; and shards of
// one graph run side by side with --shard.
#include "RunKorvane.h"

#include <json/json.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

using namespace RunnerTest;

namespace {

// One way to write a command line and the text its output must hold. The label becomes part of the
// test's name, so it must be unique within the suite and made of letters, digits and underscores,
// as googletest demands.
struct Spelling {
    const char* label;
    std::string args;
    std::string verdict;
};

// googletest finds this by argument-dependent lookup, so it has to stay in Spelling's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Spelling& s, std::ostream* os) { *os << s.label; }

class Spellings : public ::testing::TestWithParam<Spelling> {};

const std::string twenty = "OrderedSink \"out\": saw 20 items, in order";

}  // namespace

// Both checks are needed: an option that was read but had no effect could still end with status 0,
// and only the verdict shows the count that reached the sink.
TEST_P(Spellings, RunTheGraph)
{
    const Outcome r = run(GetParam().args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has(GetParam().verdict)) << r.output;
}

// The cases that set a value ask for a count other than 20, so a --set that was dropped shows in
// the verdict. LaterSetWins gives 3 and then 4 for the same key, once as two words and once with
// an equals sign, and must see 4. In StandardInput the "-" stands where nodes.json would, after
// the flow that uses its nodes.
INSTANTIATE_TEST_SUITE_P(
    Runner, Spellings,
    ::testing::Values(Spelling{"Equals", "--plugin=KorvaneExamples --level=info nodes.json flow.json", twenty},
                      Spelling{"Joined", "-pKorvaneExamples -Linfo nodes.json flow.json", twenty},
                      Spelling{"DoubleDash", "-p KorvaneExamples -- nodes.json flow.json", twenty},
                      Spelling{"InFlightBudget", "-p KorvaneExamples --max-in-flight=2 nodes.json flow.json", twenty},
                      Spelling{"OptionsAfterFiles", "nodes.json flow.json -p KorvaneExamples", twenty},
                      Spelling{"PluginByPath", std::string("-p ") + KORVANE_EXAMPLES_PLUGIN + " nodes.json flow.json",
                               twenty},
                      Spelling{"Set",
                               ex + "--set CountingSource:src.count=7 --set OrderedSink:out.expect=7 "
                                    "nodes.json flow.json",
                               "OrderedSink \"out\": saw 7 items, in order"},
                      Spelling{"SetWithoutAnEntry", ex + "--set CountingSource:src.count=3 flow-only.json",
                               "OrderedSink \"out\": saw 3 items, in order"},
                      Spelling{"LevelInAnyCase", "-p KorvaneExamples -L INFO nodes.json flow.json", twenty},
                      Spelling{"StandardInput", "-p KorvaneExamples flow.json - < nodes.json", twenty},
                      Spelling{"LaterSetWins",
                               ex + "--set CountingSource:src.count=3 --set=CountingSource:src.count=4 "
                                    "flow-only.json",
                               "OrderedSink \"out\": saw 4 items, in order"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Runner, VersionAndHelp)
{
    const Outcome version = run("--version");
    EXPECT_EQ(version.status, 0);
    // regex_match must cover the whole output, so one more line, or a missing newline at the end,
    // fails.
    EXPECT_TRUE(std::regex_match(version.output, std::regex("korvane-run [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.output;

    const Outcome help = run("--help");
    for (const char* text : {"KORVANE_PLUGIN_PATH", "SPDLOG_LEVEL", "Exit status: 0 success, 1 the job failed",
                             "--set TYPE[:NAME].KEY=JSON", "--threads N", "--list", "--describe TYPE", "--strict"}) {
        EXPECT_TRUE(help.has(text)) << text;
    }
}

TEST(Runner, LevelFromTheEnvironmentUnlessGiven)
{
    EXPECT_EQ(run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=warn").output, "");
    EXPECT_TRUE(run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=off").output.empty());
    EXPECT_TRUE(run(ex + "-L info nodes.json flow.json", "SPDLOG_LEVEL=warn").has(twenty));
}

// spdlog passes over a level it does not know; the runner says so.
TEST(Runner, UnknownLevelInTheEnvironmentIsWarnedAbout)
{
    // The value holds two settings, a general level and one for the logger "factory"; only the
    // second is unknown, and it must be reported exactly once.
    const Outcome r = run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=warn,factory=loud");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.lines_with("SPDLOG_LEVEL=\"warn,factory=loud\": \"loud\" is no log level").size(), 1u) << r.output;
    // spdlog takes "warning" as well as "warn", and "err" as well as "error", so neither spelling
    // may draw the warning.
    EXPECT_FALSE(run(ex + "nodes.json flow.json", "SPDLOG_LEVEL=warning,factory=err").has("no log level"));
}

// Colour goes to a terminal only, and never with NO_COLOR set. TERM is set:
// a fresh root or a batch job may have none, and then nothing is coloured.
TEST(Runner, NoColorTurnsColourOff)
{
    // The test reads output through a pipe, which is no terminal, so script supplies a
    // pseudo-terminal; its -e hands back the status of the command it ran, and /dev/null takes the
    // typescript.
    const std::string cmd = std::string("TERM=xterm script -qec \"'") + KORVANE_RUN + "' " + ex +
                            "--no-progress nodes.json flow.json\" /dev/null";
    const std::string configs = std::string("cd '") + KORVANE_CONFIGS + "' && ";
    const Outcome coloured = shell(configs + cmd);
    if (coloured.status != 0) {
        GTEST_SKIP() << "no pseudo-terminal here (script: " << coloured.output << ")";
    }
    // ESC followed by "[" opens a terminal colour sequence. Seeing it here first gives the check
    // for its absence below a meaning.
    EXPECT_TRUE(coloured.has("\033[")) << coloured.output;
    const Outcome plain = shell(configs + "NO_COLOR=1 " + cmd);
    // Without this, a run that printed nothing would pass the check for no colour.
    EXPECT_TRUE(plain.has(twenty)) << plain.output;
    EXPECT_FALSE(plain.has("\033[")) << plain.output;
}

TEST(Runner, ListsEveryTypeWithItsCategoryAndPorts)
{
    const Outcome r = run(ex + "--list");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line :
         {"CountingSource +source +- -> int", "OrderedSink +sink +int -> -", "Demux +hydra +int -> int, int",
          "Combine +join +int, int -> int", "TbbDataFlowGraph +engine", "TbbFlow +application"}) {
        // Each entry is a pattern in which " +" absorbs the column padding. The line start and
        // newline around it make it match a whole line, so an extra port or a trailing word fails.
        EXPECT_TRUE(std::regex_search(r.output, std::regex(std::string("(^|\n)") + line + "\n"))) << line << "\n"
                                                                                                  << r.output;
    }
}

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Index -1 asks for the pieces between matches. A match at the very start yields an empty first
// piece, which readme_keys relies on, while an empty piece after the last match is not given.
std::vector<std::string> split(const std::string& text, const std::regex& at)
{
    return {std::sregex_token_iterator(text.begin(), text.end(), at, -1), std::sregex_token_iterator()};
}

// The documented table of keys (docs/running.md), per component: key, type,
// default, range, meaning.
std::map<std::string, Rows> readme_keys()
{
    // A file that can't be opened gives an empty map, which the test refuses before it compares
    // anything.
    std::ifstream in(KORVANE_KEY_TABLE);
    std::map<std::string, Rows> table;
    std::string component;
    bool inside = false;
    const std::regex bar(R"( *\| *)");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| Component | Key | Type | Default | Range | Meaning |", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside || line.rfind("|---", 0) == 0) {
            continue;
        }
        // The first line after the header that doesn't begin with a bar ends the table, so later
        // tables in the document are not read.
        if (line.empty() || line[0] != '|') {
            break;
        }
        // The outer bars go first, or each row would start with an empty cell. The loop then trims
        // spaces and one backtick from each end of a cell; backticks further in stay.
        auto cells = split(line.substr(1, line.size() - 2), bar);
        for (auto& cell : cells) {
            cell = std::regex_replace(cell, std::regex("^ *`?|`? *$"), "");
        }
        // A row with an empty first cell belongs to the component named last above it.
        if (!cells[0].empty()) {
            component = cells[0];
        }
        table[component].push_back({cells.begin() + 1, cells.end()});
    }
    return table;
}

}  // namespace

// The documented table and --describe come from the components' descriptions,
// and every key of every type the two plugins register is described.
TEST(Runner, DescribeAndTheDocumentedTableOfKeysAgree)
{
    const auto readme = readme_keys();
    ASSERT_FALSE(readme.empty()) << "no table of keys in " << KORVANE_KEY_TABLE;
    std::set<std::string> configurable;
    const Outcome list = run(ex + "--list");
    for (const auto& line : list.lines()) {
        // The type is the text before the first space; "TYPE" is the heading of the list.
        const std::string type = line.substr(0, line.find(' '));
        if (type != "TYPE" && !run(ex + "--describe " + type).has("no configuration")) {
            configurable.insert(type);
        }
    }
    std::set<std::string> listed;
    for (const auto& [component, rows] : readme) {
        listed.insert(component);
    }
    // Comparing whole sets catches both a configurable type without rows and rows for a type that
    // no longer takes a configuration.
    EXPECT_EQ(listed, configurable);
    for (const auto& [component, rows] : readme) {
        const Outcome r = run(ex + "--describe " + component);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(r.has("(not described)")) << r.output;
        Rows described;
        const auto lines = r.lines();
        // The first two lines come before the rows of keys. Columns are parted by two or more
        // spaces, so the single spaces within a meaning don't split it. Rows must agree in order
        // as well as in text.
        for (size_t i = 2; i < lines.size(); ++i) {
            described.push_back(split(lines[i], std::regex("  +")));
        }
        EXPECT_EQ(described, rows) << component << ":\n" << r.output;
    }
}

// One process per shard, side by side, each told its part: together they
// see each value once.
TEST_F(RunnerFiles, ShardsTogetherSeeEveryItemOnce)
{
    const int shards = 4;
    // xargs starts one runner per number from seq, up to four at once, and turns "{}/4" into "0/4"
    // to "3/4". It leaves "{shard}" alone, for the runner to fill in, which gives out.0.txt to
    // out.3.txt. The single quotes keep the double quotes that make the path a JSON string. xargs
    // ends with a non-zero status if a run fails, so one status covers all four.
    const Outcome r =
        shell("cd '" + m_dir.string() + "' && seq 0 " + std::to_string(shards - 1) + " | xargs -P " +
              std::to_string(shards) + " -I{} '" + KORVANE_RUN + "' -L warn " + ex + "--shard {}/" +
              std::to_string(shards) + " --set 'TextSink:out.path=\"out.{shard}.txt\"' " + examples + "/shards.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");

    // A multiset keeps duplicates, so a value handled by two shards shows; a set would hide it.
    std::multiset<int> seen;
    for (int shard = 0; shard < shards; ++shard) {
        std::istringstream lines(read("out." + std::to_string(shard) + ".txt"));
        size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            seen.insert(std::stoi(line));
        }
        // 1000 values over 4 shards make 250 each, so an uneven split fails even when the union is
        // right.
        EXPECT_EQ(count, 250u) << "shard " << shard;
    }
    std::multiset<int> all;
    for (int i = 0; i < 1000; ++i) {
        all.insert(3 * i);  // shards.json's CpuBurner triples each value
    }
    EXPECT_EQ(seen, all);
}
