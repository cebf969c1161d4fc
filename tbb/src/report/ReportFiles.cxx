#include "report/ReportFiles.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/FileOutput.h"

using namespace KorvaneTbb;
using Korvane::Configuration;

namespace {

std::string who(const std::string& key) { return "TbbDataFlowGraph \"" + key + "\""; }

}  // namespace

// A file that cannot be written (a missing or read-only directory, an
// existing file that is read-only, a directory, a FIFO, a link) is refused
// here rather than after a long run.
std::string KorvaneTbb::file_key(const Configuration& cfg, const std::string& key, const std::string& current)
{
    const Configuration& value = cfg[key];
    if (value.isNull()) {
        return current;
    }
    if (!value.isString()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{who(key) + " must be a file path (a string)"});
    }
    const std::string path = value.asString();
    if (!path.empty()) {
        Korvane::check_output(path, who(key));
    }
    return path;
}

void KorvaneTbb::distinct_files(const std::vector<std::pair<std::string, std::string>>& files)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!files[i].second.empty() && Korvane::same_output(files[i].second, files[j].second)) {
                THROW(Korvane::ValueError()
                      << Korvane::errmsg{who(files[j].first) + ": " + files[j].second + " is also the \"" +
                                         files[i].first + "\" report; give each report a file of its own"});
            }
        }
    }
}

// Whole or absent: a failure or a second signal while it is written leaves
// no half of it under its name.
void KorvaneTbb::write_file(const std::string& key, const std::string& path,
                            const std::function<void(std::ostream&)>& write)
{
    Korvane::FileOutput out(path, who(key));
    out.off_the_record();
    write(out.stream());
    out.commit();
}
