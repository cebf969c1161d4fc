// The files that reports are written to, named by the engine's keys ("dot",
// "summary_json", "trace"). A path that cannot be written is a configuration
// error naming its key, found when the key is read rather than after a long
// run.
#ifndef KORVANETBB_REPORTFILES_H
#define KORVANETBB_REPORTFILES_H

#include "KorvaneUtil/Configuration.h"

#include <functional>
#include <ostream>
#include <string>

namespace KorvaneTbb {

// The file path under `key`, or `current` when absent; "" writes nothing.
std::string file_key(const Korvane::Configuration& cfg, const std::string& key, const std::string& current);

// Writes the file at `path` with `write`; a ValueError naming `key` when it
// cannot.
void write_file(const std::string& key, const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace KorvaneTbb

#endif
