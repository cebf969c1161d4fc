/*
 * Joins what is known about each node after a run into one JSON object per node, and renders JSON
 * values as text. The leftovers, queue marks and extra fields are matched to a node by its
 * wrapper's address, so they must refer to the same wrapper objects as `nodes`.
 */
#include "report/SummaryJson.h"
#include "KorvaneUtil/Type.h"

#include <map>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

Korvane::Configuration KorvaneTbb::summary_json(const std::vector<Node>& nodes, const std::vector<Leftover>& leftovers,
                                                const queue_high_t& queue_high, const node_fields_t& fields)
{
    // An entry starts as a null value, which the first append turns into an array.
    std::map<const NodeWrapper*, Korvane::Configuration> left;
    for (const auto& l : leftovers) {
        Korvane::Configuration one;
        one["port"] = Json::UInt64(l.port);
        one["side"] = l.input ? "input" : "output";
        one["payloads"] = Json::UInt64(l.payloads);
        left[l.node.get()].append(one);
    }
    Korvane::Configuration list(Json::arrayValue);
    for (const auto& node : nodes) {
        const NodeInfo& info = node->info();
        const SummaryFigures ms = summary_figures(info);
        const double total = info.runtime().count();
        Korvane::Configuration one;
        one["class"] = Korvane::demangle(info.inode()->type_name());
        one["name"] = info.given_name();
        one["calls"] = Json::UInt64(info.calls());
        one["total_s"] = total;
        // A node without calls gets 0, since 0.0 / 0 is NaN, which JSON cannot hold.
        one["mean_s"] = info.calls() ? total / static_cast<double>(info.calls()) : 0.0;
        one["max_s"] = info.max_runtime().count();
        one["total_ms"] = ms.total_ms;
        one["mean_ms"] = ms.mean_ms;
        one["max_ms"] = ms.max_ms;
        one["queue_high"] = Json::Int64(queue_high(*node));
        one["false_calls"] = Json::UInt64(node->lines().false_calls());
        const auto at = left.find(node.get());
        one["leftovers"] = at == left.end() ? Korvane::Configuration(Json::arrayValue) : at->second;
        // Copied last, so an extra field replaces a figure above that has the same key.
        if (const auto extra = fields.find(node.get()); extra != fields.end()) {
            for (const auto& key : extra->second.getMemberNames()) {
                one[key] = extra->second[key];
            }
        }
        list.append(one);
    }
    Korvane::Configuration out;
    out["nodes"] = list;
    return out;
}

std::string KorvaneTbb::readable_json(const Korvane::Configuration& json)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Digits after the point, given the decimal type below: 12.3456789012 becomes 12.345678901,
    // where nine significant digits would give 12.3456789.
    builder["precision"] = 9;
    builder["precisionType"] = "decimal";
    return Json::writeString(builder, json);
}
