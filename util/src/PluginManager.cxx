#include "KorvaneUtil/PluginManager.h"
#include "ElfSymbols.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/PluginStamp.h"
#include "KorvaneUtil/Type.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

using namespace Korvane;

namespace {

[[noreturn]] void cannot_load(const std::string& name, const std::string& reason)
{
    THROW(ValueError() << errmsg{"cannot load plugin " + name + ": " + reason});
}

// A symbol that only the other libstdc++ string ABI spells this way (with
// std::__cxx11, or a std::string without it) most likely means the plugin
// was built with another _GLIBCXX_USE_CXX11_ABI than this library.
std::string abi_hint(const std::string& reason)
{
    const std::string marker = "undefined symbol: ";
    const auto at = reason.find(marker);
    if (at == std::string::npos) {
        return "";
    }
    const auto from = at + marker.size();
    const std::string symbol = demangle(reason.substr(from, reason.find_first_of(" \t(", from) - from));
    const bool new_abi = symbol.find("__cxx11") != std::string::npos;
    const bool old_abi = !new_abi && (symbol.find("std::string") != std::string::npos ||
                                      symbol.find("std::basic_string") != std::string::npos);
    const int ours = _GLIBCXX_USE_CXX11_ABI;
    if ((new_abi && ours == 0) || (old_abi && ours == 1)) {
        return " (" + symbol +
               "; the plugin was most likely built with _GLIBCXX_USE_CXX11_ABI=" + std::to_string(1 - ours) +
               ", the other libstdc++ string ABI: build it with " + std::to_string(ours) + ", as KorvaneUtil was)";
    }
    return "";
}

// What the dynamic linker said.
[[noreturn]] void cannot_load(const std::string& name, const char* reason)
{
    const std::string why = reason ? reason : "no reason given";
    cannot_load(name, why + abi_hint(why));
}

const char* const stamp_symbol = "korvane_interface_version";
// What a plugin without the stamp was built against: the release before it.
constexpr unsigned unstamped_version = interface_version(0, 1);
constexpr unsigned our_version = interface_version(KORVANE_INTERFACE_MAJOR, KORVANE_INTERFACE_MINOR);
// Korvane::INode::parallel_calls(): a virtual slot that only the interim
// 0.1.0's INode had, before input_types. A plugin built on those headers
// carries no stamp either, but its vtables do not fit 0.1's, so it defines
// (weakly, as an inline virtual) this function where a 0.1 plugin cannot.
const char* const interim_symbol = "_ZN7Korvane5INode14parallel_callsEv";

std::string version_text(unsigned version)
{
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xffff);
}

// Ours runs what was built against its major and a minor up to its own.
bool runs(unsigned version) { return version >> 16 == our_version >> 16 && version <= our_version; }

// The file the dynamic linker loaded for `handle`.
std::string loaded_path(void* handle)
{
    struct link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : "";
}

// The types a plugin registers: NAME of each make_NAME_factory it defines.
std::vector<std::string> registered_types(const std::vector<std::string>& functions)
{
    const std::string head = "make_", tail = "_factory";
    std::vector<std::string> types;
    for (const auto& f : functions) {
        if (f.size() > head.size() + tail.size() && f.compare(0, head.size(), head) == 0 &&
            f.compare(f.size() - tail.size(), tail.size(), tail) == 0) {
            types.push_back(f.substr(head.size(), f.size() - head.size() - tail.size()));
        }
    }
    std::sort(types.begin(), types.end());
    return types;
}

}  // namespace

Plugin::Plugin(void* handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

void* Plugin::raw(const std::string& symbol) const { return dlsym(m_handle, symbol.c_str()); }

PluginManager& PluginManager::instance()
{
    static PluginManager pm;
    return pm;
}

std::vector<std::string> PluginManager::search_dirs() const
{
    std::vector<std::string> dirs;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PluginManager::instance), &info) && info.dli_fname) {
        std::string self = info.dli_fname;
        auto slash = self.rfind('/');
        dirs.push_back(slash == std::string::npos ? "." : self.substr(0, slash));
    }
    if (const char* env = std::getenv("KORVANE_PLUGIN_PATH")) {
        std::istringstream path(env);
        std::string dir;
        while (std::getline(path, dir, ':')) {
            if (!dir.empty()) {
                dirs.push_back(dir);
            }
        }
    }
    return dirs;
}

