/*
 * Turns the text of one --set into an Override by splitting it at its first '=' and first '.',
 * then nests the parsed value under its key path for laying over a component's data. overlay_of
 * does no checks of its own: it relies on parse_override having refused empty path segments.
 */
#include "Override.h"

#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

#include <sstream>
#include <stdexcept>

using namespace Korvane;
using namespace Korvane::Run;

Override Korvane::Run::parse_override(const std::string& text)
{
    const auto eq = text.find('=');
    const auto dot = text.find('.');
    // First matches count, so the value may hold more of either sign. In T=1.5 the first dot lies
    // after the '=', so there is no key.
    if (eq == std::string::npos || dot == std::string::npos || dot > eq) {
        throw std::invalid_argument("--set takes TYPE[:NAME].KEY=JSON, not \"" + text + "\"");
    }
    Override o;
    o.text = text;
    std::tie(o.type, o.name) = String::parse_pair(text.substr(0, dot), ":");
    o.key = text.substr(dot + 1, eq - dot - 1);
    if (o.type.empty() || o.key.empty() || o.key.front() == '.' || o.key.back() == '.' ||
        o.key.find("..") != std::string::npos) {
        throw std::invalid_argument("--set takes TYPE[:NAME].KEY=JSON, not \"" + text + "\"");
    }
    try {
        o.value = parse_json(text.substr(eq + 1), "--set " + text);
    }
    catch (const Exception&) {
        // The parser's column means little on a command line; the usual slip does.
        throw std::invalid_argument("--set " + text + ": the value is not JSON (a string keeps its quotes: --set '" +
                                    text.substr(0, eq + 1) + "\"" + text.substr(eq + 1) + "\"')");
    }
    return o;
}

Configuration Korvane::Run::overlay_of(const Override& override)
{
    std::vector<std::string> keys;
    std::istringstream path(override.key);
    for (std::string key; std::getline(path, key, '.');) {
        keys.push_back(key);
    }
    Configuration data = override.value;
    // Works from the innermost key outwards: a.b=3 gives {"b": 3}, then {"a": {"b": 3}}.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        Configuration outer(Json::objectValue);
        outer[*key] = data;
        data = outer;
    }
    return data;
}
