// One run of korvane-run, as a list of steps: load the plugins, read the
// entries of every file, configure each component once with its entries laid
// over each other (every component that is not an application first, then
// the applications), run the applications, render
// the graph pictures if asked to, and at the end, whatever happened,
// finalize and destroy every component made. The job remembers the step it
// is on, so that a failure can say where.
#ifndef KORVANEAPPS_JOB_H
#define KORVANEAPPS_JOB_H

#include "EdgeCheck.h"
#include "Entries.h"
#include "Options.h"

#include "KorvaneUtil/Logging.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Korvane::Run {

class Job {
  public:
    explicit Job(Options opts);

    // Throws whatever a step throws; `step()` then names that step.
    void run();

    // "pipeline.json: entry 2 (CpuBurner:work)", "running TbbFlow", ...; empty
    // while loading plugins and files, whose errors name them already.
    const std::string& step() const { return m_step; }

  private:
    // run() without the record of how the job ended.
    void steps();
    std::vector<Entry> read_entries() const;
    // The engines' names decide whether --dot gives each a file of its own.
    void note_engines(const std::vector<Entry>& entries);
    void configure(const ComponentEntries& component);
    // Refuses --shard when no component takes it.
    void give_shard();
    void run_applications();
    void render() const;
    // Finalizes and destroys every component; throws the first failure of
    // a finalize when the job had none before.
    void finish(bool failed);

    // The data that the command line lays over a component's entries: the
    // engine keys of --dot, --summary-json, --trace and --threads, then each
    // --set.
    Configuration command_line_data(const std::string& type, const std::string& name);
    Configuration engine_overlay(const std::string& name) const;

    Options m_opts;
    Log::logptr_t m_log;
    std::string m_step;
    // Each configured component once, by "Type:name", in configuration
    // order, and their instance names by type.
    std::vector<std::string> m_configured;
    configured_t m_configured_names;
    // The node instances that the configured edge lists name, by type.
    configured_t m_edge_nodes;
    // The instance names of the engines that the entries configure.
    std::set<std::string> m_engines;
    // The "dot" file each configured engine ended up with, by "Type:name".
    std::map<std::string, std::string> m_dot_files;
    // The "summary_json" files of the configured engines ("" for none).
    std::set<std::string> m_summary_files;
};

}  // namespace Korvane::Run

#endif
