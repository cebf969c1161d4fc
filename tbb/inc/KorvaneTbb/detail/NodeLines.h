// The lines a wrapper writes to standard error while it runs (a node's call
// returned false, a fan-out gave the wrong number of payloads), bounded per
// node: a node that fails on every message of a long stream would otherwise
// write one line per message. The first `shown` lines go out as they are;
// then one line naming the node says that further ones are left out, and
// the false returns go on being counted for the run's summary.
#ifndef KORVANETBB_NODELINES_H
#define KORVANETBB_NODELINES_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <atomic>
#include <cstddef>
#include <string>

namespace KorvaneTbb::detail {

class NodeLines {
  public:
    static constexpr std::size_t shown = 10;

    // `node` names the node in the line that ends the written ones.
    void set_node(std::string node) { m_node = std::move(node); }

    void returned_false(const char* line)
    {
        m_false.fetch_add(1, std::memory_order_relaxed);
        write(line);
    }
    void write(const std::string& line) { write(line.c_str()); }
    void write(const char* line);

    // Calls that returned false, over the engine's life.
    std::size_t false_calls() const { return m_false.load(std::memory_order_relaxed); }

  private:
    std::string m_node;
    // Atomic: calls of one node may overlap.
    std::atomic<std::size_t> m_false{0};
    std::atomic<std::size_t> m_written{0};
};

}  // namespace KorvaneTbb::detail

#endif
