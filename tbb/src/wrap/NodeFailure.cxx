#include "KorvaneTbb/detail/NodeFailure.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneUtil/CrashLine.h"
#include "KorvaneUtil/Exceptions.h"

#include <algorithm>
#include <mutex>
#include <vector>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

namespace {

struct InFlight {
    std::exception_ptr exception;
    const Korvane::INode* node;
    std::string origin;
};

// Failures are rare and every graph shares the table: one lock is enough.
std::mutex in_flight_lock;
std::vector<InFlight> in_flight;

}  // namespace

void KorvaneTbb::detail::mark_failure(const Korvane::INode& node, std::size_t seqno) noexcept
{
    try {
        const std::string cls = Korvane::demangle(node.type_name());
        const std::string instance = Korvane::instance_name_of(node);
        try {
            throw;
        }
        catch (boost::exception& e) {
            e << Korvane::errnode{cls} << Korvane::errinstance{instance} << Korvane::errseqno{seqno};
        }
        catch (...) {
        }
        // An aggregating node's final call comes after its last message.
        const std::string message =
            seqno == Korvane::after_last_message ? "after its last message" : "message " + std::to_string(seqno);
        InFlight failure{std::current_exception(), &node, Korvane::node_name(node) + " (" + message + ")"};
        std::lock_guard<std::mutex> guard(in_flight_lock);
        in_flight.push_back(std::move(failure));
    }
    catch (...) {
        // Out of memory while naming the node: the node's exception still
        // leaves, without a name.
    }
}

std::string KorvaneTbb::detail::claim_failure(const std::exception_ptr& e,
                                              const std::function<bool(const Korvane::INode*)>& ours)
{
    std::vector<InFlight> claimed;
    {
        std::lock_guard<std::mutex> guard(in_flight_lock);
        const auto theirs =
            std::stable_partition(in_flight.begin(), in_flight.end(), [&](const InFlight& f) { return !ours(f.node); });
        std::move(theirs, in_flight.end(), std::back_inserter(claimed));
        in_flight.erase(theirs, in_flight.end());
    }
    // The exceptions that the flow graph dropped are destroyed here, outside the lock.
    const auto it = std::find_if(claimed.begin(), claimed.end(), [&](const InFlight& f) { return f.exception == e; });
    return it == claimed.end() ? std::string() : it->origin;
}
