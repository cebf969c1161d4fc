#ifndef KORVANEIFACE_IINPUTEXTENT_H
#define KORVANEIFACE_IINPUTEXTENT_H

#include "KorvaneIface/IComponent.h"

#include <cstdint>

namespace Korvane {

// A source that knows how much input it has, so that a watcher can show the
// fraction of it read (korvane-run --progress). Both counts are in one unit
// that the source chooses (bytes, records), for its own part under a shard.
// They are read from another thread while the source runs: keep them in
// atomics. A total of 0 means not known (yet).
class IInputExtent : public IComponent<IInputExtent> {
  public:
    ~IInputExtent() override = default;
    virtual std::uint64_t input_total() const = 0;
    virtual std::uint64_t input_done() const = 0;
};

}  // namespace Korvane

#endif
