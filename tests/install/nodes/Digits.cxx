// An aggregating node and the sink it hands its aggregate to: Digits counts
// its inputs by their last digit and, once they have all arrived, passes the
// table on as one payload; DigitTable logs it after the run.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IAggregating.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <map>
#include <memory>
#include <string>

namespace HelloNodes {

using DigitCounts = std::shared_ptr<const std::map<int, int>>;

class Digits : public Korvane::IQueuedoutNode<int, DigitCounts>,
               public Korvane::IAggregating,
               public Korvane::Aux::Logger {
  public:
    Digits() : Logger("Digits", "hello") {}

    bool operator()(const int& in, output_queue&) override
    {
        ++m_counts[in % 10];
        return true;
    }

    bool inputs_ended(any_queue_vector& outputs) override
    {
        outputs[0].push_back(DigitCounts(std::make_shared<const std::map<int, int>>(m_counts)));
        return true;
    }

  private:
    std::map<int, int> m_counts;
};

class DigitTable : public Korvane::ISinkNode<DigitCounts>, public Korvane::ITerminal, public Korvane::Aux::Logger {
  public:
    DigitTable() : Logger("DigitTable", "hello") {}

    bool operator()(const DigitCounts& in) override
    {
        ++m_tables;
        for (const auto& [digit, count] : *in) {
            m_text += " " + std::to_string(digit) + ":" + std::to_string(count);
        }
        return true;
    }

    void finalize() override { m_log->info("DigitTable \"{}\": {} table,{}", get_name(), m_tables, m_text); }

  private:
    int m_tables{0};
    std::string m_text;
};

}  // namespace HelloNodes

KORVANE_FACTORY(Digits, HelloNodes::Digits, Korvane::INode)
KORVANE_FACTORY(DigitTable, HelloNodes::DigitTable, Korvane::INode, Korvane::ITerminal)
