// Arbitrary bytes through everything that reads a user's configuration: the
// JSON parser, the edge list as TbbFlow hands it to DfpGraph, and the key
// helpers that components read their settings with. Every input must end in a
// value or a ValueError with a message; anything else that escapes, and every
// sanitizer report, is a finding.
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Korvane;

namespace {

// Read the edge list and walk what it made, as TbbFlow does.
void read_edges(const Configuration& edges)
{
    DfpGraph graph;
    try {
        graph.configure(edges);
    }
    catch (const ValueError& err) {
        // A refusal must say why; the edges before it stay and are walked below.
        if (message_of(err).empty()) {
            __builtin_trap();
        }
    }
    for (const auto& [tail, head, ports] : graph.connections()) {
        if (tail.type.empty() || head.type.empty()) {
            __builtin_trap();
        }
        (void)ports;
    }
}

// The settings a component reads from a configuration, by key or dotted path,
// as each type a node may ask for: a value that does not fit is a ValueError.
template <typename T>
void read_key(const Configuration& cfg, const std::string& path, const T& def)
{
    try {
        (void)get<T>(cfg, path, def);
    }
    catch (const ValueError& err) {
        if (message_of(err).empty()) {
            __builtin_trap();
        }
    }
}

void read_keys(const Configuration& cfg, const std::string& path)
{
    read_key<int>(cfg, path, 0);
    read_key<unsigned>(cfg, path, 0);
    read_key<std::int64_t>(cfg, path, 0);
    read_key<std::uint64_t>(cfg, path, 0);
    read_key<unsigned char>(cfg, path, 0);
    read_key<float>(cfg, path, 0);
    read_key<double>(cfg, path, 0);
    read_key<bool>(cfg, path, false);
    try {
        String::parse_pair(get<std::string>(cfg, path, "TbbDataFlowGraph"), ":");
    }
    catch (const ValueError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Configuration cfg;
    try {
        cfg = parse_json(text, "fuzz");
    }
    catch (const ValueError&) {
        return 0;
    }

    read_edges(cfg);
    read_edges(branch(cfg, "edges"));

    for (const char* key : {"dfp", "edges", "max_threads", "summary", "edges.0", ""}) {
        read_keys(cfg, key);
    }
    if (cfg.isObject()) {
        // Member names may hold dots, which branch takes as path steps.
        for (const auto& name : cfg.getMemberNames()) {
            read_keys(cfg, name);
        }
    }

    Configuration defaults;
    defaults["edges"] = Configuration(Json::arrayValue);
    defaults["summary"] = 1;
    const Configuration merged = update(defaults, cfg);
    read_edges(branch(merged, "edges"));
    return 0;
}
