// Which plugin files on the search path register a type, read from their
// dynamic symbol tables without loading them: loading would run their static
// initialisers, which register components, only to answer a question.
#include "KorvaneUtil/PluginManager.h"
#include "ElfSymbols.h"

#include <algorithm>
#include <filesystem>

using namespace Korvane;

std::vector<std::string> PluginManager::files_defining(const std::string& symbol) const
{
    std::vector<std::string> found;
    for (const auto& dir : search_dirs()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lib", 0) != 0 || entry.path().extension() != ".so") {
                continue;
            }
            const auto functions = exported_functions(entry.path().string());
            if (std::find(functions.begin(), functions.end(), symbol) != functions.end()) {
                found.push_back(entry.path().string());
            }
        }
    }
    return found;
}
