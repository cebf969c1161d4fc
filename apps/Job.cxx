#include "Job.h"
#include "JobRecord.h"
#include "KeyCheck.h"
#include "Registry.h"
#include "Render.h"
#include "Shard.h"
#include "Teardown.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/RunWatch.h"
#include "KorvaneUtil/String.h"

#include <algorithm>
#include <filesystem>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

const std::string engine_type = "TbbDataFlowGraph";

// graph.dot becomes graph.NAME.dot.
std::string with_name(const std::string& path, const std::string& name)
{
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + name + p.extension().string())).string();
}

// A component that takes no configuration is still made when an entry
// lists it, through the registry that knows its type.
void create_unconfigurable(const std::string& type, const std::string& name)
{
    if (contains(node_types(), type)) {
        Factory::lookup<INode>(type, name);
    }
    else if (contains(application_types(), type)) {
        Factory::lookup<IApplication>(type, name);
    }
    else {
        Factory::lookup<IDataFlowGraph>(type, name);
    }
}

}  // namespace

Job::Job(Options opts) : m_opts(std::move(opts)), m_log(Log::logger("korvane-run"))
{
    for (std::string* path : {&m_opts.dot, &m_opts.summary_json, &m_opts.trace}) {
        *path = with_shard(*path, m_opts.shard);
    }
    for (auto& o : m_opts.overrides) {
        o.value = with_shard(o.value, m_opts.shard);
    }
}

void Job::run()
{
    JobRecord record(m_opts);
    try {
        steps();
    }
    catch (...) {
        const std::exception_ptr error = std::current_exception();
        const std::string origin = origin_of(error);
        try {
            record.ended(m_summary_files, "failed",
                         (m_step.empty() ? "" : m_step + ": ") + (origin.empty() ? "" : origin + ": ") +
                             what_of(error));
        }
        catch (...) {
            // The job's own error is the one that leaves.
            m_log->error("{}", what_of(std::current_exception()));
        }
        throw;
    }
    record.ended(m_summary_files, Korvane::interrupt_signal() ? "interrupted" : "completed", "");
}

void Job::steps()
{
    try {
        load_plugins(m_opts.plugins);
        const std::vector<Entry> entries = read_entries();
        note_engines(entries);
        for (const auto& component : configuration_order(by_component(entries), application_types())) {
            configure(component);
        }
        if (m_configured_names.count("TbbFlow")) {
            warn_unnamed(m_configured_names, m_edge_nodes, m_log);
        }
        give_shard();
        run_applications();
        render();
    }
    catch (...) {
        const std::string failed_step = m_step;
        finish(true);
        m_step = failed_step;
        throw;
    }
    // What an interrupted run leaves unfinished follows from the interrupt.
    finish(Korvane::interrupt_signal() != 0);
}

void Job::give_shard()
{
    m_step = "--shard " + shard_text(m_opts.shard);
    if (tell_shard(m_opts.shard) == 0 && m_opts.shard.given) {
        THROW(ValueError() << errmsg{"no component of the job can take a part of its input: none implements "
                                     "Korvane::IShardable"});
    }
}

