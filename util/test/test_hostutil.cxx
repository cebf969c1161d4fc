/*
 * Tests the helpers for configurations, strings and type names, and the graph built from an edge
 * list. Most inputs are JSON literals passed through parse_json, whose second argument is the
 * origin named in error messages. The graph tests feed such values to DfpGraph::configure and read
 * the result back with connections(), in the order the edges were given. Bad input is expected as
 * a ValueError that says where the fault lies.
 */
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace Korvane;

TEST(Configuration, GetFollowsDotPathsAndDefaultsOnlyWhenAbsentOrNull)
{
    auto cfg = parse_json(R"({"a": {"b": 3, "s": "text", "n": null}, "top": 1})", "inline");
    EXPECT_EQ(get<int>(cfg, "a.b", 7), 3);
    EXPECT_EQ(get<int>(cfg, "top", 7), 1);
    EXPECT_EQ(get<int>(cfg, "a.n", 7), 7);
    EXPECT_EQ(get<int>(cfg, "a.missing", 7), 7);
    // "top" is a number and has no members, so a path that goes on below it counts as absent and
    // is no error.
    EXPECT_EQ(get<int>(cfg, "top.deeper", 7), 7);
    EXPECT_EQ(get<std::string>(cfg, "a.s", "x"), "text");
    EXPECT_TRUE(branch(cfg, "nowhere").isNull());
    // A value that is there but of the wrong type throws, even though a default is given;
    // otherwise a mistake in a file would pass as the default.
    EXPECT_THROW(get<int>(cfg, "a.s", 0), ValueError);
}

TEST(Configuration, UpdateLaysValuesOverDefaults)
{
    auto base = parse_json(R"({"keep": 1, "over": 2, "nested": {"x": 1, "y": 2}, "list": [1, 2]})", "base");
    auto over = parse_json(R"({"over": 20, "nested": {"y": 3}, "list": [9], "new": true})", "over");
    // Objects are merged key by key at each depth, anything else is replaced whole: nested keeps x
    // = 1 and takes y = 3, while the list [1, 2] becomes [9] and not [9, 2].
    auto merged = update(base, over);
    EXPECT_EQ(merged, parse_json(R"({"keep": 1, "over": 20, "nested": {"x": 1, "y": 3}, "list": [9], "new": true})",
                                 "expected"));
    // Null as the upper layer changes nothing, so an absent section can be passed as it is.
    EXPECT_EQ(update(base, Configuration()), base);
}

