#include "KorvaneUtil/PluginManager.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

using namespace Korvane;

namespace {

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
        return " (" + symbol + "; the plugin was most likely built with _GLIBCXX_USE_CXX11_ABI=" +
               std::to_string(1 - ours) + ", the other libstdc++ string ABI: build it with " +
               std::to_string(ours) + ", as KorvaneUtil was)";
    }
    return "";
}

[[noreturn]] void cannot_load(const std::string& name, const char* reason)
{
    const std::string why = reason ? reason : "no reason given";
    THROW(ValueError() << errmsg{"cannot load plugin " + name + ": " + why + abi_hint(why)});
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
    const bool is_path = name.find('/') != std::string::npos ||
                         (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
    const std::string libname = "lib" + name + ".so";
    // "-p libWordFreq" means libWordFreq.so, unless a liblibWordFreq.so exists.
    const bool has_prefix = name.rfind("lib", 0) == 0 && name.size() > 3;
    const std::vector<std::string> filenames =
        has_prefix ? std::vector<std::string>{libname, name + ".so"} : std::vector<std::string>{libname};
    // Plugins register components from static initialisers and stay loaded
    // until the process ends; RTLD_GLOBAL lets later plugins use their symbols.
    auto load = [&](const std::string& path) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (handle) {
            m_plugins.push_back(std::make_unique<Plugin>(handle, name));
        }
        return handle != nullptr;
    };

    if (is_path) {
        if (!load(name.find('/') == std::string::npos ? "./" + name : name)) {
            cannot_load(name, dlerror());
        }
        return m_plugins.back().get();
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
                return m_plugins.back().get();
            }
        }
    }
    for (const auto& filename : filenames) {
        if (load(filename)) {
            return m_plugins.back().get();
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
