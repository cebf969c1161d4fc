// The typed node bases read their input payloads through `payload_cast`: a
// payload that is empty, or holds another type than the port's, is an error
// that names the node and the port, not a bare boost::bad_any_cast. (The
// engine checks port types when it connects, so this is a node upstream
// that broke its promise, such as a fan-out that filled too few payloads.)
// The error is a Korvane::ValueError, thrown out of line, so that a node's
// file does not parse Boost.Exception to include this.
#ifndef KORVANEIFACE_PAYLOADCAST_H
#define KORVANEIFACE_PAYLOADCAST_H

#include "KorvaneIface/NodeName.h"
#include "KorvaneUtil/ValueErrorThrow.h"

#include <boost/any.hpp>

#include <cstddef>
#include <string>
#include <typeinfo>

namespace Korvane {

// "KorvaneExamples::Sum:total input port 1: got an empty payload, expected int".
[[noreturn]] inline void bad_payload(const INode& node, std::size_t port, const boost::any& payload,
                                     const std::type_info& expected)
{
    const std::string got = payload.empty() ? "an empty payload" : readable_type(payload.type().name());
    throw_value_error(node_name(node) + " input port " + std::to_string(port) + ": got " + got + ", expected " +
                      readable_type(expected.name()));
}

template <class T>
T& payload_cast(boost::any& payload, const INode& node, std::size_t port)
{
    if (T* value = boost::any_cast<T>(&payload)) {
        return *value;
    }
    bad_payload(node, port, payload, typeid(T));
}

template <class T>
const T& payload_cast(const boost::any& payload, const INode& node, std::size_t port)
{
    if (const T* value = boost::any_cast<T>(&payload)) {
        return *value;
    }
    bad_payload(node, port, payload, typeid(T));
}

}  // namespace Korvane

#endif
