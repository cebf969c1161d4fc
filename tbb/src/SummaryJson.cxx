/*
 * Builds the JSON form of the run summary, one entry per wrapper in the order given.
 */
#include "KorvaneTbb/SummaryJson.h"
#include "KorvaneUtil/Type.h"

using namespace KorvaneTbb;

Korvane::Configuration KorvaneTbb::summary_json(const std::vector<Node>& nodes)
{
    // Typed as an array from the start, so a run without nodes gives [] and not null.
    Korvane::Configuration list(Json::arrayValue);
    for (const auto& node : nodes) {
        const NodeInfo& info = node->info();
        const SummaryFigures ms = summary_figures(info);
        // The seconds stay uncut, unlike the milliseconds: 0.0129 s gives total_s 0.0129 but
        // total_ms 12.
        const double total = info.runtime().count();
        Korvane::Configuration one;
        one["class"] = Korvane::demangle(info.inode()->type_name());
        one["name"] = info.instance_name();
        one["calls"] = Json::UInt64(info.calls());
        one["total_s"] = total;
        one["mean_s"] = info.calls() ? total / static_cast<double>(info.calls()) : 0.0;
        one["max_s"] = info.max_runtime().count();
        one["total_ms"] = ms.total_ms;
        one["mean_ms"] = ms.mean_ms;
        one["max_ms"] = ms.max_ms;
        list.append(one);
    }
    Korvane::Configuration out;
    out["nodes"] = list;
    return out;
}
