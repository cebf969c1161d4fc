/*
 * Turns parsed JSON into checked entries, groups them by component and puts the groups in
 * configuration order. Reading stops at the first bad entry, so a caller gets the whole array or
 * an exception. Grouping keeps the entries apart, and their data is merged only when data() is
 * called. Input order is preserved within each group because that merge depends on it.
 */
#include "Entries.h"
#include "Registry.h"

#include "KorvaneUtil/Exceptions.h"

#include <algorithm>
#include <map>
#include <utility>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// A misspelt key would drop its value without a word, so unknown keys are refused.
Entry read_entry(const std::string& origin, const Configuration& entry)
{
    if (!entry.isObject()) {
        THROW(ValueError() << errmsg{origin + ": must be an object {\"type\": ..., \"name\": ..., \"data\": ...}"});
    }
    for (const auto& key : entry.getMemberNames()) {
        if (key != "type" && key != "name" && key != "data") {
            THROW(ValueError() << errmsg{origin + ": unknown key \"" + key +
                                         "\" (an entry has \"type\", \"name\" and \"data\")"});
        }
    }
    if (!entry["type"].isString() || entry["type"].asString().empty()) {
        THROW(ValueError() << errmsg{origin + ": needs \"type\", the component's class name"});
    }
    // A missing name and an explicit null are both accepted, and asString() below turns either
    // into the empty instance name.
    if (!entry["name"].isNull() && !entry["name"].isString()) {
        THROW(ValueError() << errmsg{origin + ": \"name\" must be a string"});
    }
    Entry read{origin, entry["type"].asString(), entry["name"].asString(), entry["data"]};
    if (!read.data.isNull() && !read.data.isObject()) {
        THROW(ValueError() << errmsg{origin + " (" + describe(read.type, read.name) + "): \"data\" must be an object"});
    }
    return read;
}

}  // namespace

std::vector<Entry> Korvane::Run::read_entries(const std::string& origin, const Configuration& entries)
{
    if (!entries.isArray()) {
        THROW(ValueError() << errmsg{
                  origin + ": must be a JSON array of {\"type\": ..., \"name\": ..., \"data\": ...} entries"});
    }
    std::vector<Entry> read;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        read.push_back(read_entry(origin + ": entry " + std::to_string(i), entries[i]));
    }
    return read;
}

std::string ComponentEntries::origins() const
{
    std::string text;
    for (const auto& entry : entries) {
        text += (text.empty() ? "" : ", ") + entry.origin;
    }
    return text;
}

Configuration ComponentEntries::data() const
{
    Configuration data;
    for (const auto& entry : entries) {
        // With {"a": 1, "b": 2} followed by {"b": 3}, the result holds a = 1 and b = 3.
        data = update(data, entry.data);
    }
    return data;
}

std::vector<ComponentEntries> Korvane::Run::by_component(const std::vector<Entry>& entries)
{
    std::vector<ComponentEntries> components;
    // Found by name, not by a search of those so far: a job may list many
    // thousands of components.
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const auto& entry : entries) {
        // The size passed here is the position a new component is about to take. For entries A:x,
        // B:y, A:x the first two get 0 and 1, and the third finds 0 and joins the first group.
        // Positions stay valid when push_back reallocates the vector, which pointers to its
        // elements would not.
        const auto [at, fresh] = index.try_emplace({entry.type, entry.name}, components.size());
        if (fresh) {
            components.push_back({entry.type, entry.name, {}});
        }
        components[at->second].entries.push_back(entry);
    }
    return components;
}

std::vector<ComponentEntries> Korvane::Run::configuration_order(std::vector<ComponentEntries> components,
                                                                const std::vector<std::string>& application_types)
{
    // A plain std::partition could reorder components within each part. Here TbbFlow, A:x, B:y
    // becomes A:x, B:y, TbbFlow.
    std::stable_partition(components.begin(), components.end(),
                          [&](const ComponentEntries& c) { return !contains(application_types, c.type); });
    return components;
}
