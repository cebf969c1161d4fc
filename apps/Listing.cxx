#include "Listing.h"
#include "KorvaneUtil/Exceptions.h"
#include "Registry.h"

#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/Type.h"

#include <fmt/format.h>

#include <algorithm>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

std::string category_name(INode::NodeCategory category)
{
    static const char* const names[] = {"unknown", "source", "sink",   "function",     "queued-output", "join",
                                        "split",   "fan-in", "fan-out", "multi-output", "hydra"};
    const int i = static_cast<int>(category);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "category " + std::to_string(i);
}

std::string port_list(const std::vector<std::string>& types)
{
    if (types.empty()) {
        return "-";
    }
    std::string text;
    for (const auto& type : types) {
        text += (text.empty() ? "" : ", ") + readable_type(type);
    }
    return text;
}

// "source  - -> int" for a node; the kind of component for the others.
std::string what_it_is(const std::string& type)
{
    if (contains(node_types(), type)) {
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

}  // namespace

void Korvane::Run::list_types(std::ostream& out)
{
    const auto types = registered_types();
    size_t width = 4;
    for (const auto& type : types) {
        width = std::max(width, type.size());
    }
    out << fmt::format("{:<{}}  {:<14} {}\n", "TYPE", width, "CATEGORY", "PORTS (in -> out, by default)");
    for (const auto& type : types) {
        out << fmt::format("{:<{}}  {}\n", type, width, what_it_is(type));
    }
}

void Korvane::Run::describe_type(const std::string& type, const std::vector<std::string>& plugins,
                                 std::ostream& out)
{
    require_type(type, "", registered_types(), plugins);
    Configuration defaults(Json::objectValue);
    if (contains(configurable_types(), type)) {
        defaults = Factory::lookup<IConfigurable>(type)->default_configuration();
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    out << Json::writeString(builder, defaults) << "\n";
}
