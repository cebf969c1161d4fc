/*
 * Checks what THROW attaches to an exception and what the helper functions read back from it. Most
 * tests start from throw_value_error, whose message, context and line are the expected values. The
 * later ones keep exceptions as std::exception_ptr, the form that what_of, origin_of and
 * note_origin accept, and compare the library's own kinds with standard ones and a plain int. The
 * last test lets the library itself throw, to check the path recorded for its source file.
 */
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Korvane;

namespace {

// Holds the line of the THROW three lines below, which the location test compares. Nothing may be
// added or removed between the two without changing the 3.
const int throw_line = __LINE__ + 3;
[[noreturn]] void throw_value_error()
{
    THROW(ValueError() << errmsg{"bad value for \"count\""} << errctx{"CountingSource:src"});
}

// Whether a ValueError thrown with THROW is caught by `catch (const Base&)`.
template <class Base>
bool caught_as()
{
    try {
        throw_value_error();
    }
    catch (const Base&) {
        return true;
    }
    catch (...) {
        return false;
    }
}

}  // namespace

TEST(Throw, IsCaughtAsEveryBase)
{
    EXPECT_TRUE(caught_as<ValueError>());
    EXPECT_TRUE(caught_as<Exception>());
    EXPECT_TRUE(caught_as<std::exception>());
    EXPECT_TRUE(caught_as<boost::exception>());
    // The counter-check: ValueError is no FactoryException, so catch (...) takes it. Without this
    // line a caught_as that returned true for everything would pass.
    EXPECT_FALSE(caught_as<FactoryException>());
}

TEST(Throw, CarriesMessageContextLocationAndStackTrace)
{
    try {
        throw_value_error();
        FAIL() << "nothing thrown";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "bad value for \"count\"");
        EXPECT_EQ(*boost::get_error_info<errctx>(e), "CountingSource:src");
        EXPECT_EQ(location_of(e), std::string(__FILE__) + ":" + std::to_string(throw_line));

        const auto* trace = boost::get_error_info<stack_traced_t>(e);
        ASSERT_NE(trace, nullptr);
        EXPECT_GT(trace->size(), 0u);

        // what() is the long report with file and type, while message_of gives the bare message;
        // the parts are searched for because the rest of the report varies.
        const std::string what = e.what();
        EXPECT_NE(what.find("bad value for \"count\""), std::string::npos) << what;
        EXPECT_NE(what.find("test_exceptions.cxx"), std::string::npos) << what;
        EXPECT_NE(what.find("Korvane::ValueError"), std::string::npos) << what;
        EXPECT_EQ(errstr(e), boost::diagnostic_information(e));
    }
}

TEST(Throw, WithoutMessageOrLocationGivesEmptyTexts)
{
    // Constructed directly, not through THROW, so neither a location nor a message is attached and
    // both helpers must cope with their absence.
    const Exception bare;
    EXPECT_EQ(message_of(bare), "");
    EXPECT_EQ(location_of(bare), "");
    EXPECT_NE(std::string(bare.what()), "");
}

namespace {

// Stores the exception under its plain type, with nothing attached and no wrapper, just as foreign
// code would throw it.
template <class E>
std::exception_ptr thrown(E e)
{
    return std::make_exception_ptr(std::move(e));
}

std::exception_ptr thrown_ours_without_message()
{
    try {
        THROW(FactoryException());
    }
    catch (...) {
        return std::current_exception();
    }
}

// BOOST_THROW_EXCEPTION makes a standard exception that is a boost::exception too; what_of must
// still give its short text, not a report.
std::exception_ptr thrown_standard_through_boost()
{
    try {
        BOOST_THROW_EXCEPTION(std::runtime_error("disk full"));
    }
    catch (...) {
        return std::current_exception();
    }
}

}  // namespace

// One line for any exception, never our multi-line report.
TEST(WhatOf, SaysWhatEveryKindIsInOneLine)
{
    std::exception_ptr ours;
    try {
        throw_value_error();
    }
    catch (...) {
        ours = std::current_exception();
    }
    EXPECT_EQ(what_of(ours), "bad value for \"count\"");
    // With no message to show, the type name is used, and that is the wrapper type actually
    // thrown.
    EXPECT_EQ(what_of(thrown_ours_without_message()), "boost::wrapexcept<Korvane::FactoryException>");
    EXPECT_EQ(what_of(thrown_standard_through_boost()), "disk full");
    EXPECT_EQ(what_of(thrown(std::out_of_range("index 7"))), "index 7");
    EXPECT_EQ(what_of(thrown(7)), "an exception of unknown type");
}

// Only the exception noted last has an origin: a caller asks about the one
// it is handling.
TEST(Origin, IsKnownForTheExceptionNotedLast)
{
    // The two differ in identity, which is what origin_of goes by; noting the second replaces the
    // note on the first.
    const auto first = thrown(1);
    const auto second = thrown(2);
    EXPECT_EQ(origin_of(first), "");
    note_origin(first, "A:a (message 1)");
    EXPECT_EQ(origin_of(first), "A:a (message 1)");
    EXPECT_EQ(origin_of(second), "");
    note_origin(second, "B:b (message 2)");
    EXPECT_EQ(origin_of(first), "");
    EXPECT_EQ(origin_of(second), "B:b (message 2)");
    EXPECT_EQ(origin_of(nullptr), "");
}

TEST(Throw, NamesTheThrowSiteWithinTheSourceTree)
{
    // Thrown inside the library, which was compiled apart from this test.
    try {
        load_json_file("/nonexistent/graph.json");
        FAIL() << "nothing thrown";
    }
    catch (const ValueError& e) {
        // rfind with position 0 tests for a prefix, so the line number after the colon may change
        // freely.
        EXPECT_EQ(location_of(e).rfind("util/src/ConfigurationFile.cxx:", 0), 0u) << location_of(e);
        const std::string what = e.what();
        // The report writes the place as file(line), where location_of writes file:line.
        EXPECT_EQ(what.rfind("util/src/ConfigurationFile.cxx(", 0), 0u) << what;
    }
    // Holds only if the build hands the compiler paths relative to the source tree, or maps them
    // so.
    EXPECT_EQ(std::string(__FILE__), "util/test/test_exceptions.cxx");
}