TEST(Configuration, MalformedJsonNamesItsOriginAndPlaceOnOneLine)
{
    try {
        // The value after "b" is missing on the second line, which is the place the message must
        // give.
        parse_json("{\"a\": 1,\n \"b\": }", "graph.json");
        FAIL() << "no exception";
    }
    catch (const ValueError& e) {
        const std::string msg = message_of(e);
        // Only the start is compared, so the parser's own wording may differ between versions.
        EXPECT_EQ(msg.rfind("graph.json: malformed JSON: Line 2", 0), 0u) << msg;
        // JsonCpp spreads its error report over several lines; they have to be joined into one.
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
    EXPECT_THROW(load_json_file("/nonexistent/graph.json"), ValueError);
}

TEST(String, ParsePairSplitsAtTheFirstDelimiter)
{
    using P = std::pair<std::string, std::string>;
    // Without a delimiter the whole text is the first part and the second is empty. That is how a
    // node given as a type alone, such as "Sink", gets an empty name.
    EXPECT_EQ(String::parse_pair("TbbDataFlowGraph", ":"), P("TbbDataFlowGraph", ""));
    EXPECT_EQ(String::parse_pair("Type:name", ":"), P("Type", "name"));
    // Only the first delimiter splits, so a name may itself contain colons.
    EXPECT_EQ(String::parse_pair("Type:a:b", ":"), P("Type", "a:b"));
    EXPECT_EQ(String::parse_pair(":name", ":"), P("", "name"));
    // The delimiter is a string and is skipped as a whole; splitting at ":" would leave ":b".
    EXPECT_EQ(String::parse_pair("a::b", "::"), P("a", "b"));
}

TEST(Type, DemanglesTypeNames)
{
    EXPECT_EQ(demangle(typeid(int).name()), "int");
    EXPECT_EQ(demangle(typeid(std::shared_ptr<ValueError>).name()), "std::shared_ptr<Korvane::ValueError>");
    std::shared_ptr<ValueError> p;
    // type() goes by the declared type of its argument; the pointer is null here and there is no
    // object to ask.
    EXPECT_EQ(type(p), "std::shared_ptr<Korvane::ValueError>");
}

// Goes from a type through the compiler's mangled name to the readable one, as a caller holding
// only a type_info would.
template <class T>
std::string readable()
{
    return readable_type(typeid(T).name());
}

// A comparator that is not the default, so it has to appear in the name. It stands outside any
// namespace to read as plain "Odd"; in an unnamed one the demangled name would carry a prefix.
struct Odd {
    bool operator()(int a, int b) const { return a > b; }
};

TEST(Type, StandardTypesReadAsWritten)
{
    // Template arguments equal to the library's defaults are dropped from the end: a map with
    // std::greater loses its allocator but keeps the comparator. const is moved in front in
    // template arguments, yet inside a function signature the demangler's "std::string const&"
    // stays.
    const std::vector<std::pair<std::string, std::string>> cases{
        {readable<std::string>(), "std::string"},
        {readable<std::vector<std::string>>(), "std::vector<std::string>"},
        {readable<std::unordered_map<std::string, long>>(), "std::unordered_map<std::string, long>"},
        {readable<std::map<std::string, std::vector<int>>>(), "std::map<std::string, std::vector<int>>"},
        {readable<std::vector<const char*>>(), "std::vector<const char*>"},
        {readable<std::set<std::wstring>>(), "std::set<std::wstring>"},
        {readable<std::unordered_set<int>>(), "std::unordered_set<int>"},
        {readable<std::unique_ptr<std::string>>(), "std::unique_ptr<std::string>"},
        {readable<std::priority_queue<int>>(), "std::priority_queue<int>"},
        {readable<std::string_view>(), "std::string_view"},
        {readable<std::ostringstream>(), "std::ostringstream"},
        {readable<std::shared_ptr<const std::vector<double>>>(), "std::shared_ptr<const std::vector<double>>"},
        {readable<std::tuple<int, std::string>>(), "std::tuple<int, std::string>"},
        {readable<std::function<void(const std::string&, int)>>(), "std::function<void (std::string const&, int)>"},
        // An argument that is not the default stays, and so does every one before it.
        {readable<std::set<int, Odd>>(), "std::set<int, Odd>"},
        {readable<std::map<int, int, std::greater<int>>>(), "std::map<int, int, std::greater<int>>"},
        {readable<std::vector<std::pair<const int, int>>>(), "std::vector<std::pair<const int, int>>"},
        // Not a type name: left as it is.
        {short_type_name("a<b"), "a<b"},
        {short_type_name("x > y"), "x > y"},
    };
    for (const auto& [got, expected] : cases) {
        EXPECT_EQ(got, expected);
    }
}

TEST(DfpGraph, KeepsEdgeOrderSharesVerticesAndDefaultsPorts)
{
    DfpGraph graph;
    graph.configure(parse_json(R"([
        {"tail": {"node": "Src:a", "port": 0}, "head": {"node": "Fan:f"}},
        {"tail": {"node": "Fan:f", "port": 2}, "head": {"node": "Sink", "port": -1}},
        {"tail": {"node": "Src:a"}, "head": {"node": "Fan:f", "port": 1}}
    ])",
                               "edges"));
    auto conns = graph.connections();
    // Stops the test here if the count is wrong, since the elements are indexed below.
    ASSERT_EQ(conns.size(), 3u);
    auto [t0, h0, e0] = conns[0];
    EXPECT_EQ(t0.type, "Src");
    EXPECT_EQ(t0.name, "a");
    EXPECT_EQ(h0.type, "Fan");
    EXPECT_EQ(e0.tail, 0);
    // The head gave no port, which means port 0.
    EXPECT_EQ(e0.head, 0);
    auto [t1, h1, e1] = conns[1];
    EXPECT_EQ(t1.name, "f");
    EXPECT_EQ(h1.type, "Sink");
    EXPECT_EQ(h1.name, "");
    EXPECT_EQ(e1.tail, 2);
    // A negative port is kept as given and not taken for a missing one.
    EXPECT_EQ(e1.head, -1);
    // The first and third edges join the same two nodes but differ in the head port, 0 and 1, so
    // both are kept.
    EXPECT_EQ(std::get<2>(conns[2]).head, 1);

    // A second edge list adds to the first.
    graph.configure(parse_json(R"([{"tail": {"node": "Src:b"}, "head": {"node": "Sink"}}])", "more"));
    EXPECT_EQ(graph.connections().size(), 4u);
    graph.configure(Configuration());
    // Null is an empty edge list, not an error, and does not clear the graph.
    EXPECT_EQ(graph.connections().size(), 4u);
}

