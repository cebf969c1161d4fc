// One run of korvane-run: load the plugins, configure every component listed
// in the configuration files, run the applications, render the graph
// pictures if asked to, finalize the components. The job remembers the step
// it is on, so that a failure can say where.
#ifndef KORVANEAPPS_JOB_H
#define KORVANEAPPS_JOB_H

#include "Options.h"

#include "KorvaneIface/IConfigurable.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Korvane::Run {

class Job {
  public:
    explicit Job(Options opts) : m_opts(std::move(opts)) {}

    // Throws whatever a step throws; `step()` then names that step.
    void run();

    // "pipeline.json: entry 2 (CpuBurner:work)", "running TbbFlow", ...; empty
    // while loading plugins and files, whose errors name them already.
    const std::string& step() const { return m_step; }

  private:
    void configure(const std::string& file, const Configuration& entries);

    // The keys that --dot and --summary-json lay over the engine `name`.
    Configuration engine_overlay(const std::string& name) const;

    Options m_opts;
    std::string m_step;
    // In configuration order, each component once, with its "Type:name".
    std::vector<std::pair<std::string, IConfigurable::pointer>> m_configured;
    // The instance names of the engines that the files configure.
    std::set<std::string> m_engines;
    // The "dot" file each configured engine ended up with, by "Type:name".
    std::map<std::string, std::string> m_dot_files;
};

}  // namespace Korvane::Run

#endif
