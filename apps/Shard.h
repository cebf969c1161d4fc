// The part of the input one process takes (korvane-run --shard I/N), as
// every shardable source learns it and as it shows in file names: "{shard}"
// and "{shards}" in a string value of the configuration, in a --set value
// and in the report options become I and N. I has as many digits as N - 1
// (shard 5 of 16 is "05"), so that the shell lists the shards' files in
// shard order. A run without --shard is shard 0 of 1.
#ifndef KORVANEAPPS_SHARD_H
#define KORVANEAPPS_SHARD_H

#include "KorvaneUtil/Configuration.h"

#include <cstddef>
#include <string>

namespace Korvane::Run {

struct Shard {
    std::size_t index{0};
    std::size_t count{1};
    // Given on the command line, so some source must take it.
    bool given{false};
};

// Reads "I/N" with 0 <= I < N; throws std::invalid_argument saying what is
// wrong with it.
Shard parse_shard(const std::string& text);

// "5/16", as the JSON summary records it.
std::string shard_text(const Shard& shard);

std::string with_shard(const std::string& text, const Shard& shard);
// Every string in `value`, at any depth; keys are left as they are.
Configuration with_shard(const Configuration& value, const Shard& shard);

// Tells every component made so far that is shardable its part; returns
// how many there were.
std::size_t tell_shard(const Shard& shard);

}  // namespace Korvane::Run

#endif
