// The functions that a shared object defines and exports, read from its
// dynamic symbol table on disk: what a plugin registers (its make_NAME_factory
// entry points) and whether it carries the interface stamp, told from the
// plugin's own file, not from what its dependencies or earlier plugins define.
#ifndef KORVANEUTIL_ELFSYMBOLS_H
#define KORVANEUTIL_ELFSYMBOLS_H

#include <string>
#include <vector>

namespace Korvane {

// The names of the functions `path` defines in its dynamic symbol table;
// empty when the file cannot be read or is not an ELF object of this machine.
std::vector<std::string> exported_functions(const std::string& path);

}  // namespace Korvane

#endif
