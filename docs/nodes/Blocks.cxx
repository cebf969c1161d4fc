// Large payloads: a message is copied into every queue it waits in and to
// every head of a port, so a block of data travels as a shared pointer to
// const. Copying it copies a pointer; no node can change what others read.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <memory>
#include <numeric>
#include <vector>

namespace Guide {

using Block = std::shared_ptr<const std::vector<double>>;

class Blocks : public Korvane::ISourceNode<Block>, public Korvane::Aux::Logger {
  public:
    Blocks() : Logger("Blocks", "guide") {}

    bool operator()(Block& out) override
    {
        if (m_made == 4) {
            return false;
        }
        ++m_made;
        out = std::make_shared<const std::vector<double>>(100000, 0.5);
        return true;
    }

  private:
    int m_made{0};
};

class BlockSum : public Korvane::ISinkNode<Block>, public Korvane::ITerminal, public Korvane::Aux::Logger {
  public:
    BlockSum() : Logger("BlockSum", "guide") {}

    bool operator()(const Block& in) override
    {
        m_sum += std::accumulate(in->begin(), in->end(), 0.0);
        return true;
    }

    void finalize() override { m_log->info("BlockSum \"{}\": sum {}", get_name(), m_sum); }

  private:
    double m_sum{0};
};

}  // namespace Guide

KORVANE_FACTORY(Blocks, Guide::Blocks, Korvane::INode)
KORVANE_FACTORY(BlockSum, Guide::BlockSum, Korvane::INode, Korvane::ITerminal)
