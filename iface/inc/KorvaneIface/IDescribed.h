// A configurable component that says what each of its keys means, for
// `korvane-run --describe` and for the table of keys in docs/running.md, which are
// checked against each other. The defaults come from default_configuration().
#ifndef KORVANEIFACE_IDESCRIBED_H
#define KORVANEIFACE_IDESCRIBED_H

#include <string>
#include <vector>

namespace Korvane {

struct KeyDescription {
    std::string key;
    // "integer", "number", "boolean", "string", "array" or "object".
    std::string type;
    // The values it takes within its type ("0 to 10", ">= 1"); "" for any.
    std::string range;
    // One line, what the key does.
    std::string meaning;
    // The default, as JSON text, of a key that default_configuration() leaves
    // out (the component decides when it is absent); "" for the others.
    std::string absent_default{};
};

class IDescribed {
  public:
    virtual ~IDescribed() = default;
    // Every key of default_configuration(), in the order to show them.
    virtual std::vector<KeyDescription> describe_keys() const = 0;
};

}  // namespace Korvane

#endif
