// The names a crash line gives (KorvaneUtil/CrashLine.h), written before
// each run: inside the signal handler nothing can be formatted, and a node's
// name may have changed since the last run.
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "run/PerGraph.h"
#include "run/RunStep.h"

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
        const auto& calling = m_calling.of(run.graph, [&](const Topology& graph) {
            std::vector<std::pair<CallingWrapper*, const std::string*>> out;
            for (const Node& node : graph.nodes()) {
                if (auto* wrapper = dynamic_cast<CallingWrapper*>(node.get())) {
                    out.emplace_back(wrapper, &class_label(*node->info().inode()));
                }
            }
            return out;
        });
        for (const auto& [wrapper, label] : calling) {
            wrapper->prepare_crash_name(*label);
        }
    }

  private:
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
    // The wrappers that call host nodes, each with its class's label.
    PerGraph<std::vector<std::pair<CallingWrapper*, const std::string*>>> m_calling;
};

std::unique_ptr<RunStep> crash_names() { return std::make_unique<CrashNamesStep>(); }

}  // namespace KorvaneTbb::steps
