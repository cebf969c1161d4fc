// Numbers for the wrappers of a graph, in the order they are first seen: an
// open-addressing table of pointers in one array, so that numbering every
// endpoint of a large graph allocates nothing per node and costs about one
// cache line per look-up.
#ifndef KORVANETBB_POINTERIDS_H
#define KORVANETBB_POINTERIDS_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KorvaneTbb {

class PointerIds {
  public:
    // Room for `expected` pointers without growing.
    explicit PointerIds(std::size_t expected = 0) { rehash(expected); }

    // The number of `key`, or `next` (then its number) when it is new; the
    // second is true for a new one.
    std::pair<std::size_t, bool> insert(const void* key, std::size_t next)
    {
        if (10 * (m_size + 1) > 7 * m_slots.size()) {
            rehash(m_size + 1);
        }
        Slot& slot = find(key);
        if (slot.key) {
            return {slot.id, false};
        }
        slot = {key, next};
        ++m_size;
        return {next, true};
    }

    // The number of `key`, or `none` when it has none.
    std::size_t at(const void* key, std::size_t none) const
    {
        const Slot& slot = const_cast<PointerIds*>(this)->find(key);
        return slot.key ? slot.id : none;
    }

  private:
    struct Slot {
        const void* key;
        std::size_t id;
    };

    Slot& find(const void* key)
    {
        const std::size_t mask = m_slots.size() - 1;
        // Allocations are aligned: the low bits say nothing, a multiply mixes the rest.
        std::size_t at = static_cast<std::size_t>(
                             (reinterpret_cast<std::uintptr_t>(key) >> 4) * std::uint64_t{0x9E3779B97F4A7C15} >> 20) &
                         mask;
        while (m_slots[at].key && m_slots[at].key != key) {
            at = (at + 1) & mask;
        }
        return m_slots[at];
    }

    // At most 70 % full, a power of two: small enough to stay in a core's
    // cache for tens of thousands of nodes, with short runs of probes.
    void rehash(std::size_t keys)
    {
        std::size_t size = 16;
        while (7 * size < 10 * keys) {
            size *= 2;
        }
        if (size <= m_slots.size()) {
            return;
        }
        std::vector<Slot> old(size, Slot{nullptr, 0});
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.key) {
                find(slot.key) = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size{0};
};

}  // namespace KorvaneTbb

#endif
