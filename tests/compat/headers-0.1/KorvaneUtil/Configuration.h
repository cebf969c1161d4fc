// Configuration values are JSON values. These helpers read one key with a
// default, so that a missing or null key never changes a component.
#ifndef KORVANEUTIL_CONFIGURATION_H
#define KORVANEUTIL_CONFIGURATION_H

#include <json/json.h>

#include <string>

namespace Korvane {

using Configuration = Json::Value;

// The value at a dot-separated path ("a.b.c"), null when any step is absent.
Configuration branch(Configuration cfg, const std::string& dotpath);

// `cfg` converted to T, or `def` when `cfg` is null.
template <typename T>
T convert(const Configuration& cfg, const T& def = T());

template <>
inline int convert<int>(const Configuration& cfg, const int& def)
{
    return cfg.isNull() ? def : cfg.asInt();
}
template <>
inline bool convert<bool>(const Configuration& cfg, const bool& def)
{
    return cfg.isNull() ? def : cfg.asBool();
}
template <>
inline double convert<double>(const Configuration& cfg, const double& def)
{
    return cfg.isNull() ? def : cfg.asDouble();
}
template <>
inline std::string convert<std::string>(const Configuration& cfg, const std::string& def)
{
    return cfg.isNull() ? def : cfg.asString();
}

template <typename T>
T get(const Configuration& cfg, const std::string& dotpath, const T& def = T())
{
    return convert<T>(branch(cfg, dotpath), def);
}

// Lay `over` onto `base`: objects merge key by key, anything else replaces.
Configuration update(Configuration base, const Configuration& over);

// Parse JSON text; throws ValueError naming `origin` on a syntax error.
Configuration parse_json(const std::string& text, const std::string& origin);

// Read and parse a JSON file; throws ValueError naming the file.
Configuration load_json_file(const std::string& path);

}  // namespace Korvane

#endif