Plugin* PluginManager::add(const std::string& name)
{
    if (Plugin* loaded = get(name)) {
        return loaded;
    }
    // A path is loaded as it is; "x.so" alone means the file here, not a
    // library of that name somewhere on the linker's search path.
    const bool is_path =
        name.find('/') != std::string::npos || (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
    const std::string libname = "lib" + name + ".so";
    // "-p libWordFreq" means libWordFreq.so, unless a liblibWordFreq.so exists.
    const bool has_prefix = name.rfind("lib", 0) == 0 && name.size() > 3;
    const std::vector<std::string> filenames =
        has_prefix ? std::vector<std::string>{libname, name + ".so"} : std::vector<std::string>{libname};
    // Plugins register components from static initialisers and stay loaded
    // until the process ends; RTLD_GLOBAL lets later plugins use their symbols.
    Plugin* added = nullptr;
    auto load = [&](const std::string& path) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (handle) {
            added = admit(handle, name);
        }
        return handle != nullptr;
    };

    if (is_path) {
        if (!load(name.find('/') == std::string::npos ? "./" + name : name)) {
            cannot_load(name, dlerror());
        }
        return added;
    }

    // The first file found is the plugin: one that is there but does not load
    // (a missing symbol, another architecture) is reported with the dynamic
    // linker's reason, not passed over for a copy further on.
    const auto dirs = search_dirs();
    for (const auto& filename : filenames) {
        for (const auto& dir : dirs) {
            const std::string path = dir + "/" + filename;
            if (std::filesystem::exists(path)) {
                if (!load(path)) {
                    cannot_load(name, dlerror());
                }
                return added;
            }
        }
    }
    for (const auto& filename : filenames) {
        if (load(filename)) {
            return added;
        }
        const char* err = dlerror();
        if (err && std::strstr(err, "No such file") == nullptr) {
            cannot_load(name, err);
        }
    }
    std::string where;
    for (const auto& dir : dirs) {
        where += dir + ", ";
    }
    const char* path = std::getenv("KORVANE_PLUGIN_PATH");
    THROW(ValueError() << errmsg{"cannot load plugin " + name + " (" + filenames.back() + " not found in " + where +
                                 "or the dynamic linker's search path; KORVANE_PLUGIN_PATH is " +
                                 (path && *path ? "\"" + std::string(path) + "\"" : "not set") +
                                 ": add the directory that holds the plugin to it)"});
}

Plugin* PluginManager::admit(void* handle, const std::string& name)
{
    // The same file under another name (a path and a name): one plugin.
    for (const auto& plugin : m_plugins) {
        if (plugin->m_handle == handle) {
            dlclose(handle);
            return plugin.get();
        }
    }
    // A refused plugin stays mapped: its static initialisers have run, and
    // what they made may point into it.
    const std::string path = loaded_path(handle);
    const auto functions = exported_functions(path);
    const auto types = registered_types(functions);
    const bool stamped = std::find(functions.begin(), functions.end(), stamp_symbol) != functions.end();
    if (!stamped && types.empty()) {
        // Most often a plugin whose node classes were never registered.
        THROW(ValueError() << errmsg{"cannot load plugin " + name + ": " + path +
                                     " is no Korvane plugin: it has neither the interface stamp nor a "
                                     "make_NAME_factory entry point"}
                           << errhint{"each component class of a plugin is registered by one line in its source, "
                                      "KORVANE_FACTORY(NAME, Class, Korvane::INode, ...) from "
                                      "KorvaneUtil/NamedFactory.h, listing every interface it implements"});
    }
    if (!stamped && std::find(functions.begin(), functions.end(), interim_symbol) != functions.end()) {
        cannot_load(name,
                    "built against the interim 0.1.0's headers, whose INode has parallel_calls() in a slot of "
                    "its own, which this one cannot run: rebuild it against these headers");
    }
    unsigned version = unstamped_version;
    if (stamped) {
        if (auto stamp = reinterpret_cast<unsigned (*)()>(dlsym(handle, stamp_symbol))) {
            version = stamp();
        }
    }
    if (!runs(version)) {
        cannot_load(name, "built against Korvane interface version " + version_text(version) + ", which this one, " +
                              version_text(our_version) + ", cannot run");
    }
    for (const auto& type : types) {
        for (const auto& plugin : m_plugins) {
            const auto& theirs = m_types[plugin.get()];
            if (std::binary_search(theirs.begin(), theirs.end(), type)) {
                cannot_load(
                    name, "it registers type \"" + type + "\", which plugin " + plugin->name() + " registered already");
            }
        }
    }
    m_plugins.push_back(std::make_unique<Plugin>(handle, name));
    m_types[m_plugins.back().get()] = types;
    return m_plugins.back().get();
}

Plugin* PluginManager::get(const std::string& name) const
{
    for (const auto& plugin : m_plugins) {
        if (plugin->name() == name) {
            return plugin.get();
        }
    }
    return nullptr;
}

Plugin* PluginManager::find(const std::string& symbol) const
{
    for (const auto& plugin : m_plugins) {
        if (plugin->raw(symbol)) {
            return plugin.get();
        }
    }
    return nullptr;
}
