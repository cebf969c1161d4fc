/*
 * Writes a topology as DOT text, with node boxes labelled and shaded from the figures their
 * wrappers hold. write_dot first sums the run time of all nodes, because each box needs its share
 * of that total for both label and fill. Text from outside passes through quoted, which relies on
 * dot_escape to keep it inside its string.
 */
#include "report/GraphDot.h"
#include "KorvaneUtil/Type.h"

#include <cmath>
#include <sstream>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

namespace {

// Lines joined by DOT line breaks, as one double-quoted string.
std::string quoted(const std::vector<std::string>& lines)
{
    std::string out = "\"";
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is escaped before the separator is added; escaping the joined text would
        // double the separator's backslash and print it literally.
        out += (i ? "\\n" : "") + dot_escape(lines[i]);
    }
    return out + "\"";
}

std::string label(const NodeWrapper& node, double share)
{
    // The figures print as in the summary line, so the two can be compared.
    const NodeInfo& info = node.info();
    std::ostringstream figures;
    figures << "calls=" << info.calls() << " time=" << summary_figures(info).total_ms << " ms";
    std::vector<std::string> lines{Korvane::demangle(info.inode()->type_name()), "\"" + info.given_name() + "\"",
                                   figures.str(), std::to_string(std::lround(share * 100)) + "% of node time"};
    if (const std::size_t falses = node.lines().false_calls()) {
        lines.push_back(std::to_string(falses) + (falses == 1 ? " call" : " calls") + " returned false");
    }
    if (info.overlapped()) {
        lines.push_back("parallel calls");
    }
    return quoted(lines);
}

// Orange, from pale for an idle node to strong for the one that took all the time.
std::string fill(double share)
{
    // Only the saturation moves with the share: 0 gives 0.050, 0.5 gives 0.475 and 1 gives 0.900,
    // all with three decimals.
    std::ostringstream hsv;
    hsv.precision(3);
    hsv << std::fixed << "0.08 " << 0.05 + 0.85 * share << " 1.0";
    return hsv.str();
}

}  // namespace

std::string KorvaneTbb::dot_escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        // Dropped, so that a CR LF pair makes one line break.
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

void KorvaneTbb::write_dot(std::ostream& os, const std::string& title, const Topology& graph, const std::string& run)
{
    const std::vector<Node>& nodes = graph.nodes();
    const graph_edges_t& edges = graph.edges();
    double total = 0;
    for (const auto& node : nodes) {
        total += node->info().runtime().count();
    }

    std::ostringstream summary;
    // The total is in seconds and shown in whole milliseconds, cut off rather than rounded: 0.2137
    // s prints as 213.
    summary << title << ": " << nodes.size() << " nodes, " << edges.size() << " edges, " << std::trunc(total * 1000)
            << " ms in nodes" << (run.empty() ? "" : ", " + run);
    os << "digraph " << quoted({title}) << " {\n"
       << "  graph [rankdir=LR, fontname=\"Helvetica\", label=" << quoted({summary.str()}) << "];\n"
       << "  node [shape=box, style=\"rounded,filled\", fontname=\"Helvetica\"];\n"
       << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Without any measured time every share is 0, which avoids dividing by zero and leaves all
        // boxes at the palest shade.
        const double share = total > 0 ? nodes[i]->info().runtime().count() / total : 0;
        os << "  n" << i << " [label=" << label(*nodes[i], share) << ", fillcolor=\"" << fill(share) << "\"];\n";
    }
    for (const auto& edge : edges) {
        // id_of yields the index into nodes() that named the boxes above, so arrows and boxes
        // agree.
        os << "  n" << graph.id_of(*edge.tail) << " -> n" << graph.id_of(*edge.head) << " [label=\"" << edge.sport
           << " -> " << edge.rport << "\"];\n";
    }
    os << "}\n";
}
