/*
 * Answers what the loaded plugins registered, and makes, finds, lists and releases component
 * instances through the factories behind the registries. Nothing is cached here: each call asks
 * the registries afresh, so a type shows only once load_plugins() has loaded its plugin. The
 * sorted type lists feed contains() and require_type(), with which a caller can turn down a bad
 * name before make_component() or configurable_component() looks it up. Listing, finding and
 * releasing go over all_factories() instead.
 */
#include "Registry.h"
#include "Nearest.h"

#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/IInstanceListing.h"
#include "KorvaneIface/INode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"

#include <algorithm>
#include <filesystem>
#include <set>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

template <class IType>
std::vector<std::string> types_of()
{
    const auto known = Factory::registry<IType>().known_types();
    return {known.begin(), known.end()};
}

// The factories that the registries of these interfaces hold, each once
// although a class with several interfaces is in several registries.
template <class... IFaces>
std::vector<std::pair<std::string, INamedFactory*>> factories()
{
    std::vector<std::pair<std::string, INamedFactory*>> found;
    std::set<INamedFactory*> seen;
    auto collect = [&](auto& registry) {
        for (const auto& classname : registry.known_classes()) {
            INamedFactory* factory = registry.lookup_factory(classname);
            if (factory && seen.insert(factory).second) {
                found.emplace_back(classname, factory);
            }
        }
    };
    (collect(Factory::registry<IFaces>()), ...);
    return found;
}

// ITerminal is walked here although registered_types() leaves it out, so a class registered only
// as a terminal is still listed, found and released.
auto all_factories() { return factories<IApplication, IDataFlowGraph, INode, IConfigurable, ITerminal>(); }

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : ", ") + word;
    }
    return text;
}

// For a type that is registered, but under another interface. The name is no typing error then, so
// the nearest one is offered without the is_slip() test that hint() makes.
std::string nearest_hint(const std::string& type, const std::string& what, const std::vector<std::string>& types)
{
    const std::string near = nearest(type, types);
    return near.empty() ? "they register no " + what : "nearest registered " + what + ": " + near;
}

// For a type that no loaded plugin registers: a plugin on the search path
// that does (a forgotten -p), else a name it may be a slip for, else where
// it could come from. A far "nearest" type would only mislead.
std::string hint(const std::string& type, const std::string& what, const std::vector<std::string>& types)
{
    // The search goes by the name of the factory function: for type "Foo" it is
    // "make_Foo_factory".
    const auto files = PluginManager::instance().files_defining("make_" + type + "_factory");
    if (!files.empty()) {
        const std::string file = std::filesystem::path(files.front()).filename().string();
        // Takes three characters off each end, "lib" and ".so": "libFoo.so" has 9, so substr(3, 3)
        // leaves "Foo" for -p. A plugin file named in another way would come out cut wrongly.
        const std::string plugin = file.substr(3, file.size() - 6);
        return std::filesystem::path(files.front()).lexically_normal().string() + " registers it: load it with -p " +
               plugin;
    }
    const std::string near = nearest(type, types);
    // Tested after the plugin files, so that an exact match in a plugin not yet loaded wins over a
    // similar name that is registered.
    if (is_slip(type, near)) {
        return "nearest registered " + what + ": " + near;
    }
    std::string dirs;
    for (const auto& dir : PluginManager::instance().search_dirs()) {
        dirs += (dirs.empty() ? "" : ", ") + std::filesystem::path(dir).lexically_normal().string();
    }
    return "no plugin in " + dirs +
           " registers it either: load the one that does with -p NAME|PATH, or add "
           "its directory to KORVANE_PLUGIN_PATH";
}

}  // namespace

void Korvane::Run::load_plugins(const std::vector<std::string>& plugins)
{
    for (const auto& plugin : plugins) {
        PluginManager::instance().add(plugin);
    }
}

std::string Korvane::Run::describe(const std::string& type, const std::string& name)
{
    return name.empty() ? type : type + ":" + name;
}

std::vector<std::string> Korvane::Run::application_types() { return types_of<IApplication>(); }
std::vector<std::string> Korvane::Run::engine_types() { return types_of<IDataFlowGraph>(); }
std::vector<std::string> Korvane::Run::node_types() { return types_of<INode>(); }
std::vector<std::string> Korvane::Run::configurable_types() { return types_of<IConfigurable>(); }

