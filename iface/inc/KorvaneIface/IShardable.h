#ifndef KORVANEIFACE_ISHARDABLE_H
#define KORVANEIFACE_ISHARDABLE_H

#include "KorvaneIface/IComponent.h"

#include <cstddef>

namespace Korvane {

// A source that can take one part of its input, so that `count` processes
// running the same graph, each told its own `index`, read every item of it
// once between them. The runner calls `set_shard` after `configure` and
// before the run (korvane-run --shard INDEX/COUNT); a source never told
// reads the whole input, as part 0 of 1. The parts must not depend on how
// many items the source has read before.
class IShardable : public IComponent<IShardable> {
  public:
    ~IShardable() override = default;
    // 0 <= index < count.
    virtual void set_shard(std::size_t index, std::size_t count) = 0;
};

}  // namespace Korvane

#endif
