/*
 * Looks up and merges JSON configuration values and words the errors for bad ones. branch and
 * update work on their own copy of the first argument, so the caller's tree stays as it was.
 */
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <sstream>

using namespace Korvane;

// With {"a":{"b":1}}, "a.b" gives 1, "a.x" gives null and an empty path gives the whole value.
Configuration Korvane::branch(Configuration cfg, const std::string& dotpath)
{
    std::istringstream path(dotpath);
    std::string key;
    while (std::getline(path, key, '.')) {
        if (!cfg.isObject() || !cfg.isMember(key)) {
            return Configuration();
        }
        // cfg[key] lies inside cfg, so the child is copied out before the assignment replaces its
        // parent.
        cfg = Configuration(cfg[key]);
    }
    return cfg;
}

void Korvane::detail::bad_value(const Configuration& value, const std::string& key, const std::string& expected)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // As a person would write it: 1e+39, not 9.9999999999999994e+38.
    builder["precision"] = 15;
    std::string shown = Json::writeString(builder, value);
    // The message is one line of an error report, not a dump of a whole object.
    const std::size_t longest = 60;
    if (shown.size() > longest) {
        shown = shown.substr(0, longest) + "...";
    }
    const std::string what = key.empty() ? std::string("the value") : "\"" + key + "\"";
    auto error = ValueError() << errmsg{what + " must be " + expected + ", not " + shown};
    if (!key.empty()) {
        error << errkey{key};
    }
    THROW(error);
}

std::string Korvane::detail::number_range(double max)
{
    if (max >= std::numeric_limits<double>::max()) {
        return "a number";
    }
    std::ostringstream range;
    range << "a number from " << -max << " to " << max;
    return range.str();
}

Configuration Korvane::update(Configuration base, const Configuration& over)
{
    // Only two objects merge; anything else, arrays included, is replaced whole, and a null `over`
    // keeps the base. {"a":1,"b":[1,2]} with {"b":[3]} gives {"a":1,"b":[3]}.
    if (!base.isObject() || !over.isObject()) {
        return over.isNull() ? base : over;
    }
    for (const auto& key : over.getMemberNames()) {
        base[key] = update(base[key], over[key]);
    }
    return base;
}
