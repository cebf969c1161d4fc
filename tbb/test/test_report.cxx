// What a run leaves for people and programs besides the log: the graph in DOT
// ("dot") and the summary as JSON ("summary_json"). Both are read back and
// held against the summary lines of the same run.
#include "TestDir.h"
#include "Support.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "report/GraphDot.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
namespace fs = std::filesystem;

namespace {

const int n = 200;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A DOT label as its lines, the escapes of dot_escape undone.
std::vector<std::string> label_lines(const std::string& escaped)
{
    std::vector<std::string> lines{""};
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            lines.back() += escaped[i];
        }
        else if (escaped[++i] == 'n') {
            lines.emplace_back();
        }
        else {
            lines.back() += escaped[i];
        }
    }
    return lines;
}

struct DotGraph {
    std::map<std::string, std::vector<std::string>> labels;  // by node id
    std::multiset<std::tuple<std::string, std::string, size_t, size_t>> edges;
};

DotGraph parse_dot(const std::string& text)
{
    static const std::regex node(R"re(^  (n\d+) \[label="((?:[^"\\]|\\.)*)", fillcolor="[0-9. ]+"\];$)re");
    static const std::regex edge(R"re(^  (n\d+) -> (n\d+) \[label="(\d+) -> (\d+)"\];$)re");
    DotGraph graph;
    std::istringstream in(text);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, m, node)) {
            EXPECT_TRUE(graph.labels.emplace(m[1], label_lines(m[2])).second) << "node twice: " << line;
        }
        else if (std::regex_match(line, m, edge)) {
            graph.edges.emplace(m[1], m[2], std::stoul(m[3]), std::stoul(m[4]));
        }
    }
    return graph;
}

// source -> function -> sink, and source -> sink: every node has more than
// one edge, and the source's instance name needs escaping in DOT.
class Report : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_dir = Korvane::test::test_dir();
        source->set_name(source_name);
    }

    // Runs the graph with these keys laid over summary 2; returns the summary lines.
    std::vector<std::string> run(Korvane::Configuration cfg)
    {
        LogCapture capture;
        cfg["summary"] = 2;
        dfg.configure(cfg);
        EXPECT_TRUE(dfg.connect(source, fn, 0, 0));
        EXPECT_TRUE(dfg.connect(fn, sink, 0, 0));
        EXPECT_TRUE(dfg.connect(source, sink, 0, 0));
        EXPECT_TRUE(dfg.run());
        return capture.texts(spdlog::level::info);
    }

    fs::path m_dir;
    const std::string source_name = "we\"ird\\name";
    DataFlowGraph dfg;
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>(n);
    std::shared_ptr<ApplyFunction> fn = std::make_shared<ApplyFunction>([](int in, int& out) {
        busy_wait_us(50);
        out = in;
        return true;
    });
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

// The summary line that starts with `prefix`, or "".
std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const auto& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return "";
}

}  // namespace

TEST_F(Report, DotHasEveryNodeOnceAndEveryEdgeWithItsPortsAndTheSummaryFigures)
{
    Korvane::Configuration cfg;
    cfg["dot"] = (m_dir / "graph.dot").string();
    const auto summary = run(cfg);
    const std::string text = read_file(m_dir / "graph.dot");
    ASSERT_EQ(text.rfind("digraph \"TbbDataFlowGraph\" {\n", 0), 0u) << text;
    const DotGraph graph = parse_dot(text);

    std::map<std::string, std::string> id_of;  // by class name
    for (const auto& [id, lines] : graph.labels) {
        ASSERT_EQ(lines.size(), 4u) << id;
        id_of[lines[0]] = id;
        // Class, "instance" and the figures, as the summary line has them.
        EXPECT_NE(line_starting(summary,
                                lines[0] + " " + lines[1] + " " + lines[2].substr(0, lines[2].size() - 3) + " mean="),
                  "")
            << lines[2];
        EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " ms");
        EXPECT_TRUE(std::regex_match(lines[3], std::regex("[0-9]+% of node time"))) << lines[3];
    }
    const std::string src = id_of["KorvaneTbb::test::CountingSource"];
    const std::string fun = id_of["KorvaneTbb::test::ApplyFunction"];
    const std::string snk = id_of["KorvaneTbb::test::RecordingSink"];
    ASSERT_EQ(graph.labels.size(), 3u);
    EXPECT_EQ(graph.labels.at(src)[1], "\"" + source_name + "\"");
    EXPECT_EQ(graph.labels.at(src)[2].rfind("calls=" + std::to_string(n + 1) + " time=", 0), 0u);
    EXPECT_EQ(graph.labels.at(snk)[2].rfind("calls=" + std::to_string(2 * n) + " time=", 0), 0u);
    using E = std::tuple<std::string, std::string, size_t, size_t>;
    EXPECT_EQ(graph.edges, (std::multiset<E>{{src, fun, 0, 0}, {fun, snk, 0, 0}, {src, snk, 0, 0}}));
}

