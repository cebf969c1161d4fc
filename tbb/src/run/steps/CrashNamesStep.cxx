// The names a crash line gives (KorvaneUtil/CrashLine.h), written before
// each run: inside the signal handler nothing can be formatted, and a node's
// name may have changed since the last run. Without the handler no one
// reads them, and a graph's first run skips the string per node.
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "run/PerGraph.h"
#include "run/RunStep.h"
#include "run/TypeMemo.h"

#include "KorvaneIface/NodeName.h"
#include "KorvaneUtil/CrashLine.h"
#include "KorvaneUtil/Type.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KorvaneTbb::steps {

class CrashNamesStep : public RunStep {
  public:
    void begin(RunContext& run) override
    {
        if (!Korvane::crashes_reported()) {
            return;
        }
        auto& calling = m_calling.of(run.graph, [&](const Topology& graph) {
            std::vector<Named> out;
            out.reserve(graph.nodes().size());
            for (const Node& node : graph.nodes()) {
                if (!m_calling_class(*node)) {
                    continue;
                }
                const Korvane::INode& inode = *node->info().inode();
                const auto* named = m_named_class(inode) ? dynamic_cast<const Korvane::INamed*>(&inode) : nullptr;
                out.push_back({static_cast<CallingWrapper*>(node.get()),
                               &class_label(inode),
                               named,
                               dynamic_cast<const void*>(&inode),
                               {},
                               false});
            }
            return out;
        });
        // The wrapper makes the name again only when its instance name
        // changed; asking a node that names itself costs no cast.
        for (Named& named : calling) {
            std::string now =
                named.named ? named.named->get_name() : Korvane::instance_names().of(named.object).value_or("");
            if (!named.made || now != named.as) {
                named.wrapper->prepare_crash_name(*named.label, now);
                named.as = std::move(now);
                named.made = true;
            }
        }
    }

  private:
    // A wrapper that calls a host node, its class's label, the node as
    // INamed (null when it does not hold its name) and as the object its
    // factory named, and its instance name when the crash name was last made.
    struct Named {
        CallingWrapper* wrapper;
        const std::string* label;
        const Korvane::INamed* named;
        const void* object;
        std::string as;
        bool made;
    };

    // The readable class name of `node` on one line: demangled once per class,
    // as a graph holds many nodes of few classes.
    const std::string& class_label(const Korvane::INode& node)
    {
        const std::string mangled = node.type_name();
        auto at = m_labels.find(mangled);
        if (at == m_labels.end()) {
            at = m_labels.emplace(mangled, one_line(Korvane::demangle(mangled))).first;
        }
        return at->second;
    }

    // Mangled class name -> label; its entries stay where they are.
    std::unordered_map<std::string, std::string> m_labels;
    PerGraph<std::vector<Named>> m_calling;
    TypeMemo<CallingWrapper> m_calling_class;
    TypeMemo<Korvane::INamed> m_named_class;
};

std::unique_ptr<RunStep> crash_names() { return std::make_unique<CrashNamesStep>(); }

}  // namespace KorvaneTbb::steps