std::vector<Entry> Job::read_entries() const
{
    // Every file is read before anything is configured: a typo in the last
    // file should not cost a half-configured job.
    std::vector<Entry> entries;
    for (const auto& file : m_opts.files) {
        for (auto& entry : Run::read_entries(file, load_json_file(file, m_opts.max_config_bytes))) {
            entry.data = with_shard(entry.data, m_opts.shard);
            entries.push_back(std::move(entry));
        }
    }
    // What the command line sets for a component that no file lists gets
    // an entry of its own; without an engine entry, the engine keys go to
    // the default engine, which TbbFlow would otherwise make unconfigured.
    std::vector<Entry> added;
    auto listed = [&](const std::string& type, const std::string& name) {
        auto same = [&](const Entry& e) { return e.type == type && e.name == name; };
        return std::any_of(entries.begin(), entries.end(), same) || std::any_of(added.begin(), added.end(), same);
    };
    auto is_engine = [](const Entry& e) { return e.type == engine_type; };
    if (std::none_of(entries.begin(), entries.end(), is_engine) && !engine_overlay("").isNull()) {
        added.push_back({"command line", engine_type, "", Configuration()});
    }
    for (const auto& o : m_opts.overrides) {
        if (!listed(o.type, o.name)) {
            added.push_back({"command line", o.type, o.name, Configuration()});
        }
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

void Job::note_engines(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        if (entry.type == engine_type) {
            m_engines.insert(entry.name);
        }
    }
}

Configuration Job::engine_overlay(const std::string& name) const
{
    // Several engines writing one file would leave only the last one's.
    const bool apart = m_engines.size() > 1 && !name.empty();
    Configuration overlay;
    for (const auto& [key, path] : {std::pair{"dot", m_opts.dot}, std::pair{"summary_json", m_opts.summary_json},
                                    std::pair{"trace", m_opts.trace}}) {
        if (!path.empty()) {
            overlay[key] = apart ? with_name(path, name) : path;
        }
    }
    if (m_opts.threads) {
        overlay["max_threads"] = *m_opts.threads;
    }
    if (m_opts.max_in_flight) {
        overlay["max_in_flight"] = *m_opts.max_in_flight;
    }
    return overlay;
}

Configuration Job::command_line_data(const std::string& type, const std::string& name)
{
    Configuration data = type == engine_type ? engine_overlay(name) : Configuration();
    for (const auto& o : m_opts.overrides) {
        if (o.type == type && o.name == name) {
            data = update(data, overlay_of(o));
            m_step += ", with --set " + o.text;
        }
    }
    return data;
}

void Job::configure(const ComponentEntries& c)
{
    const std::string desc = describe(c.type, c.name);
    m_step = c.origins() + " (" + desc + ")";
    require_type(c.type, "", registered_types(), m_opts.plugins);

    const bool configurable = contains(configurable_types(), c.type);
    auto component = configurable ? Factory::lookup<IConfigurable>(c.type, c.name) : nullptr;
    const auto known = known_keys(c.type, component.get());
    // Each entry's keys are checked apart, so that a slip names its entry.
    for (const auto& entry : c.entries) {
        m_step = entry.origin + " (" + desc + ")";
        if (known) {
            check_keys(m_step, c.type, entry.data, *known, m_opts.strict, m_log);
        }
    }
    m_step = c.origins() + " (" + desc + ")";
    const Configuration command_line = command_line_data(c.type, c.name);
    if (known) {
        check_keys(m_step, c.type, command_line, *known, m_opts.strict, m_log);
    }

    if (configurable) {
        const Configuration cfg = update(component->default_configuration(), update(c.data(), command_line));
        if (c.type == "TbbFlow") {
            for (const auto& [type, names] : check_edges(m_step, cfg, m_configured_names, m_opts.plugins, m_log)) {
                m_edge_nodes[type].insert(names.begin(), names.end());
            }
        }
        component->configure(cfg);
        if (c.type == engine_type) {
            m_dot_files[desc] = cfg["dot"].asString();
            m_summary_files.insert(cfg["summary_json"].asString());
        }
    }
    else {
        create_unconfigurable(c.type, c.name);
    }
    m_configured_names[c.type].insert(c.name);
    m_configured.push_back(desc);
}

void Job::run_applications()
{
    for (const auto& app : m_opts.applications) {
        const auto [type, name] = String::parse_pair(app, ":");
        m_step = "running " + describe(type, name);
        require_type(type, "application", application_types(), m_opts.plugins);
        // An application that takes a configuration and got none has nothing
        // to do; saying so beats a run that quietly did nothing.
        const auto& configured = m_configured_names[type];
        if (contains(configurable_types(), type) && !configured.count(name)) {
            THROW(ValueError() << errmsg{"not configured: no configuration file has an entry {\"type\": \"" + type +
                                         "\"" + (name.empty() ? "" : ", \"name\": \"" + name + "\"") + "}"});
        }
        Factory::lookup<IApplication>(type, name)->execute();
    }
}

void Job::render() const
{
    if (m_opts.render.empty()) {
        return;
    }
    std::set<std::string> dot_files;
    for (const auto& [desc, path] : m_dot_files) {
        if (!path.empty()) {
            dot_files.insert(path);
        }
    }
    render_dot_files({dot_files.begin(), dot_files.end()}, m_opts.render);
}

void Job::finish(bool failed)
{
    const auto failure = finalize_all(m_configured, failed, m_log);
    destroy_all();
    if (failure) {
        m_step = failure->step;
        std::rethrow_exception(failure->error);
    }
    m_step.clear();
}
