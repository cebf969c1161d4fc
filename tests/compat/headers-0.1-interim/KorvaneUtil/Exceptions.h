// The exceptions that report failures to build components and graphs. Every
// throw goes through THROW, which records the throw location and a stack
// trace, so `what()` tells where and why without a debugger.
//
//     THROW(ValueError() << errmsg{"edge connection error"});
#ifndef KORVANEUTIL_EXCEPTIONS_H
#define KORVANEUTIL_EXCEPTIONS_H

#include <boost/exception/all.hpp>
#include <boost/stacktrace.hpp>
#include <boost/throw_exception.hpp>

#include <cstddef>
#include <exception>
#include <string>

struct tag_stacktrace {};
using stack_traced_t = boost::error_info<tag_stacktrace, boost::stacktrace::stacktrace>;

namespace Korvane {

struct Exception : virtual public std::exception, virtual public boost::exception {
    ~Exception() override = default;
    // The verbose diagnostic report: location, type, message and stack trace.
    const char* what() const noexcept override;
};

// A bad value in a configuration or while building a graph.
struct ValueError : virtual public Exception {};

// A component that cannot be found, made or cast.
struct FactoryException : virtual public Exception {};

struct tag_errmsg {};
using errmsg = boost::error_info<tag_errmsg, std::string>;

// Optional context beside the message, such as the edge that was refused.
struct tag_errctx {};
using errctx = boost::error_info<tag_errctx, std::string>;

// The node whose call threw, as the engine adds it to a boost::exception
// that leaves a node: its readable class name, its instance name ("" for
// none) and the number of the message it was processing.
struct tag_errnode {};
using errnode = boost::error_info<tag_errnode, std::string>;
struct tag_errinstance {};
using errinstance = boost::error_info<tag_errinstance, std::string>;
struct tag_errseqno {};
using errseqno = boost::error_info<tag_errseqno, std::size_t>;
// The configuration key (a dot path) whose value was refused, beside the
// message that names it, so that a host can add which component read it.
struct tag_errkey {};
using errkey = boost::error_info<tag_errkey, std::string>;

// The message of an exception, or "" when it carries none.
std::string message_of(const boost::exception& e);

// What any exception says, in one line: the message of one of ours (or its
// type when it has none), the what() of a standard one, or "an exception of
// unknown type".
std::string what_of(const std::exception_ptr& e);

// Where an exception came from ("PFunc:culprit (message 2)"), for every
// exception, also those that cannot carry error information. The engine
// notes the exception that leaves its run, so that whoever catches it can
// name the node; only the latest one is kept.
void note_origin(const std::exception_ptr& e, const std::string& origin);

// The origin noted for `e`, or "" when none was.
std::string origin_of(const std::exception_ptr& e);

// "file:line" of the throw site, or "" when unknown.
std::string location_of(const boost::exception& e);

}  // namespace Korvane

#define THROW(e)                                                                                         \
    BOOST_THROW_EXCEPTION(boost::enable_error_info(e)                                                  \
                          << stack_traced_t(boost::stacktrace::stacktrace(0, static_cast<std::size_t>(-1))))

#define errstr(e) boost::diagnostic_information(e)

#endif