TEST_F(Report, SummaryJsonMatchesTheSummaryLinesInTheirOrder)
{
    Korvane::Configuration cfg;
    cfg["summary_json"] = (m_dir / "summary.json").string();
    const auto summary = run(cfg);
    const Korvane::Configuration json = Korvane::load_json_file((m_dir / "summary.json").string());
    const Korvane::Configuration& nodes = json["nodes"];
    // The node lines, then the run's.
    ASSERT_EQ(nodes.size() + 1, summary.size());

    const std::map<std::string, Json::UInt64> calls{{"KorvaneTbb::test::CountingSource", n + 1},
                                                    {"KorvaneTbb::test::ApplyFunction", n},
                                                    {"KorvaneTbb::test::RecordingSink", 2 * n}};
    for (Json::ArrayIndex i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        SCOPED_TRACE(node.toStyledString());
        EXPECT_EQ(node["calls"].asUInt64(), calls.at(node["class"].asString()));
        // The same figures, in the same order, as the log line.
        std::ostringstream line;
        line << node["class"].asString() << " \"" << node["name"].asString() << "\" calls=" << node["calls"].asUInt64()
             << " time=" << node["total_ms"].asDouble() << " mean=" << node["mean_ms"].asDouble()
             << " max=" << node["max_ms"].asDouble() << " [ms]";
        EXPECT_EQ(line.str(), summary[i]);
        // Seconds as measured, to the nanosecond: the milliseconds are cut from them.
        const double total_s = node["total_s"].asDouble();
        EXPECT_NEAR(std::trunc(total_s * 1000), node["total_ms"].asDouble(), 1);
        EXPECT_NEAR(std::trunc(node["max_s"].asDouble() * 1000), node["max_ms"].asDouble(), 1);
        EXPECT_NEAR(node["mean_s"].asDouble() * node["calls"].asDouble(), total_s, 1e-9 * node["calls"].asDouble());
        EXPECT_LE(node["max_s"].asDouble(), total_s);
        if (i > 0) {
            EXPECT_GE(nodes[i - 1]["total_s"].asDouble(), total_s) << "largest total first";
        }
    }
}

TEST(GraphDot, LabelsEachEdgeWithItsPortsAndEscapesNames)
{
    // Stand-in wrappers: the writer reads only their statistics.
    struct Stub : NodeWrapper {
        explicit Stub(INode::pointer node) { m_info.set(std::move(node)); }
    };
    auto a = std::make_shared<CountingSource>();
    a->set_name("a");
    auto b = std::make_shared<CountingSource>();
    b->set_name("b");
    Node ta = std::make_shared<Stub>(a), tb = std::make_shared<Stub>(b);
    std::ostringstream os;
    write_dot(os, "T \"x\"", Topology({{ta, tb, 2, 1}, {tb, ta, 0, 3}, {ta, tb, 2, 1}}));
    const std::string text = os.str();
    EXPECT_EQ(text.rfind("digraph \"T \\\"x\\\"\" {\n", 0), 0u) << text;
    const DotGraph graph = parse_dot(text);
    using E = std::tuple<std::string, std::string, size_t, size_t>;
    EXPECT_EQ(graph.edges, (std::multiset<E>{{"n0", "n1", 2, 1}, {"n1", "n0", 0, 3}, {"n0", "n1", 2, 1}}));
    ASSERT_EQ(graph.labels.size(), 2u);
    EXPECT_EQ(graph.labels.at("n0")[1], "\"a\"");
    EXPECT_EQ(graph.labels.at("n1")[2], "calls=0 time=0 ms");
    EXPECT_EQ(graph.labels.at("n1")[3], "0% of node time");
}