// A list with a fault adds nothing, so a corrected list can follow it.
TEST(DfpGraph, ARefusedListAddsNoEdge)
{
    DfpGraph graph;
    graph.configure(parse_json(R"([{"tail": {"node": "A"}, "head": {"node": "B"}}])", "first"));
    // Each list starts with a good edge, B to C, and fails on its second: one lacks a head, one
    // closes the cycle A, B, C, and one repeats the edge from the first list. The last two faults
    // show only when a list is judged together with the edges already held.
    for (const char* bad :
         {R"([{"tail": {"node": "B"}, "head": {"node": "C"}}, {"tail": {"node": "C"}}])",
          R"([{"tail": {"node": "B"}, "head": {"node": "C"}}, {"tail": {"node": "C"}, "head": {"node": "A"}}])",
          R"([{"tail": {"node": "B"}, "head": {"node": "C"}}, {"tail": {"node": "A"}, "head": {"node": "B"}}])"}) {
        EXPECT_THROW(graph.configure(parse_json(bad, "bad")), ValueError) << bad;
        EXPECT_EQ(graph.connections().size(), 1u) << bad;
    }
    // Would be refused as a duplicate if one of the bad lists had left its B to C behind.
    graph.configure(parse_json(R"([{"tail": {"node": "B"}, "head": {"node": "C"}}])", "fixed"));
    EXPECT_EQ(graph.connections().size(), 2u);
}

TEST(DfpGraph, MalformedEdgesNameTheEdgeAndTheKey)
{
    // The second text is searched for within the message. Edges are counted from 0 within the
    // list. In the duplicate case the third edge equals the first because a missing port is 0,
    // while the second differs in its head port; in the cycle case C to A is refused as it leads
    // back through B to C.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"edges": 1})", "edges must be an array"},
        {R"([1])", "edge 0: must be an object"},
        {R"([{"head": {"node": "B"}}])", "edge 0: \"tail\" must be an object"},
        {R"([{"tail": {"node": "A"}, "head": {"node": "B"}}, {"tail": {"port": 0}, "head": {"node": "B"}}])",
         "edge 1: \"tail.node\" must be a non-empty string"},
        {R"([{"tail": {"node": "A", "port": "0"}, "head": {"node": "B"}}])",
         "edge 0: \"tail.port\" must be an integer"},
        {R"([{"tail": {"node": "A"}, "head": {"node": ":x"}}])", "edge 0: \"head.node\" has an empty type"},
        {R"([{"tail": {"node": "A"}, "head": {"node": "B", "port": 1}}, {"tail": {"node": "A"}, "head": {"node": "B"}},
             {"tail": {"node": "A", "port": 0}, "head": {"node": "B", "port": 1}}])",
         "edge 2: A[0] -> B[1] is given twice"},
        {R"([{"tail": {"node": "A"}, "head": {"node": "B"}}, {"tail": {"node": "B"}, "head": {"node": "C"}},
             {"tail": {"node": "C"}, "head": {"node": "D"}}, {"tail": {"node": "C"}, "head": {"node": "A"}}])",
         "edge 3: C -> A closes a cycle"},
    };
    for (const auto& [json, expected] : cases) {
        DfpGraph graph;
        auto cfg = parse_json(json, "case");
        try {
            // The first case wraps its value in an object to hand over a bare number; the others
            // are arrays and go in whole.
            graph.configure(cfg.isObject() ? cfg["edges"] : cfg);
            // Does not leave the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << json;
        }
        catch (const ValueError& e) {
            EXPECT_NE(message_of(e).find(expected), std::string::npos) << message_of(e);
        }
    }
}
