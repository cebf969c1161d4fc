// Components by class name and instance name.
//
// Each component class has one NamedFactory, made by the class's exported
// entry point make_NAME_factory (see KORVANE_FACTORY). One registry per
// interface maps class names to those factories; a class it does not know yet
// is found by searching the loaded plugins for its entry point.
#ifndef KORVANEUTIL_NAMEDFACTORY_H
#define KORVANEUTIL_NAMEDFACTORY_H

#include "KorvaneIface/IFactory.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Logging.h"
#include "KorvaneUtil/PluginManager.h"
#include "KorvaneUtil/Singleton.h"
#include "KorvaneUtil/Type.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Korvane {

// Makes and keeps one T per instance name, for the life of the process.
template <class T>
class NamedFactory : public INamedFactory {
  public:
    using pointer_type = std::shared_ptr<T>;

    Interface::pointer create() override { return create(""); }

    Interface::pointer find(const std::string& name) override
    {
        auto it = m_objects.find(name);
        return it == m_objects.end() ? nullptr : it->second;
    }

    void set_classname(const std::string& name) override { m_classname = name; }
    const std::string& classname() override { return m_classname; }

    Interface::pointer create(const std::string& name) override
    {
        auto it = m_objects.find(name);
        if (it != m_objects.end()) {
            return it->second;
        }
        auto obj = std::make_shared<T>();
        // Summaries and messages name nodes by instance name: give it to them.
        if constexpr (std::is_base_of_v<INamed, T>) {
            obj->set_name(name);
        }
        m_objects[name] = obj;
        return obj;
    }

    std::map<std::string, Interface::pointer> instances() const override
    {
        return {m_objects.begin(), m_objects.end()};
    }

    void release() override { m_objects.clear(); }

  private:
    std::unordered_map<std::string, pointer_type> m_objects;
    std::string m_classname;
};

// The type of a factory entry point.
using maker_function = void* (*)();

template <class IType>
class NamedFactoryRegistry {
  public:
    using factory_ptr = INamedFactory*;
    using factory_lookup = std::unordered_map<std::string, factory_ptr>;
    using known_type_set = std::set<std::string>;
    using interface_ptr = std::shared_ptr<IType>;

    NamedFactoryRegistry() : l(Log::logger("factory", true)) {}

    size_t hello(const std::string& classname)
    {
        m_known_types.insert(classname);
        return m_known_types.size();
    }

    known_type_set known_types() const { return m_known_types; }

    // The classes whose factory this registry holds: those made or found so far.
    std::vector<std::string> known_classes() const
    {
        std::vector<std::string> names;
        for (const auto& [name, factory] : m_lookup) {
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool associate(const std::string& classname, factory_ptr factory)
    {
        m_lookup[classname] = factory;
        return true;
    }

    factory_ptr lookup_factory(const std::string& classname)
    {
        if (classname.empty()) {
            l->error("no class name given for type \"{}\"", demangle(typeid(IType).name()));
            return nullptr;
        }
        auto it = m_lookup.find(classname);
        if (it != m_lookup.end()) {
            return it->second;
        }
        const std::string factory_maker = "make_" + classname + "_factory";
        Plugin* plugin = PluginManager::instance().find(factory_maker);
        if (!plugin) {
            l->error("no plugin for \"{}\"", classname);
            return nullptr;
        }
        auto mf = reinterpret_cast<maker_function>(plugin->raw(factory_maker));
        if (!mf) {
            l->error("no factory maker symbol for \"{}\"", classname);
            return nullptr;
        }
        void* fac_void_ptr = mf();
        if (!fac_void_ptr) {
            l->error("no factory for \"{}\"", classname);
            return nullptr;
        }
        auto fptr = static_cast<factory_ptr>(fac_void_ptr);
        m_lookup[classname] = fptr;
        return fptr;
    }

    interface_ptr instance(const std::string& classname, const std::string& instname, bool create, bool nullok)
    {
        factory_ptr fac = lookup_factory(classname);
        if (!fac) {
            if (nullok) {
                return nullptr;
            }
            l->error("no factory for class \"{}\" (instance \"{}\")", classname, instname);
            std::cerr << "Korvane::NamedFactory: no factory for class \"" << classname << "\", (instance \""
                      << instname << "\"\n";
            THROW(FactoryException() << errmsg{"No factory for class " + classname});
        }
        std::string action;
        Interface::pointer iptr;
        if (create) {
            iptr = fac->create(instname);
            action = "create";
        }
        else {
            iptr = fac->find(instname);
            action = "find";
        }
        if (!iptr) {
            if (nullok) {
                return nullptr;
            }
            std::string msg = "NamedFactory: Failed to " + action + " instance \"" + instname + "\" of class \"" +
                              classname + "\"";
            l->error(msg);
            THROW(FactoryException() << errmsg{msg});
        }
        interface_ptr uptype = std::dynamic_pointer_cast<IType>(iptr);
        if (!uptype) {
            if (nullok) {
                return nullptr;
            }
            std::string msg = "NamedFactory: Failed to cast instance: " + instname + " of class " + classname +
                              " c++ type: " + type(iptr) + " to " + type(uptype);
            l->error(msg);
            THROW(FactoryException() << errmsg{msg});
        }
        return uptype;
    }

  private:
    Log::logptr_t l;
    factory_lookup m_lookup;
    known_type_set m_known_types;
};

namespace Factory {

template <class IType>
NamedFactoryRegistry<IType>& registry()
{
    return Singleton<NamedFactoryRegistry<IType>>::Instance();
}

template <class IType>
bool associate(const std::string& classname, INamedFactory* factory)
{
    return registry<IType>().associate(classname, factory);
}

// The instance `instname` of class `classname` as an IType; made on first use
// when `create`. Throws FactoryException unless `nullok` allows a null result.
template <class IType>
std::shared_ptr<IType> lookup(const std::string& classname, const std::string& instname = "", bool create = true,
                              bool nullok = false)
{
    auto ret = registry<IType>().instance(classname, instname, create, nullok);
    if (!ret) {
        if (nullok) {
            return nullptr;
        }
        THROW(FactoryException() << errmsg{"Failed to lookup instance for " + classname + " " + instname});
    }
    return ret;
}

}  // namespace Factory

template <class T, class... IFaces>
size_t namedfactory_hello(std::string name)
{
    std::vector<size_t> results{Factory::registry<IFaces>().hello(name)...};
    return results.size();
}

template <class T, class... IFaces>
void* make_named_factory_factory(std::string name)
{
    static NamedFactory<T>* factory = nullptr;
    if (!factory) {
        factory = new NamedFactory<T>;
        std::vector<bool> results{Factory::associate<IFaces>(name, factory)...};
        (void)results;
    }
    return factory;
}

}  // namespace Korvane

// Register CONCRETE under the class name NAME for each interface given:
// its name is known from load time, its factory from the first call of the
// exported entry point make_NAME_factory.
#define KORVANE_FACTORY(NAME, CONCRETE, ...)                                                        \
    [[maybe_unused]] static size_t hello_##NAME##_me = Korvane::namedfactory_hello<CONCRETE, __VA_ARGS__>(#NAME);    \
    extern "C" __attribute__((visibility("default"))) void* make_##NAME##_factory()                 \
    {                                                                                                \
        return Korvane::make_named_factory_factory<CONCRETE, __VA_ARGS__>(#NAME);                   \
    }

#endif
