// Throws a ValueError from out of line, with its message, throw site and
// stack trace as THROW gives it: for the headers a node author includes
// (PayloadCast.h), which would otherwise pull Boost.Exception and
// Boost.Stacktrace, some 600 headers, into every node's file to raise one.
#ifndef KORVANEUTIL_VALUEERRORTHROW_H
#define KORVANEUTIL_VALUEERRORTHROW_H

#include <string>

namespace Korvane {

[[noreturn]] void throw_value_error(const std::string& message);

}  // namespace Korvane

#endif
