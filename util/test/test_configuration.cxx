// Reading keys with Korvane::get: every type a node may ask for reads the
// values that jsoncpp's conversion turns into it without loss (a number or a
// boolean as a string, a boolean or a whole real as an integer), and refuses
// the ones that would lose something with an error naming the key, the value
// and what was expected.
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>

using namespace Korvane;

namespace {

// One row of the tables below. The type under test is hidden in the read function, so rows for
// int, bool and std::string can share one array and one test body.
struct Read {
    const char* label;
    const char* json;  // the configuration, read at key "k" (or "a.k")
    std::function<std::string(const Configuration&, const std::string&)> read;
    std::string expected;  // the value read, or the error message
    std::string path = "k";
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Read& r, std::ostream* os) { *os << r.label; }

// Wraps get<T> so that its result comes back as text that a table row can state. T() is passed as
// the default, so a key misspelt in a row would read as zero or empty, not throw.
template <typename T>
std::function<std::string(const Configuration&, const std::string&)> as()
{
    return [](const Configuration& cfg, const std::string& path) {
        const T value = get<T>(cfg, path, T());
        if constexpr (std::is_same_v<T, std::string>) {
            return value;
        }
        else if constexpr (std::is_same_v<T, Configuration>) {
            Json::StreamWriterBuilder compact;
            // An empty indentation makes jsoncpp write the value on one line, as in [1].
            compact["indentation"] = "";
            return Json::writeString(compact, value);
        }
        else if constexpr (std::is_floating_point_v<T>) {
            std::ostringstream text;
            text << value;
            return text.str();
        }
        else {
            // Small types are promoted to int here, so an unsigned char of 255 gives "255" where a
            // stream would write a single character, and true gives "1".
            return std::to_string(value);
        }
    };
}

class Reads : public ::testing::TestWithParam<Read> {};
class Refuses : public ::testing::TestWithParam<Read> {};

// Mostly the edges of each type's range, and the conversions that lose nothing. 1e3 is written as
// a real but has no fraction, so it reads as the int 1000, while 3.0 read as a string keeps its
// ".0". The last row gives its own path, to reach a key inside an object.
const Read reads[] = {
    {"IntFromWholeReal", R"({"k": 1e3})", as<int>(), "1000"},
    {"IntLowest", R"({"k": -2147483648})", as<int>(), "-2147483648"},
    {"UnsignedHighest", R"({"k": 4294967295})", as<unsigned>(), "4294967295"},
    {"Int64Lowest", R"({"k": -9223372036854775808})", as<std::int64_t>(), "-9223372036854775808"},
    {"Uint64Highest", R"({"k": 18446744073709551615})", as<std::uint64_t>(), "18446744073709551615"},
    {"ShortLowest", R"({"k": -32768})", as<short>(), "-32768"},
    {"UnsignedCharHighest", R"({"k": 255})", as<unsigned char>(), "255"},
    {"SizeT", R"({"k": 12})", as<std::size_t>(), "12"},
    {"DoubleFromInteger", R"({"k": 3})", as<double>(), "3"},
    {"Float", R"({"k": 0.5})", as<float>(), "0.5"},
    {"LongDouble", R"({"k": -2.25})", as<long double>(), "-2.25"},
    {"Bool", R"({"k": true})", as<bool>(), "1"},
    {"IntFromTrue", R"({"k": true})", as<int>(), "1"},
    {"UnsignedCharFromFalse", R"({"k": false})", as<unsigned char>(), "0"},
    {"Int64FromWholeReal", R"({"k": -3.0})", as<std::int64_t>(), "-3"},
    {"String", R"({"k": "text"})", as<std::string>(), "text"},
    {"StringFromInteger", R"({"k": 5})", as<std::string>(), "5"},
    {"StringFromNegative", R"({"k": -42})", as<std::string>(), "-42"},
    {"StringFromUint64", R"({"k": 18446744073709551615})", as<std::string>(), "18446744073709551615"},
    {"StringFromReal", R"({"k": 2.5})", as<std::string>(), "2.5"},
    {"StringFromWholeReal", R"({"k": 3.0})", as<std::string>(), "3.0"},
    {"StringFromTrue", R"({"k": true})", as<std::string>(), "true"},
    {"StringFromFalse", R"({"k": false})", as<std::string>(), "false"},
    {"AnyValue", R"({"k": [1]})", as<Configuration>(), "[1]"},
    {"DotPath", R"({"a": {"k": 7}})", as<int>(), "7", "a.k"},
};

// Must stay above the refusals: both are initialised at run time, in the order they stand in this
// file, and the rows there build their messages from this string.
const std::string int_range = "an integer from -2147483648 to 2147483647";

// Values one step past a limit, or of the wrong kind, with the full message expected.
// 18446744073709551616.0 is 2^64, one more than the highest uint64; that highest value itself
// rounds to 2^64 as a double, so a plain comparison in doubles would let this one through. 1e39
// fits a double but not a float. The last row checks that a long value is cut short in the
// message.
const Read refusals[] = {
    {"FractionForInt", R"({"k": 2.5})", as<int>(), "\"k\" must be " + int_range + ", not 2.5"},
    {"StringForInt", R"({"k": "4"})", as<int>(), "\"k\" must be " + int_range + ", not \"4\""},
    {"HugeRealForInt", R"({"k": 1e10})", as<int>(), "\"k\" must be " + int_range + ", not 10000000000.0"},
    {"IntOverflow", R"({"k": 3000000000})", as<int>(), "\"k\" must be " + int_range + ", not 3000000000"},
    {"IntUnderflow", R"({"k": -2147483649})", as<int>(), "\"k\" must be " + int_range + ", not -2147483649"},
    {"ArrayForInt", R"({"k": [1]})", as<int>(), "\"k\" must be " + int_range + ", not [1]"},
    {"NegativeForUnsigned", R"({"k": -1})", as<unsigned>(), "\"k\" must be an integer from 0 to 4294967295, not -1"},
    {"UnsignedCharOverflow", R"({"k": 256})", as<unsigned char>(), "\"k\" must be an integer from 0 to 255, not 256"},
    {"Int64Overflow", R"({"k": 9223372036854775808})", as<std::int64_t>(),
     "\"k\" must be an integer from -9223372036854775808 to 9223372036854775807, not 9223372036854775808"},
    {"RealAtUint64Limit", R"({"k": 18446744073709551616.0})", as<std::uint64_t>(),
     "\"k\" must be an integer from 0 to 18446744073709551615, not 1.84467440737096e+19"},
    {"IntForBool", R"({"k": 1})", as<bool>(), "\"k\" must be true or false, not 1"},
    {"ArrayForString", R"({"k": [42]})", as<std::string>(), "\"k\" must be a string, not [42]"},
    {"ObjectForString", R"({"k": {"a": 1}})", as<std::string>(), "\"k\" must be a string, not {\"a\":1}"},
    {"StringForDouble", R"({"k": "x"})", as<double>(), "\"k\" must be a number, not \"x\""},
    {"BoolForDouble", R"({"k": false})", as<double>(), "\"k\" must be a number, not false"},
    {"FloatOverflow", R"({"k": 1e39})", as<float>(),
     "\"k\" must be a number from -3.40282e+38 to 3.40282e+38, not 1e+39"},
    {"NamesTheWholePath", R"({"a": {"k": "x"}})", as<int>(), "\"a.k\" must be " + int_range + ", not \"x\"", "a.k"},
    {"LongValueIsCut", R"({"k": {"text": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}})",
     as<int>(),
     "\"k\" must be " + int_range + ", not {\"text\":\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
};

}  // namespace

TEST_P(Reads, TheValueThatFits)
{
    const Read& r = GetParam();
    EXPECT_EQ(r.read(parse_json(r.json, r.label), r.path), r.expected);
}

// The label becomes the end of the test's name, as in Get/Reads.TheValueThatFits/IntLowest, so
// labels must be unique within a table and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Get, Reads, ::testing::ValuesIn(reads),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(Refuses, AValueThatDoesNotFitNamingKeyValueAndType)
{
    const Read& r = GetParam();
    try {
        const std::string value = r.read(parse_json(r.json, r.label), r.path);
        ADD_FAILURE() << "read " << value;
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), r.expected);
        const std::string* key = boost::get_error_info<errkey>(e);
        // Stops the test here when the error carries no key, since the next line dereferences the
        // pointer.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(*key, r.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Get, Refuses, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Get, AbsentOrNullKeepsTheDefaultForEveryType)
{
    const Configuration cfg = parse_json(R"({"n": null, "k": 1})", "inline");
    EXPECT_EQ(get<unsigned>(cfg, "n", 9u), 9u);
    EXPECT_EQ(get<double>(cfg, "missing", 0.5), 0.5);
    // "k" holds the number 1, so a path that goes on below it finds nothing and counts as absent,
    // not as an error.
    EXPECT_EQ(get<std::string>(cfg, "k.deeper", "x"), "x");
    EXPECT_EQ(get<bool>(cfg, "n", true), true);
    EXPECT_EQ(get<Configuration>(cfg, "n", Configuration(7)), Configuration(7));
}

namespace {

// A type of a node author's own, read by their specialisation of convert.
struct Point {
    int x = 0;
    int y = 0;
};

}  // namespace

// Must stand before the get<Point> calls below, because a specialisation has to be declared before
// the first use that would instantiate the general template. A null value returns def whole,
// before either member is looked up.
template <>
Point Korvane::convert<Point>(const Configuration& cfg, const Point& def)
{
    return cfg.isNull() ? def : Point{get<int>(cfg, "x"), get<int>(cfg, "y")};
}

TEST(Get, ReadsAnyOtherTypeThroughTheUsersConvert)
{
    const Configuration cfg = parse_json(R"({"at": {"x": 3, "y": -4}, "bad": {"x": "3"}})", "inline");
    const Point at = get<Point>(cfg, "at");
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, -4);
    EXPECT_EQ(get<Point>(cfg, "missing", Point{1, 2}).y, 2);
    // Their convert reads with get, so a bad member still names its key.
    try {
        get<Point>(cfg, "bad");
        FAIL() << "accepted";
    }
    catch (const ValueError& e) {
        // The key is "x" and not "bad.x": the inner get is handed the object under "bad" and knows
        // no path above it.
        EXPECT_EQ(*boost::get_error_info<errkey>(e), "x");
    }
}

// Called directly, convert has no key to name, so the message begins with "the value" and the
// error carries no errkey. The string "4" is refused for an int although it spells one, just as it
// is through get.
TEST(Convert, RefusesWithoutAKey)
{
    try {
        convert<int>(Configuration("4"), 0);
        FAIL() << "accepted";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "the value must be " + int_range + ", not \"4\"");
        EXPECT_EQ(boost::get_error_info<errkey>(e), nullptr);
    }
    // A default-constructed Configuration is null, so the default 3 comes back.
    EXPECT_EQ(convert<int>(Configuration(), 3), 3);
}
