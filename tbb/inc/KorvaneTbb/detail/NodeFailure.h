// How the exception of a node's call leaves a run. It passes through as it
// is (same type, same message, caught as before); what the engine knows
// about it goes beside it. A boost::exception gets the node's class, its
// instance name and the number of the message as error information, and
// every exception gets an entry in a table of failures in flight: the flow
// graph passes on only one of the exceptions that its bodies throw, and
// only as an exception_ptr, so the run that waited on the graph looks that
// one up to name its node, and drops the entries of the others.
#ifndef KORVANETBB_NODEFAILURE_H
#define KORVANETBB_NODEFAILURE_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneIface/INode.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

namespace KorvaneTbb::detail {

// Inside a catch block only: marks the exception being handled as thrown by
// `node` while it worked on message `seqno`. Throws nothing, so that the
// node's own exception is the one that leaves.
void mark_failure(const Korvane::INode& node, std::size_t seqno) noexcept;

// "PFunc:culprit (message 2)" when one of the nodes for which `ours` is true
// threw `e`, else "". Forgets every failure marked for those nodes.
std::string claim_failure(const std::exception_ptr& e, const std::function<bool(const Korvane::INode*)>& ours);

}  // namespace KorvaneTbb::detail

#endif
