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
#include <utility>
#include <vector>

namespace KorvaneTbb {

// The file path under `key`, or `current` when absent; "" writes nothing.
std::string file_key(const Korvane::Configuration& cfg, const std::string& key, const std::string& current);

// Refuses two of `files` ({key, path}) that name one file: only the last
// report written would be left.
void distinct_files(const std::vector<std::pair<std::string, std::string>>& files);

// Writes the file at `path` with `write`, whole or not at all; a ValueError
// naming `key` when it cannot.
void write_file(const std::string& key, const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace KorvaneTbb

#endif