TEST(GraphDot, EscapesQuotesBackslashesAndLineEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},  {"a\"b", "a\\\"b"},   {"a\\b", "a\\\\b"}, {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\nb"}, {"\\\"", "\\\\\\\""}, {"", ""},           {"ünï", "ünï"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(dot_escape(text), escaped) << text;
    }
}

namespace {

// Where the report goes: into a directory that does not exist, onto an
// existing directory, or into one that is removed after configure.
enum class Target { missing_directory, directory, removed_later };

struct Unwritable {
    const char* label;
    const char* key;
    Target target;
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.label; }

// The message of the ValueError that `call` throws.
std::string value_error_of(const std::function<void()>& call)
{
    try {
        call();
    }
    catch (const Korvane::ValueError& e) {
        return Korvane::message_of(e);
    }
    return "(no ValueError)";
}

class ReportPath : public ::testing::TestWithParam<Unwritable> {};

}  // namespace

// A path that cannot be written is refused by configure, before the run; one
// that fails only when the run writes fails then. Both name the key and path.
TEST_P(ReportPath, UnwritableIsAValueErrorNamingKeyAndPath)
{
    const Unwritable& u = GetParam();
    const fs::path dir = Korvane::test::test_dir();
    const std::string path = u.target == Target::directory           ? dir.string()
                             : u.target == Target::missing_directory ? (dir / "no-such-dir" / "out").string()
                                                                     : (dir / "out").string();
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg[u.key] = path;
    const std::string expected = std::string("TbbDataFlowGraph \"") + u.key + "\": cannot write " + path + ": ";
    if (u.target != Target::removed_later) {
        EXPECT_EQ(value_error_of([&] { dfg.configure(cfg); }).rfind(expected, 0), 0u);
        return;
    }
    dfg.configure(cfg);
    fs::remove_all(dir);
    dfg.connect(std::make_shared<CountingSource>(3), std::make_shared<RecordingSink>(), 0, 0);
    EXPECT_EQ(value_error_of([&] { dfg.run(); }).rfind(expected, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BothKeys, ReportPath,
    ::testing::Values(Unwritable{"DotInMissingDirectory", "dot", Target::missing_directory},
                      Unwritable{"JsonInMissingDirectory", "summary_json", Target::missing_directory},
                      Unwritable{"DotOntoADirectory", "dot", Target::directory},
                      Unwritable{"JsonOntoADirectory", "summary_json", Target::directory},
                      Unwritable{"DotRemovedAfterConfigure", "dot", Target::removed_later},
                      Unwritable{"JsonRemovedAfterConfigure", "summary_json", Target::removed_later}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReportKeys, DefaultToEmptyAndKeepTheirValueWhenAbsent)
{
    DataFlowGraph dfg;
    EXPECT_EQ(dfg.default_configuration()["dot"].asString(), "");
    EXPECT_EQ(dfg.default_configuration()["summary_json"].asString(), "");
    Korvane::Configuration cfg;
    cfg["dot"] = "g.dot";
    dfg.configure(cfg);
    dfg.configure(Korvane::Configuration(Json::objectValue));
    EXPECT_EQ(dfg.default_configuration()["dot"].asString(), "g.dot");

    // A number or a flag is no file name: "5" or "true" would be made up.
    for (const Korvane::Configuration& value : {Korvane::Configuration(5), Korvane::Configuration(true)}) {
        Korvane::Configuration bad;
        bad["summary_json"] = value;
        EXPECT_EQ(value_error_of([&] { dfg.configure(bad); }),
                  "TbbDataFlowGraph \"summary_json\" must be a file path (a string)");
    }
}
