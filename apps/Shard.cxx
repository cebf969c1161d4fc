/*
 * Turns the I/N text into a Shard, writes its numbers into strings and configuration values, and
 * passes them to the components. parse_shard lets through only index < count, and the zero padding
 * in with_shard relies on that. Substitution works on copies, so the caller's values stay
 * unchanged. tell_shard reaches just the components that exist when it is called, so it has to run
 * after they are made.
 */
#include "Shard.h"
#include "Registry.h"

#include "KorvaneIface/IShardable.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// A whole number with digits only: strtoull alone takes "-1", " 1" and "1x".
bool whole(const std::string& text, std::size_t& n)
{
    // Eighteen digits stay below 10^18, which 64 bits hold, so a longer number is refused before
    // strtoull could overflow.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    errno = 0;
    n = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement is not itself searched.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

Shard Korvane::Run::parse_shard(const std::string& text)
{
    // Split at the first slash, "3/16/2" leaves "16/2" as the count, which the digit check
    // refuses.
    const auto slash = text.find('/');
    Shard shard;
    shard.given = true;
    if (slash == std::string::npos || !whole(text.substr(0, slash), shard.index) ||
        !whole(text.substr(slash + 1), shard.count) || shard.count == 0 || shard.index >= shard.count) {
        throw std::invalid_argument("--shard takes I/N, whole numbers with 0 <= I < N (3/16), not \"" + text + "\"");
    }
    return shard;
}

std::string Korvane::Run::shard_text(const Shard& shard)
{
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

std::string Korvane::Run::with_shard(const std::string& text, const Shard& shard)
{
    if (text.find('{') == std::string::npos) {
        return text;
    }
    // For 5 of 16 the width is that of 15, two digits, so one zero goes in front; index < count
    // keeps the subtraction from wrapping.
    const std::size_t width = std::to_string(shard.count - 1).size();
    std::string index = std::to_string(shard.index);
    index.insert(0, width - index.size(), '0');
    std::string out = text;
    replace_all(out, "{shards}", std::to_string(shard.count));
    replace_all(out, "{shard}", index);
    return out;
}

Configuration Korvane::Run::with_shard(const Configuration& value, const Shard& shard)
{
    if (value.isString()) {
        return with_shard(value.asString(), shard);
    }
    Configuration out = value;
    if (value.isObject()) {
        for (const auto& key : value.getMemberNames()) {
            out[key] = with_shard(value[key], shard);
        }
    }
    else if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            out[i] = with_shard(value[i], shard);
        }
    }
    return out;
}

std::size_t Korvane::Run::tell_shard(const Shard& shard)
{
    std::size_t told = 0;
    for (const auto& c : created_components()) {
        if (auto shardable = std::dynamic_pointer_cast<IShardable>(c.object)) {
            shardable->set_shard(shard.index, shard.count);
            ++told;
        }
    }
    return told;
}
