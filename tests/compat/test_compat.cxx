// What the runner loads across releases: a plugin built against the previous
// release's headers runs through every category; a plugin that it cannot
// run, one that is no plugin and one whose type another plugin registered
// already are each refused in one line that names them.
#include "RunKorvane.h"

using namespace RunnerTest;

TEST(Compat, PluginOfThePreviousReleaseRunsEveryCategory)
{
    const Outcome o = run("-p KorvaneCompatOld old-nodes.json");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(o.has("Check \"out\": 1000 values, in order")) << o.output;
    // Every node was called as often as its category says: once per input,
    // and the source once more for the end of its stream.
    const std::pair<const char*, int> calls[] = {{"Count", 501}, {"Double", 500}, {"Twins", 500},   {"Spread", 1000},
                                                 {"Pair", 1000}, {"Bump", 1000},  {"Gather", 1000}, {"Check", 1000}};
    for (const auto& [node, n] : calls) {
        const auto lines = o.lines_with("OldNodes::" + std::string(node) + " \"");
        ASSERT_EQ(lines.size(), 1u) << node << ":\n" << o.output;
        EXPECT_NE(lines[0].find(" calls=" + std::to_string(n) + " "), std::string::npos) << lines[0];
    }
}

// Its factories cannot list their instances: the runner finalizes the
// configured ones (the check above ran) and says, per class, that it
// destroys none.
TEST(Compat, RunnerSaysWhichFactoriesCannotListTheirInstances)
{
    const Outcome o = run("-L debug -p KorvaneCompatOld old-nodes.json");
    EXPECT_EQ(o.status, 0) << o.output;
    for (const char* type : {"OldCount", "OldBump", "OldCheck"}) {
        EXPECT_TRUE(o.has(std::string("[debug] ") + type +
                          ": its factory does not list its instances, so only the configured ones are finalized "
                          "and none is destroyed before the process ends"))
            << type << ":\n"
            << o.output;
    }
    EXPECT_FALSE(o.has("[debug] TbbFlow: its factory")) << "the engine's own factories list theirs";
}

namespace {

struct Refusal {
    const char* label;
    const char* plugins;
    const char* said;
    bool hinted;  // a hint line follows the error line
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

const Refusal refusals[] = {
    {"NewerInterface", "-p KorvaneCompatFuture",
     "cannot load plugin KorvaneCompatFuture: built against Korvane interface version 1.0, which this one, 0.2, "
     "cannot run",
     false},
    {"InterimInterface", "-p KorvaneCompatInterim",
     "cannot load plugin KorvaneCompatInterim: built against the interim 0.1.0's headers, whose INode has "
     "parallel_calls() in a slot of its own, which this one cannot run: rebuild it against these headers",
     false},
    {"NoKorvanePlugin", "-p KorvaneCompatPlain",
     "libKorvaneCompatPlain.so is no Korvane plugin: it has neither the interface stamp nor a make_NAME_factory "
     "entry point",
     true},
    {"TypeRegisteredTwice", "-p KorvaneCompatTwinA -p KorvaneCompatTwinB",
     "cannot load plugin KorvaneCompatTwinB: it registers type \"Twin\", which plugin KorvaneCompatTwinA "
     "registered already",
     false},
};

class Refuses : public ::testing::TestWithParam<Refusal> {};

}  // namespace

TEST_P(Refuses, InOneLineNamingThePlugin)
{
    const Refusal& r = GetParam();
    const Outcome o = run(std::string(r.plugins) + " old-nodes.json");
    EXPECT_NE(o.status, 0);
    ASSERT_EQ(o.lines().size(), r.hinted ? 2u : 1u) << o.output;
    EXPECT_NE(o.lines().front().find(r.said), std::string::npos) << o.output;
    if (r.hinted) {
        EXPECT_EQ(o.lines().back().rfind("korvane-run: hint: ", 0), 0u) << o.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Load, Refuses, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.label); });

// Listing made the interim plugin's nodes and crashed on their slots: the
// loader refuses it before anything of it is called.
TEST(Compat, InterimPluginIsRefusedBeforeItsNodesAreListed)
{
    const Outcome o = run("-p KorvaneCompatInterim --list");
    EXPECT_EQ(o.status, 1) << o.output;
    ASSERT_EQ(o.lines().size(), 1u) << o.output;
    EXPECT_TRUE(o.has("cannot load plugin KorvaneCompatInterim: built against the interim 0.1.0's headers"))
        << o.output;
}

// The same file under its name and its path is one plugin, not a clash.
TEST(Compat, OnePluginByNameAndByPathIsLoadedOnce)
{
    const Outcome o = run("-p KorvaneCompatOld -p " + std::string(KORVANE_COMPAT_OLD) + " old-nodes.json");
    EXPECT_EQ(o.status, 0) << o.output;
}
