// What each key of the engine and the flow application means; the README's
// table of keys is checked against these.
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/TbbFlow.h"

using namespace KorvaneTbb;

// Nothing in the rows is enforced here. They state what the code that reads each key does, so a
// change there needs its row changed too. For instance, ">= 0" for "max_in_flight" holds because
// max_in_flight_key throws on a negative or fractional value; when the key is absent it keeps the
// current budget.
std::vector<Korvane::KeyDescription> DataFlowGraph::describe_keys() const
{
    // Each row gives key, type, allowed values (may be empty) and meaning, with an optional fifth
    // text for the default. "fuse" has one because leaving it out is a third choice that neither
    // true nor false can state. "cheap_call_us" is a strict bound, so at 0 no mean call is shorter
    // and no edge is fused.
    return {
        {"max_threads", "integer", "",
         "at most this many bodies run at once and at most this many cores are busy, in every run (the limit holds "
         "for all of oneTBB in the process while the run lasts); 0 = no limit of its own: the engine is as wide as "
         "the oneTBB arena its first run is called from (all cores outside any); below 0 = no limit, as 0"},
        {"summary", "integer", "",
         "one summary line per node after the run, and the run line: 0 none, 1 (or below 0) the node lines at debug "
         "level and the run line at info (but after a failed run), 2 (or more) all at info level"},
        {"dot", "string", "a file path or \"\"",
         "write the graph with its timings in Graphviz DOT to this file after the run; \"\" = none"},
        {"summary_json", "string", "a file path or \"\"",
         "write the summary as JSON to this file after the run; \"\" = none"},
        {"trace", "string", "a file path or \"\"",
         "write every host call as a Chrome trace to this file after the run; \"\" = none"},
        {"trace_max_events", "integer", "0 to 100000000",
         "the trace keeps the first this many calls and counts the rest"},
        {"max_in_flight", "integer", ">= 0",
         "at most this many messages of each source in the graph at once; 0 = no limit (see \"Bounded memory\")"},
        {"fail_on_false", "boolean", "",
         "a run in which any node's call returned false ends with an error naming each such node and its count "
         "(see \"When a node fails\")"},
        {"fail_on_leftovers", "boolean", "",
         "a run that left messages short of a sink (in a join's or fan-in's inputs, or parked in an output port "
         "that has an edge) ends with an error naming each node, port and count; what a port without an edge holds "
         "stays a warning (see \"Leftovers\")"},
        {"slow_call_ms", "number", ">= 0",
         "count each node's calls longer than this many milliseconds, as slow_calls in the JSON summary; 0 = not "
         "counted"},
        {"fuse", "boolean", "",
         "true: run each chain of serial nodes joined one to one (a function's output port with one head, the next "
         "node's input with one tail) as one flow-graph node calling them in turn; every node is still counted, "
         "timed and named as before (see \"Fused chains\"); false: never; absent: only where both nodes' calls "
         "take less than cheap_call_us on average, measured on each source's first 256 messages",
         "automatic"},
        {"cheap_call_us", "number", ">= 0",
         "without fuse, an edge is fused where both nodes' mean call is shorter than this many microseconds; 0 = "
         "none is"},
    };
}

// TbbFlow::configure reads these two keys and adds to what earlier calls connected: an edge listed
// twice is connected once, and an edge missing from a later list stays connected.
std::vector<Korvane::KeyDescription> TbbFlow::describe_keys() const
{
    // The default given for "dfp" must stay the same as the fallback class name in
    // TbbFlow::configure.
    return {
        {"dfp", "string", "\"Class\" or \"Class:name\"", "the engine that runs the edges", "\"TbbDataFlowGraph\""},
        {"edges", "array", "", "the edges, each {\"tail\": {\"node\": \"Type:name\", \"port\": 0}, \"head\": {...}}"},
    };
}
