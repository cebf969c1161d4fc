// The place of an object in a vector that its owner keeps, found by the
// object's address. Connecting a large graph asks for every node's wrapper
// twice per edge: a tree keyed by pointer cost a dozen cache misses and an
// allocation per node there, this open-addressed table costs one miss and
// eight bytes a slot. A slot holds 32 bits of the key's hash and the place;
// the owner confirms a match with the key at that place, so the table keeps
// no key of its own, and grows without asking for them.
#ifndef KORVANETBB_POINTERINDEX_H
#define KORVANETBB_POINTERINDEX_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KorvaneTbb::detail {

class PointerIndex {
  public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // The place held for `key`, or `none`; `key_at(place)` gives the key
    // at a place.
    template <class KeyAt>
    std::uint32_t find(const void* key, KeyAt&& key_at) const
    {
        if (m_slots.empty()) {
            return none;
        }
        const std::uint32_t tag = tag_of(key);
        for (std::size_t at = start(tag);; at = (at + 1) & mask()) {
            const Slot& slot = m_slots[at];
            if (slot.place == none) {
                return none;
            }
            if (slot.tag == tag && key_at(slot.place) == key) {
                return slot.place;
            }
        }
    }

    // Hold `place` for `key`, which holds none yet.
    void insert(const void* key, std::uint32_t place)
    {
        // At most three quarters full: a probe stays within a cache line or two.
        if (4 * (m_size + 1) > 3 * m_slots.size()) {
            grow();
        }
        put({tag_of(key), place});
        ++m_size;
    }

  private:
    struct Slot {
        std::uint32_t tag;
        std::uint32_t place;
    };

    // Fibonacci hashing: the high bits of the product mix every bit of the
    // address, of which the low ones are the same for every aligned object.
    static std::uint32_t tag_of(const void* key)
    {
        return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    // A slot's first place is the tag's high bits, so that growing needs
    // only the tags.
    std::size_t start(std::uint32_t tag) const { return tag >> m_shift; }
    std::size_t mask() const { return m_slots.size() - 1; }

    void put(Slot slot)
    {
        std::size_t at = start(slot.tag);
        while (m_slots[at].place != none) {
            at = (at + 1) & mask();
        }
        m_slots[at] = slot;
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 16 : 2 * m_slots.size(), Slot{0, none});
        old.swap(m_slots);
        m_shift = 32;
        for (std::size_t n = m_slots.size(); n > 1; n /= 2) {
            --m_shift;
        }
        for (const Slot& slot : old) {
            if (slot.place != none) {
                put(slot);
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size{0};
    unsigned m_shift{32};
};

}  // namespace KorvaneTbb::detail

#endif
