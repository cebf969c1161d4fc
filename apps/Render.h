// Pictures of a run: each DOT file that the engine wrote is rendered beside
// it (graph.dot -> graph.svg) by Graphviz's dot, run without a shell. A
// picture is an extra: whatever stops one is a line on standard error, and
// the run's exit status stays what the run made it.
#ifndef KORVANEAPPS_RENDER_H
#define KORVANEAPPS_RENDER_H

#include <string>
#include <vector>

namespace Korvane::Run {

// `format` is "svg" or "png".
void render_dot_files(const std::vector<std::string>& files, const std::string& format);

// The file that rendering `dot_file` writes: its extension replaced by `format`.
std::string rendered_name(const std::string& dot_file, const std::string& format);

}  // namespace Korvane::Run

#endif
