// One item per port of one side of a wrapper (a count, a park). Most
// wrappers have one port on a side: its item is kept in place, in the
// wrapper's own memory, and the others in one array made when the wrapper is
// built, so that a node of one input and one output carries no row for the
// most ports any wrapper has and makes no allocation for it.
#ifndef KORVANETBB_PORTROW_H
#define KORVANETBB_PORTROW_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <cstddef>
#include <memory>

namespace KorvaneTbb::detail {

template <class T>
class PortRow {
  public:
    explicit PortRow(std::size_t ports) : m_ports(ports) {}

    // Set when the wrapper is built, before anything uses the items.
    void resize(std::size_t ports)
    {
        m_more.reset(ports > 1 ? new T[ports - 1]() : nullptr);
        m_ports = ports;
    }
    std::size_t size() const { return m_ports; }

    T& operator[](std::size_t port) { return port == 0 ? m_first : m_more[port - 1]; }
    const T& operator[](std::size_t port) const { return port == 0 ? m_first : m_more[port - 1]; }

  private:
    T m_first{};
    std::unique_ptr<T[]> m_more;
    std::size_t m_ports;
};

}  // namespace KorvaneTbb::detail

#endif
