#include "Job.h"
#include "Render.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"
#include "KorvaneUtil/String.h"

#include <algorithm>
#include <filesystem>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

const std::string engine_type = "TbbDataFlowGraph";

std::string describe(const std::string& type, const std::string& name)
{
    return name.empty() ? type : type + ":" + name;
}

// An entry is {"type": CLASS, "name": INSTANCE, "data": {...}}; a misspelt key
// would drop its value without a word, so unknown keys are refused.
void check_entry(const Configuration& entry)
{
    if (!entry.isObject()) {
        THROW(ValueError() << errmsg{"must be an object {\"type\": ..., \"name\": ..., \"data\": ...}"});
    }
    for (const auto& key : entry.getMemberNames()) {
        if (key != "type" && key != "name" && key != "data") {
            THROW(ValueError() << errmsg{"unknown key \"" + key + "\" (an entry has \"type\", \"name\" and \"data\")"});
        }
    }
    if (!entry["type"].isString() || entry["type"].asString().empty()) {
        THROW(ValueError() << errmsg{"needs \"type\", the component's class name"});
    }
    if (!entry["name"].isNull() && !entry["name"].isString()) {
        THROW(ValueError() << errmsg{"\"name\" must be a string"});
    }
}

// The instance names of the engine entries, read before any entry is checked:
// malformed entries are reported when they are configured.
std::set<std::string> engine_names(const std::vector<Configuration>& files)
{
    std::set<std::string> names;
    for (const auto& entries : files) {
        if (!entries.isArray()) {
            continue;
        }
        for (const auto& entry : entries) {
            if (entry.isObject() && entry["type"] == engine_type) {
                names.insert(entry["name"].isString() ? entry["name"].asString() : "");
            }
        }
    }
    return names;
}

// graph.dot becomes graph.NAME.dot.
std::string with_name(const std::string& path, const std::string& name)
{
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + name + p.extension().string())).string();
}

}  // namespace

Configuration Job::engine_overlay(const std::string& name) const
{
    // Several engines writing one file would leave only the last one's.
    const bool apart = m_engines.size() > 1 && !name.empty();
    Configuration overlay;
    for (const auto& [key, path] : {std::pair{"dot", m_opts.dot}, std::pair{"summary_json", m_opts.summary_json}}) {
        if (!path.empty()) {
            overlay[key] = apart ? with_name(path, name) : path;
        }
    }
    return overlay;
}

void Job::run()
{
    for (const auto& plugin : m_opts.plugins) {
        PluginManager::instance().add(plugin);
    }

    // Read every file before configuring anything: a typo in the last file
    // should not cost a half-configured job.
    std::vector<Configuration> files;
    for (const auto& file : m_opts.files) {
        files.push_back(load_json_file(file));
    }
    // Without an engine entry the files leave the engine to TbbFlow's
    // lookup; the command line's keys then go to its default instance.
    m_engines = engine_names(files);
    if (m_engines.empty() && !engine_overlay("").isNull()) {
        Configuration entry;
        entry["type"] = engine_type;
        Configuration entries(Json::arrayValue);
        entries.append(entry);
        configure("command line", entries);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        configure(m_opts.files[i], files[i]);
    }

    for (const auto& app : m_opts.applications) {
        const auto [type, name] = String::parse_pair(app, ":");
        m_step = "running " + describe(type, name);
        auto application = Factory::lookup<IApplication>(type, name);
        // An application that takes a configuration and got none has nothing
        // to do; saying so beats a run that quietly did nothing.
        auto configurable = std::dynamic_pointer_cast<IConfigurable>(application);
        auto same = [&](const auto& done) { return done.second == configurable; };
        if (configurable && std::none_of(m_configured.begin(), m_configured.end(), same)) {
            THROW(ValueError() << errmsg{"not configured: no configuration file has an entry {\"type\": \"" + type +
                                         "\"" + (name.empty() ? "" : ", \"name\": \"" + name + "\"") + "}"});
        }
        application->execute();
    }

    if (!m_opts.render.empty()) {
        std::set<std::string> dot_files;
        for (const auto& [desc, path] : m_dot_files) {
            if (!path.empty()) {
                dot_files.insert(path);
            }
        }
        render_dot_files({dot_files.begin(), dot_files.end()}, m_opts.render);
    }

    for (const auto& [desc, component] : m_configured) {
        if (auto terminal = std::dynamic_pointer_cast<ITerminal>(component)) {
            m_step = "finalizing " + desc;
            terminal->finalize();
        }
    }
    m_step.clear();
}

void Job::configure(const std::string& file, const Configuration& entries)
{
    m_step = file;
    if (!entries.isArray()) {
        THROW(ValueError() << errmsg{"must be a JSON array of {\"type\": ..., \"name\": ..., \"data\": ...} entries"});
    }
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Configuration& entry = entries[i];
        m_step = file + ": entry " + std::to_string(i);
        check_entry(entry);
        const std::string type = entry["type"].asString();
        const std::string name = entry["name"].asString();
        const std::string desc = describe(type, name);
        m_step += " (" + desc + ")";
        Configuration data = entry["data"];
        if (!data.isNull() && !data.isObject()) {
            THROW(ValueError() << errmsg{"\"data\" must be an object"});
        }
        if (type == engine_type) {
            data = update(data, engine_overlay(name));
        }

        auto component = Factory::lookup<IConfigurable>(type, name);
        const Configuration cfg = update(component->default_configuration(), data);
        component->configure(cfg);
        if (type == engine_type) {
            m_dot_files[desc] = cfg["dot"].asString();
        }
        auto seen = [&](const auto& done) { return done.second == component; };
        if (std::none_of(m_configured.begin(), m_configured.end(), seen)) {
            m_configured.emplace_back(desc, component);
        }
    }
}
