// Bad configurations and edge lists, each through TbbFlow in this process and
// through korvane-run as a user would run it: every one ends in a clear error
// that names what is wrong (or, where the behaviour is defined, in that
// result), and none crashes or hangs.
#include "TestDir.h"
#include "ItemNodes.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneUtil/NamedFactory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace Korvane;
using KorvaneTbb::test::LogCapture;

namespace badinput {

// A node of another port type than the example nodes' ints.
struct ItemStore : KorvaneTbb::test::ItemSink {
    ItemStore() : ItemSink(KorvaneTbb::test::NodeOptions{}) {}
};

}  // namespace badinput

KORVANE_FACTORY(ItemStore, badinput::ItemStore, Korvane::INode)

namespace {

struct BadInput {
    BadInput(const char* label, std::string flow, std::string error, std::string critical = "", bool runner = true,
             std::string runner_error = "")
      : label(label),
        flow(std::move(flow)),
        error(std::move(error)),
        critical(std::move(critical)),
        runner(runner),
        runner_error(runner_error.empty() ? this->error : std::move(runner_error))
    {}
    const char* label;
    std::string flow;          // TbbFlow's configuration; "$" stands for the case's own instance name
    std::string error;         // part of the error; empty when configure succeeds
    std::string critical;      // the engine's refusal in the log, if any
    bool runner;               // korvane-run knows every class it names
    std::string runner_error;  // part of korvane-run's error line, which checks type names itself
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.label; }

std::string edge(const std::string& tail, const std::string& head)
{
    return R"({"tail": {"node": ")" + tail + R"("}, "head": {"node": ")" + head + R"("}})";
}

std::string edges(const std::vector<std::string>& list)
{
    std::string out = R"({"edges": [)";
    for (size_t i = 0; i < list.size(); ++i) {
        out += (i ? ", " : "") + list[i];
    }
    return out + "]}";
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const std::string src = "CountingSource:$";
const std::string fn = "CpuBurner:$";
const std::string sink = "OrderedSink:$";
const std::string ok;

const std::vector<BadInput> cases = {
    // Empty graphs are fine: nothing to connect, nothing to run.
    {"EmptyObject", "{}", ok},
    {"EmptyEdges", R"({"edges": []})", ok},
    {"NullEdges", R"({"edges": null})", ok},
    // JSON that does not parse.
    {"Truncated", R"({"edges": [)", "malformed JSON"},
    {"TrailingText", R"({"edges": []} ])", "malformed JSON"},
    {"DuplicateKey", R"({"edges": [], "edges": [)" + edge(src, sink) + "]}", "malformed JSON"},
    {"DeepNesting", std::string(5000, '[') + std::string(5000, ']'), "malformed JSON"},
    // Wrong types for every key.
    // (The runner refuses such "data" itself.)
    {"NotAnObject", R"([])", "TbbFlow: the configuration must be an object", "", false},
    {"DfpNotAString", R"({"dfp": ["TbbDataFlowGraph"]})", "TbbFlow: \"dfp\" must be a string"},
    {"DfpAnObject", R"({"dfp": {"class": "TbbDataFlowGraph"}})", "TbbFlow: \"dfp\" must be a string"},
    // A number or a boolean is read as the class name it spells.
    {"DfpNumber", R"({"dfp": 42})", "No factory for class 42"},
    {"DfpBoolean", R"({"dfp": true})", "No factory for class true"},
    {"EdgesNotAnArray", R"({"edges": 5})", "edges must be an array"},
    {"EdgesAnObject", R"({"edges": )" + edge(src, sink) + "}", "edges must be an array"},
    {"EdgeNotAnObject", R"({"edges": [5]})", "edge 0: must be an object"},
    {"TailNotAnObject", R"({"edges": [{"tail": ")" + src + R"(", "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail\" must be an object"},
    {"HeadMissing", R"({"edges": [{"tail": {"node": ")" + src + R"("}}]})", "edge 0: \"head\" must be an object"},
    {"NodeNotAString", R"({"edges": [{"tail": {"node": 5}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail.node\" must be a non-empty string"},
    {"NodeEmpty", edges({edge("", sink)}), "edge 0: \"tail.node\" must be a non-empty string"},
    {"NodeWithoutClass", edges({edge(src, ":$")}), "edge 0: \"head.node\" has an empty type"},
    {"PortAString",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": "0"}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail.port\" must be an integer"},
    {"PortAFraction",
     R"({"edges": [{"tail": {"node": ")" + src + R"("}, "head": {"node": ")" + sink + R"(", "port": 0.5}}]})",
     "edge 0: \"head.port\" must be an integer"},
    {"PortABool",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": true}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail.port\" must be an integer"},
    // Misspelt keys would otherwise leave a port at 0 without a word.
    {"UnknownEndKey",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "prot": 1}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: unknown key \"prot\" in \"tail\""},
    {"UnknownEdgeKey",
     R"({"edges": [{"tail": {"node": ")" + src + R"("}, "head": {"node": ")" + sink + R"("}, "weight": 2}]})",
     "edge 0: unknown key \"weight\""},
    // Unknown classes, and classes that are no node or no engine.
    {"UnknownNodeClass", edges({edge(src, "NoSuchNode:$")}), "No factory for class NoSuchNode", "", true,
     "unknown type \"NoSuchNode\" (plugins loaded: KorvaneTbb, KorvaneExamples; no plugin in "},
    {"NodeIsNoNode", edges({edge(src, "TbbFlow:$")}), "Failed to cast instance", "", true,
     "\"TbbFlow\" is no node type"},
    {"UnknownEngine", R"({"dfp": "NoSuchEngine"})", "No factory for class NoSuchEngine", "", true,
     "unknown type \"NoSuchEngine\" (plugins loaded: KorvaneTbb, KorvaneExamples; no plugin in "},
    {"EngineIsNoEngine", R"({"dfp": "TbbFlow:$"})", "Failed to cast instance", "", true,
     "\"TbbFlow\" is no engine type"},
    {"EngineWithoutClass", R"({"dfp": ":$"})", "No factory for class ", "", true, "unknown type \"\""},
    // Ports: a missing or null one is 0; negative, out of range and huge ones are refused.
    {"PortNull",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": null}, "head": {"node": ")" + sink + R"("}}]})", ok},
    {"NegativeTailPort",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": -1}, "head": {"node": ")" + sink + R"("}}]})",
     "edge connection error", "bad tail port index: 18446744073709551615 out of 1 for KorvaneExamples::CountingSource"},
    {"NegativeHeadPort",
     R"({"edges": [{"tail": {"node": ")" + src + R"("}, "head": {"node": ")" + sink + R"(", "port": -2147483648}}]})",
     "edge connection error", "bad head port index: 18446744071562067968 out of 1 for KorvaneExamples::OrderedSink"},
    {"TailPortOutOfRange",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": 1}, "head": {"node": ")" + sink + R"("}}]})",
     "edge connection error", "bad tail port index: 1 out of 1 for KorvaneExamples::CountingSource"},
    {"HeadPortOfASource", R"({"edges": [{"tail": {"node": ")" + fn + R"("}, "head": {"node": ")" + src + R"("}}]})",
     "edge connection error", "bad head port index: 0 out of 0 for KorvaneExamples::CountingSource"},
    {"PortIntMax",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": 2147483647}, "head": {"node": ")" + sink + R"("}}]})",
     "edge connection error", "bad tail port index: 2147483647 out of 1 for KorvaneExamples::CountingSource"},
    {"PortBeyondInt",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": 4294967296}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail.port\" is out of range: 4294967296"},
    {"PortHuge",
     R"({"edges": [{"tail": {"node": ")" + src + R"(", "port": 1e300}, "head": {"node": ")" + sink + R"("}}]})",
     "edge 0: \"tail.port\" is out of range: 1e+300"},
    // Types.
    {"TypeMismatch", edges({edge(src, "ItemStore:$")}), "edge connection error",
     "edge type mismatch: tail:KorvaneExamples::CountingSource[0]=int "
     "head=badinput::ItemStore[0]=KorvaneTbb::test::Item",
     false},
    // Edges that repeat or close a loop.
    {"DuplicateEdge", edges({edge(src, sink), edge(src, sink)}),
     "edge 1: CountingSource:$[0] -> OrderedSink:$[0] is given twice"},
    {"SelfLoop", edges({edge(src, fn), edge(fn, fn), edge(fn, sink)}),
     "edge 1: CpuBurner:$ -> CpuBurner:$ closes a cycle"},
    {"Cycle", edges({edge(src, fn), edge(fn, "CpuBurner:$b"), edge("CpuBurner:$b", fn)}),
     "edge 2: CpuBurner:$b -> CpuBurner:$ closes a cycle"},
    // Colons beyond the first belong to the instance name.
    {"NameWithColons", edges({edge("CountingSource:$:a:b", "OrderedSink:$:a:b")}), ok},
};

class BadInputTable : public ::testing::TestWithParam<BadInput> {
  protected:
    static void SetUpTestSuite()
    {
        PluginManager::instance().add("KorvaneTbb");
        PluginManager::instance().add("KorvaneExamples");
        make_ItemStore_factory();
    }
};

// The text of what configure threw, or "" when it returned.
std::string configure_error(IConfigurable& flow, const std::string& text)
{
    try {
        flow.configure(parse_json(text, "flow"));
    }
    catch (const boost::exception& e) {
        return message_of(e);
    }
    catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_P(BadInputTable, ThroughTbbFlow)
{
    const BadInput& b = GetParam();
    LogCapture log;
    // Each case has a flow, an engine and nodes of its own.
    std::string text = b.flow;
    if (text.front() == '{' && text.find("\"dfp\"") == std::string::npos) {
        text.insert(1, std::string(R"("dfp": "TbbDataFlowGraph:$")") + (text == "{}" ? "" : ", "));
    }
    text = replace_all(text, "$", b.label);
    auto flow = Factory::lookup<IConfigurable>("TbbFlow", b.label);
    const std::string error = configure_error(*flow, text);
    if (b.error.empty()) {
        EXPECT_EQ(error, "");
    }
    else {
        EXPECT_NE(error.find(replace_all(b.error, "$", b.label)), std::string::npos)
            << "expected \"" << b.error << "\" in \"" << error << "\"";
    }
    if (!b.critical.empty()) {
        const auto critical = log.texts(spdlog::level::critical);
        EXPECT_NE(std::find(critical.begin(), critical.end(), b.critical), critical.end()) << b.critical;
    }
    // Whatever configure made of it, running it must finish: after a refusal
    // the edges made before it run.
    if (!HasFailure()) {
        EXPECT_NO_THROW(Factory::lookup<IApplication>("TbbFlow", b.label)->execute());
    }
}

struct Outcome {
    bool exited;
    int status;
    std::string output;
};

// korvane-run on a configuration file that holds one TbbFlow entry.
Outcome run_runner(const BadInput& b)
{
    const std::string path = (Korvane::test::test_dir() / "flow.json").string();
    std::ofstream(path) << R"([{"type": "TbbFlow", "data": )" << replace_all(b.flow, "$", "x") << "}]\n";
    const std::string cmd =
        std::string("timeout -k 5 60 '") + KORVANE_RUN + "' -L warn -p KorvaneExamples '" + path + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string output;
    char buf[4096];
    for (size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) {
        output.append(buf, n);
    }
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST_P(BadInputTable, ThroughTheRunner)
{
    const BadInput& b = GetParam();
    if (!b.runner) {
        GTEST_SKIP() << "names a class that only this test provides";
    }
    const Outcome r = run_runner(b);
    ASSERT_TRUE(r.exited) << "killed by a signal\n" << r.output;
    ASSERT_NE(r.status, 124) << "timed out\n" << r.output;
    if (b.error.empty()) {
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("korvane-run: error: "), std::string::npos) << r.output;
        return;
    }
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string line = "korvane-run: error: ";
    const auto at = r.output.rfind(line);
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(line), at) << "one error line only\n" << r.output;
    const std::string error_line = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(error_line.find(replace_all(b.runner_error, "$", "x")), std::string::npos) << error_line;
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputTable, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
