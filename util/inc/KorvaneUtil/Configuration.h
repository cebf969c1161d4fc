// Configuration values are JSON values. These helpers read one key with a
// default, so that a missing or null key never changes a component, and
// convert the value as jsoncpp's asString and asInt do wherever that keeps
// it whole: a number or a boolean reads as a string (5 as "5", true as
// "true"), a boolean as the integer 0 or 1, a whole real (3.0) as an
// integer. A conversion that would lose something (2.5, "4" or 3000000000
// for an int; an array for a string) is a ValueError naming the key, the
// value and what was expected, never a silent cut.
#ifndef KORVANEUTIL_CONFIGURATION_H
#define KORVANEUTIL_CONFIGURATION_H

#include <json/json.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace Korvane {

using Configuration = Json::Value;

// The value at a dot-separated path ("a.b.c"), null when any step is absent.
Configuration branch(Configuration cfg, const std::string& dotpath);

namespace detail {

// Throws the ValueError of a value that is not `expected` ("an integer from
// 0 to 255"), naming `key` when there is one. Out of line, so that the throw
// site in the report is this library's, not every caller's copy of a template.
[[noreturn]] void bad_value(const Configuration& value, const std::string& key, const std::string& expected);

// "a number", or "a number from -MAX to MAX" when `max` is less than a double's.
std::string number_range(double max);

template <typename T>
std::string integer_range()
{
    using lim = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
        return "an integer from " + std::to_string(static_cast<long long>(lim::min())) + " to " +
               std::to_string(static_cast<long long>(lim::max()));
    }
    else {
        return "an integer from 0 to " + std::to_string(static_cast<unsigned long long>(lim::max()));
    }
}

// A JSON number that is a whole number within T's range, as T. A real such
// as 1e3 counts: JSON itself does not tell 1000 from 1000.0.
template <typename T>
T to_integer(const Configuration& value, const std::string& key)
{
    using lim = std::numeric_limits<T>;
    switch (value.type()) {
    case Json::intValue: {
        const Json::Int64 v = value.asInt64();
        bool fits = false;
        if constexpr (std::is_signed_v<T>) {
            fits = v >= static_cast<Json::Int64>(lim::min()) && v <= static_cast<Json::Int64>(lim::max());
        }
        else {
            fits = v >= 0 && static_cast<Json::UInt64>(v) <= static_cast<Json::UInt64>(lim::max());
        }
        if (fits) {
            return static_cast<T>(v);
        }
        break;
    }
    case Json::uintValue: {
        const Json::UInt64 v = value.asUInt64();
        if (v <= static_cast<Json::UInt64>(lim::max())) {
            return static_cast<T>(v);
        }
        break;
    }
    case Json::booleanValue: return static_cast<T>(value.asBool() ? 1 : 0);
    case Json::realValue: {
        // T's limits as doubles: min is 0 or -2^digits, exact; max + 1 is 2^digits, exact.
        const double v = value.asDouble();
        const double upper = std::ldexp(1.0, lim::digits);
        if (std::trunc(v) == v && v >= static_cast<double>(lim::min()) && v < upper) {
            return static_cast<T>(v);
        }
        break;
    }
    default: break;
    }
    bad_value(value, key, integer_range<T>());
}

template <typename T>
T to_floating(const Configuration& value, const std::string& key)
{
    if (value.isNumeric() && !value.isBool()) {
        const double v = value.asDouble();
        if (std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max())) {
            return static_cast<T>(v);
        }
    }
    bad_value(value, key, number_range(static_cast<double>(std::numeric_limits<T>::max())));
}

// The types read here and checked; any other is a user's convert<T>.
template <typename T>
constexpr bool is_checked_v =
    std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Configuration>;

// `value` as T, or `def` when it is null; `key` only names it in the error.
template <typename T>
T checked(const Configuration& value, const T& def, const std::string& key)
{
    if (value.isNull()) {
        return def;
    }
    if constexpr (std::is_same_v<T, Configuration>) {
        return value;
    }
    else if constexpr (std::is_same_v<T, std::string>) {
        // asString's own text: a real keeps its 17 significant digits.
        if (!value.isString() && !value.isNumeric() && !value.isBool()) {
            bad_value(value, key, "a string");
        }
        return value.asString();
    }
    else if constexpr (std::is_same_v<T, bool>) {
        if (!value.isBool()) {
            bad_value(value, key, "true or false");
        }
        return value.asBool();
    }
    else if constexpr (std::is_integral_v<T>) {
        return to_integer<T>(value, key);
    }
    else {
        return to_floating<T>(value, key);
    }
}

}  // namespace detail

// `cfg` converted to T, or `def` when `cfg` is null. Throws ValueError when
// `cfg` is not a T or does not fit one. A type of one's own is read by an
// explicit specialisation, declared before the first get<T> of it:
//     template <> Point Korvane::convert<Point>(const Configuration& cfg, const Point& def) { ... }
template <typename T>
T convert(const Configuration& cfg, const T& def = T())
{
    static_assert(detail::is_checked_v<T>,
                  "Korvane::get<T> and Korvane::convert<T> read a bool, a number type, std::string or "
                  "Korvane::Configuration; for another type, specialise Korvane::convert<T>");
    return detail::checked<T>(cfg, def, "");
}

// The value at `dotpath` as T, or `def` when it is absent or null. Throws
// ValueError naming the key when the value is not a T or does not fit one;
// the key alone is also attached as `errkey` (Exceptions.h). Any other type
// is `convert<T>(branch(cfg, dotpath), def)`.
template <typename T>
T get(const Configuration& cfg, const std::string& dotpath, const T& def = T())
{
    if constexpr (detail::is_checked_v<T>) {
        return detail::checked<T>(branch(cfg, dotpath), def, dotpath);
    }
    else {
        return convert<T>(branch(cfg, dotpath), def);
    }
}

// Lay `over` onto `base`: objects merge key by key, anything else replaces.
Configuration update(Configuration base, const Configuration& over);

// Parse JSON text; throws ValueError naming `origin` on a syntax error or a
// NUL byte.
Configuration parse_json(const std::string& text, const std::string& origin);

// The largest configuration file that load_json_file reads unless told
// otherwise: 16 MiB, some thousand times a large graph's, since the parsed
// value takes some fifty times the memory of its text.
constexpr std::uintmax_t max_configuration_bytes = std::uintmax_t(16) << 20;

// Read and parse a JSON file of at most `max_bytes` bytes; throws ValueError
// naming the file when it is a directory, cannot be read, is larger (refused
// before it is read when its size is known) or is not JSON. "-" reads
// standard input.
Configuration load_json_file(const std::string& path, std::uintmax_t max_bytes);
// The same, of at most max_configuration_bytes. (Two functions, not a
// default argument: plugins built before the limit call this one.)
Configuration load_json_file(const std::string& path);

}  // namespace Korvane

#endif
