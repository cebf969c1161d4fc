/*
 * Finds configuration keys that a component would not recognise. known_keys() yields the sorted
 * list of valid keys, and check_keys() searches that list for each key of the data, so the sorting
 * in the one is a precondition of the other. An empty list means that no key is valid, while no
 * list at all means that the component cannot be checked.
 */
#include "KeyCheck.h"
#include "Nearest.h"

#include "KorvaneUtil/Exceptions.h"

#include <algorithm>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// TbbFlow reads "dfp" although its default configuration leaves it out, so
// that an absent key keeps meaning the default engine.
std::vector<std::string> keys_beyond_defaults(const std::string& type)
{
    return type == "TbbFlow" ? std::vector<std::string>{"dfp"} : std::vector<std::string>{};
}

bool keys_all_known(const std::string& type) { return type == "TbbFlow" || type == "TbbDataFlowGraph"; }

}  // namespace

std::optional<std::vector<std::string>> Korvane::Run::known_keys(const std::string& type,
                                                                 const IConfigurable* component)
{
    if (!component) {
        return std::vector<std::string>{};
    }
    const Configuration defaults = component->default_configuration();
    if (!defaults.isObject()) {
        return std::nullopt;
    }
    std::vector<std::string> keys = defaults.getMemberNames();
    for (auto& key : keys_beyond_defaults(type)) {
        keys.push_back(key);
    }
    // The extra keys were appended at the end, and binary_search in check_keys() gives wrong
    // answers on an unsorted list.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Korvane::Run::check_keys(const std::string& where, const std::string& type, const Configuration& data,
                              const std::vector<std::string>& known, bool strict, const Log::logptr_t& log)
{
    if (!data.isObject()) {
        return;
    }
    for (const auto& key : data.getMemberNames()) {
        // With "dot" and "summary" known, "sumary" is not found, and nearest() offers "summary",
        // one edit away.
        if (std::binary_search(known.begin(), known.end(), key)) {
            continue;
        }
        const std::string what = "unknown key \"" + key + "\"" +
                                 (known.empty() ? " (" + type + " takes no configuration)"
                                                : " (nearest valid key: \"" + nearest(key, known) + "\")");
        // For the types in keys_all_known() an unknown key is an error even without `strict`; for
        // others it is only logged, and the loop goes on to the next key.
        if (strict || keys_all_known(type)) {
            THROW(ValueError() << errmsg{what});
        }
        log->warn("{}: {}; ignored", where, what);
    }
}
