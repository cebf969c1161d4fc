/*
 * Ends a job in separate steps: components hear the outcome, are finalized in a fixed order, and
 * are destroyed group by group. Each step asks the registry afresh for the components and picks
 * those it concerns by a dynamic cast. What job_ended or finalize throws is caught per component,
 * so the remaining ones still get their turn. destroy_all has to come last, since it makes the
 * factories let go of what the other steps look up.
 */
#include "Teardown.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"
#include "Registry.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/ITerminal.h"

#include <algorithm>
#include <unordered_map>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// Configured components first, in their order; the others keep theirs.
void in_finalize_order(std::vector<Component>& components, const std::vector<std::string>& configured)
{
    // Each rank looked up once, not searched for in the comparator: a job
    // may have many thousands of components.
    std::unordered_map<std::string, std::size_t> ranks;
    for (std::size_t i = 0; i < configured.size(); ++i) {
        // try_emplace keeps the first rank when a name appears twice.
        ranks.try_emplace(configured[i], i);
    }
    std::vector<std::pair<std::size_t, Component>> ranked;
    for (auto& c : components) {
        const auto found = ranks.find(c.desc);
        // With two configured names the ranks are 0 and 1, and everything else gets 2; the stable
        // sort keeps the order among equals.
        ranked.emplace_back(found == ranks.end() ? configured.size() : found->second, std::move(c));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    components.clear();
    for (auto& [rank, c] : ranked) {
        components.push_back(std::move(c));
    }
}

// Applications, then engines, then the rest: each group is let go only
// once the one before it is gone.
void destroy(std::vector<Component> components)
{
    auto let_go = [&](auto is_of_group) {
        for (auto& c : components) {
            if (c.object && is_of_group(c.object)) {
                // Drops this list's reference only: an object still held elsewhere outlives its
                // pass. Later passes skip emptied entries, so the last can accept everything.
                c.object.reset();
            }
        }
    };
    let_go([](const Interface::pointer& p) { return std::dynamic_pointer_cast<IApplication>(p) != nullptr; });
    let_go([](const Interface::pointer& p) { return std::dynamic_pointer_cast<IDataFlowGraph>(p) != nullptr; });
    let_go([](const Interface::pointer&) { return true; });
}

}  // namespace

std::optional<FinalizeFailure> Korvane::Run::finalize_all(const std::vector<std::string>& configured, bool failed,
                                                          const Log::logptr_t& log)
{
    std::vector<Component> components = created_components();
    const auto unlisted = unlisted_classes();
    for (const auto& classname : unlisted) {
        log->debug(
            "{}: its factory does not list its instances, so only the configured ones are finalized and "
            "none is destroyed before the process ends",
            classname);
    }
    // Configured instances of the unlisted classes are fetched by name; the binary search needs
    // those class names sorted. They are appended at the end, so the ordering has to come
    // afterwards.
    for (const auto& desc : configured) {
        const auto [type, name] = String::parse_pair(desc, ":");
        if (std::binary_search(unlisted.begin(), unlisted.end(), type)) {
            if (auto object = find_component(type, name)) {
                components.push_back({desc, std::move(object)});
            }
        }
    }
    in_finalize_order(components, configured);

    std::optional<FinalizeFailure> first;
    for (const auto& c : components) {
        auto terminal = std::dynamic_pointer_cast<ITerminal>(c.object);
        if (!terminal) {
            continue;
        }
        try {
            terminal->finalize();
        }
        catch (...) {
            // If three finalizes throw after a good job, the first is returned unlogged and two
            // become error lines; after a failed job all three are warnings and the result is
            // empty.
            if (!failed && !first) {
                first = FinalizeFailure{"finalizing " + c.desc, std::current_exception()};
            }
            else if (failed) {
                // Most likely a consequence: a sink that saw nothing of a job that never ran.
                log->warn("finalizing {} after the job failed: {}", c.desc, what_of(std::current_exception()));
            }
            else {
                log->error("finalizing {}: {}", c.desc, what_of(std::current_exception()));
            }
        }
    }
    return first;
}

void Korvane::Run::tell_outcome(JobOutcome outcome, const Log::logptr_t& log)
{
    for (const auto& c : created_components()) {
        if (auto told = std::dynamic_pointer_cast<IOutcome>(c.object)) {
            try {
                told->job_ended(outcome);
            }
            catch (...) {
                log->error("telling {} that the job {}: {}", c.desc, outcome_name(outcome),
                           what_of(std::current_exception()));
            }
        }
    }
}

void Korvane::Run::destroy_all()
{
    // Taken before the factories let go, so these references keep the objects alive until destroy
    // drops them in group order.
    std::vector<Component> components = created_components();
    release_components();
    destroy(std::move(components));
}
