// Pictures of a run: each DOT file that the engine wrote is rendered beside
// it (graph.dot -> graph.svg) by Graphviz's dot, run without a shell. A file
// that is missing, or a Graphviz that is not installed, is a line on
// standard error; a dot that fails is the job's error, reported once the
// outputs are done, since a picture was asked for and is not there.
#ifndef KORVANEAPPS_RENDER_H
#define KORVANEAPPS_RENDER_H

#include <string>
#include <vector>

namespace Korvane::Run {

// `format` is "svg" or "png". Returns "" or the first failure of dot:
// "rendering g.dot: dot exited with status 1".
std::string render_dot_files(const std::vector<std::string>& files, const std::string& format);

// The file that rendering `dot_file` writes: its extension replaced by `format`.
std::string rendered_name(const std::string& dot_file, const std::string& format);

}  // namespace Korvane::Run

#endif
