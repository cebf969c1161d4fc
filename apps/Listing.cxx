/*
 * Prints text tables of the registered component types and of one type's keys. Both go through
 * what_it_is(), which makes a node through the factory to ask it for its ports, so a listing
 * constructs one node of every node type. For a single type, key_rows() joins what the component
 * says of its keys with its default configuration, and the columns are sized over all rows before
 * the first is printed.
 */
#include "Listing.h"
#include "KorvaneUtil/Exceptions.h"
#include "Registry.h"

#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/Type.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <set>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

std::string port_list(const std::vector<std::string>& types)
{
    // A node without inputs or outputs shows a dash on that side, so that the arrow always stands
    // between two fields.
    if (types.empty()) {
        return "-";
    }
    std::vector<std::string> names;
    for (const auto& type : types) {
        names.push_back(readable_type(type));
    }
    return fmt::format("{}", fmt::join(names, ", "));
}

// "source  - -> int" for a node; the kind of component for the others.
std::string what_it_is(const std::string& type)
{
    if (contains(node_types(), type)) {
        // Whatever the constructor or the port queries throw becomes the text of this row, so that
        // one node that cannot be made does not end the whole listing.
        try {
            auto node = Factory::lookup<INode>(type);
            return fmt::format("{:<14} {} -> {}", category_name(node->category()), port_list(node->input_types()),
                               port_list(node->output_types()));
        }
        catch (...) {
            return "node (cannot be made: " + what_of(std::current_exception()) + ")";
        }
    }
    if (contains(engine_types(), type)) {
        return "engine";
    }
    if (contains(application_types(), type)) {
        return "application";
    }
    return "component";
}

std::string json_type(const Configuration& value)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue: return "integer";
    case Json::realValue: return "number";
    case Json::booleanValue: return "boolean";
    case Json::stringValue: return "string";
    case Json::arrayValue: return "array";
    case Json::objectValue: return "object";
    // Null lands here too: a default of null says nothing about the type the key takes.
    default: return "any";
    }
}

// One row per key: key, type, default, range, meaning. A key the component
// does not describe still shows, with its default, so none goes unlisted.
std::vector<std::array<std::string, 5>> key_rows(const IConfigurable* component, const Configuration& defaults)
{
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    // Compact JSON keeps a default on one line and its quotes on a string, so the text "5" and the
    // number 5 look different. Null becomes a dash.
    auto text = [&](const Configuration& v) { return v.isNull() ? std::string("-") : Json::writeString(compact, v); };
    auto or_dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    std::vector<std::array<std::string, 5>> rows;
    std::set<std::string> described;
    // The cast gives null for a component that describes no keys, and for a null component; then
    // all rows come from the defaults below.
    if (const auto* keys = dynamic_cast<const IDescribed*>(component)) {
        for (const auto& d : keys->describe_keys()) {
            // Looking up an absent key in a const value yields null and adds nothing, so it reads
            // as a dash. The component's own absent_default then takes its place, if it has one.
            const std::string given = text(defaults[d.key]);
            rows.push_back({d.key, d.type, given == "-" && !d.absent_default.empty() ? d.absent_default : given,
                            or_dash(d.range), d.meaning});
            described.insert(d.key);
        }
    }
    if (defaults.isObject()) {
        for (const auto& key : defaults.getMemberNames()) {
            // Described keys already have their row above, in the component's order; the rest
            // follow sorted by name.
            if (!described.count(key)) {
                rows.push_back({key, json_type(defaults[key]), text(defaults[key]), "-", "(not described)"});
            }
        }
    }
    return rows;
}

}  // namespace

void Korvane::Run::list_types(std::ostream& out)
{
    const auto types = registered_types();
    // The length of the heading "TYPE", the least the column can be.
    size_t width = 4;
    for (const auto& type : types) {
        width = std::max(width, type.size());
    }
    // The category width of 14 has to agree with the one in what_it_is(), or the ports of the
    // nodes no longer stand under their heading.
    out << fmt::format("{:<{}}  {:<14} {}\n", "TYPE", width, "CATEGORY", "PORTS (in -> out, by default)");
    for (const auto& type : types) {
        out << fmt::format("{:<{}}  {}\n", type, width, what_it_is(type));
    }
}

void Korvane::Run::describe_type(const std::string& type, const std::vector<std::string>& plugins, std::ostream& out)
{
    // Has to come first: what_it_is() would call an unknown name a "component" instead of failing.
    require_type(type, "", registered_types(), plugins);
    std::string what = what_it_is(type);
    // The listing's column padding, in a sentence.
    what.erase(std::unique(what.begin(), what.end(), [](char a, char b) { return a == ' ' && b == ' '; }), what.end());
    out << type << ": " << what << "\n";
    const auto component = configurable_component(type, "").object;
    if (!component) {
        out << "no configuration\n";
        return;
    }
    const auto rows = key_rows(component.get(), component->default_configuration());
    if (rows.empty()) {
        out << "no keys\n";
        return;
    }
    // Starts from the lengths of the four headings. The fifth column, the meaning, ends the line
    // and needs no width, which is why the loop below runs over `width` and not over the row.
    std::array<size_t, 4> width{3, 4, 7, 5};
    for (const auto& row : rows) {
        for (size_t c = 0; c < width.size(); ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    auto line = [&](const std::array<std::string, 5>& row) {
        return fmt::format("{:<{}}  {:<{}}  {:<{}}  {:<{}}  {}\n", row[0], width[0], row[1], width[1], row[2], width[2],
                           row[3], width[3], row[4]);
    };
    out << line({"KEY", "TYPE", "DEFAULT", "RANGE", "MEANING"});
    for (const auto& row : rows) {
        out << line(row);
    }
}