// A type under several interfaces comes out once, and the set leaves the names in the ascending
// order that contains() needs.
std::vector<std::string> Korvane::Run::registered_types()
{
    std::set<std::string> all;
    for (const auto& types : {application_types(), engine_types(), node_types(), configurable_types()}) {
        all.insert(types.begin(), types.end());
    }
    return {all.begin(), all.end()};
}

// This is a binary search: `types` has to be in ascending order, or a type that is there may be
// missed.
bool Korvane::Run::contains(const std::vector<std::string>& types, const std::string& type)
{
    return std::binary_search(types.begin(), types.end(), type);
}

// Tells two errors apart. A type registered under another interface is "no node type" and gets
// nearest_hint(); one that registered_types() does not have is "unknown type" and gets hint(),
// which looks into plugins not loaded as well. `plugins` only goes into the message.
void Korvane::Run::require_type(const std::string& type, const std::string& kind, const std::vector<std::string>& types,
                                const std::vector<std::string>& plugins)
{
    if (contains(types, type)) {
        return;
    }
    const std::string what = kind.empty() ? "type" : kind + " type";
    const bool registered = contains(registered_types(), type);
    THROW(FactoryException() << errmsg{
              (registered ? "\"" + type + "\" is no " + what : "unknown type \"" + type + "\"") + " (plugins loaded: " +
              joined(plugins) + "; " + (registered ? nearest_hint(type, what, types) : hint(type, what, types)) + ")"});
}

// The first registry that has the type decides: a class that is both a node and an application is
// looked up as a node. What none of the three has goes to the IConfigurable registry, so an
// unknown type ends up in that lookup too.
Interface::pointer Korvane::Run::make_component(const std::string& type, const std::string& name)
{
    if (contains(node_types(), type)) {
        return Factory::lookup<INode>(type, name);
    }
    if (contains(application_types(), type)) {
        return Factory::lookup<IApplication>(type, name);
    }
    if (contains(engine_types(), type)) {
        return Factory::lookup<IDataFlowGraph>(type, name);
    }
    return Factory::lookup<IConfigurable>(type, name);
}

ConfigurableComponent Korvane::Run::configurable_component(const std::string& type, const std::string& name)
{
    if (contains(configurable_types(), type)) {
        return {Factory::lookup<IConfigurable>(type, name), true};
    }
    // The instance has to be made before the cast can tell whether it is configurable, so it has
    // been made even when `object` is null.
    return {std::dynamic_pointer_cast<IConfigurable>(make_component(type, name)), false};
}

std::vector<Component> Korvane::Run::created_components()
{
    std::vector<Component> components;
    for (const auto& [classname, factory] : all_factories()) {
        // The cast gives null for a factory without IInstanceListing, which is then passed over;
        // unlisted_classes() names exactly those.
        if (auto* listing = dynamic_cast<IInstanceListing*>(factory)) {
            for (const auto& [name, object] : listing->instances()) {
                components.push_back({describe(classname, name), object});
            }
        }
    }
    // all_factories() goes registry by registry, so the order across them has to be made here.
    std::sort(components.begin(), components.end(),
              [](const Component& a, const Component& b) { return a.desc < b.desc; });
    return components;
}

std::vector<std::string> Korvane::Run::unlisted_classes()
{
    std::vector<std::string> classes;
    for (const auto& [classname, factory] : all_factories()) {
        if (!dynamic_cast<IInstanceListing*>(factory)) {
            classes.push_back(classname);
        }
    }
    std::sort(classes.begin(), classes.end());
    return classes;
}

// Goes by class name over the factories, whatever interface the class is registered under. It
// needs no IInstanceListing, since find() belongs to INamedFactory, so it also reaches classes
// that created_components() leaves out.
Interface::pointer Korvane::Run::find_component(const std::string& type, const std::string& name)
{
    for (const auto& [classname, factory] : all_factories()) {
        if (classname == type) {
            return factory->find(name);
        }
    }
    return nullptr;
}

// Factories without IInstanceListing are passed over here and are not asked to let go of anything.
void Korvane::Run::release_components()
{
    for (const auto& [classname, factory] : all_factories()) {
        if (auto* listing = dynamic_cast<IInstanceListing*>(factory)) {
            listing->release();
        }
    }
}
