// Must not compile: get cannot read a vector, and says so in a sentence.
#include "KorvaneUtil/Configuration.h"

#include <vector>

std::vector<int> read_list(const Korvane::Configuration& cfg) { return Korvane::get<std::vector<int>>(cfg, "list"); }
