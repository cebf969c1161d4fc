// A host that registers a node of its own, Squares, and runs it into the
// plugin's TallySink through TbbFlow, as a program embedding the engine
// would; then reads the engine's figures as values. Built with
// korvane_add_host_executable: without its -rdynamic the engine's registries
// would not be the host's, and TbbFlow would find "no plugin for "Squares"".
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"

#include <iostream>

namespace Host {

// Emits 1, 4, 9, ..., 100.
class Squares : public Korvane::ISourceNode<int> {
  public:
    bool operator()(int& out) override
    {
        if (m_next > 10) {
            return false;
        }
        out = m_next * m_next;
        ++m_next;
        return true;
    }

  private:
    int m_next{1};
};

}  // namespace Host

KORVANE_FACTORY(Squares, Host::Squares, Korvane::INode)

int main()
{
    using namespace Korvane;
    make_Squares_factory();
    PluginManager::instance().add("KorvaneTbb");
    PluginManager::instance().add("HelloNodes");
    auto sink = Factory::lookup<IConfigurable>("TallySink", "squares", true, false);
    sink->configure(parse_json(R"({"expect_sum": 385})", "sink"));
    auto flow = Factory::lookup<IConfigurable>("TbbFlow", "", true, false);
    flow->configure(
        parse_json(R"({"edges": [{"tail": {"node": "Squares:"}, "head": {"node": "TallySink:squares"}}]})", "flow"));
    std::dynamic_pointer_cast<IApplication>(flow)->execute();
    std::dynamic_pointer_cast<ITerminal>(sink)->finalize();

    auto engine = std::dynamic_pointer_cast<KorvaneTbb::DataFlowGraph>(
        Factory::lookup<IDataFlowGraph>("TbbDataFlowGraph", "", true, false));
    if (!engine) {
        std::cerr << "own-components: the engine is no KorvaneTbb::DataFlowGraph\n";
        return 1;
    }
    for (const KorvaneTbb::NodeStatistics& node : engine->statistics()) {
        std::cout << node.class_name << " " << node.calls << " calls\n";
    }
    return 0;
}
