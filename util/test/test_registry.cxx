// The registries with the real plugins loaded: components are found by class
// name through the plugins' entry points, handed out once per instance name,
// and every failure is logged, thrown and named.
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Korvane;

namespace {

// Checks the component registries against two real plugins by comparing return values, exception
// texts and the exact lines that the "factory" logger writes at error level. A lookup goes from
// class name to a factory, found through a plugin's exported entry point, and from there to an
// instance kept under its name. The plugins are loaded before the tests of a suite run, while each
// test gets a fresh log sink. Registries reached through Factory are shared by the whole process,
// so an instance made in one test is still known in the next, and names meant to be missing must
// not be created elsewhere.
class Registry : public ::testing::Test {
  protected:
    // Runs once for Registry and again for LookupFailure, which inherits it, so one process can
    // add the same plugins twice. No sink is attached yet, so messages from loading stay out of
    // factory_log().
    static void SetUpTestSuite()
    {
        PluginManager::instance().add("KorvaneTbb");
        PluginManager::instance().add("KorvaneExamples");
    }

    void SetUp() override { Log::add_sink(m_sink); }
    void TearDown() override { Log::remove_sink(m_sink); }

    // What the registries logged during the test, in order.
    std::vector<std::string> factory_log() const
    {
        // The sink holds the last 64 messages of all loggers and levels, oldest first. A test that
        // logs more than that loses its earliest lines before this filter sees them.
        std::vector<std::string> out;
        for (const auto& msg : m_sink->last_raw()) {
            if (msg.logger_name == "factory" && msg.level == spdlog::level::err) {
                out.emplace_back(msg.payload.data(), msg.payload.size());
            }
        }
        return out;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

// Call the exported entry point of a class, as the registry's search does.
INamedFactory* entry_point(const std::string& classname)
{
    // For example, "TbbFlow" gives "make_TbbFlow_factory".
    const std::string symbol = "make_" + classname + "_factory";
    Plugin* plugin = PluginManager::instance().find(symbol);
    if (!plugin) {
        return nullptr;
    }
    // Neither cast is checked at run time: the symbol must really be a maker_function whose result
    // points to an INamedFactory.
    return static_cast<INamedFactory*>(reinterpret_cast<maker_function>(plugin->raw(symbol))());
}

// One failing lookup and its traces: logged is the complete list of error lines, message the whole
// exception text, and stderr_line a fragment to search for, where empty means stderr is not
// checked.
struct Failure {
    const char* label;
    std::function<void()> lookup;
    std::vector<std::string> logged;
    std::string message;
    std::string stderr_line;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.label; }

class LookupFailure : public Registry, public ::testing::WithParamInterface<Failure> {};

// When no factory is found, two lines are logged, first by the search and then by the lookup. A
// missing instance or a failed cast logs one line, equal to the exception text. The empty instance
// name in the last row explains the two spaces after "instance:".
const Failure failures[] = {
    {"EmptyClassName",
     [] { Factory::lookup<INode>("", "x"); },
     {"no class name given for type \"Korvane::INode\"", "no factory for class \"\" (instance \"x\")"},
     "No factory for class ",
     "Korvane::NamedFactory: no factory for class \"\", (instance \"x\"\n"},
    {"ClassInNoPlugin",
     [] { Factory::lookup<INode>("NoSuchNode", "x"); },
     {"no plugin for \"NoSuchNode\"", "no factory for class \"NoSuchNode\" (instance \"x\")"},
     "No factory for class NoSuchNode",
     "Korvane::NamedFactory: no factory for class \"NoSuchNode\", (instance \"x\"\n"},
    {"FindOfInstanceNeverMade",
     [] { Factory::lookup<INode>("CountingSource", "never", false, false); },
     {"NamedFactory: Failed to find instance \"never\" of class \"CountingSource\""},
     "NamedFactory: Failed to find instance \"never\" of class \"CountingSource\"",
     ""},
    {"CastToAnInterfaceTheClassLacks",
     [] { Factory::lookup<IDataFlowGraph>("TbbFlow", ""); },
     {"NamedFactory: Failed to cast instance:  of class TbbFlow c++ type: std::shared_ptr<Korvane::Interface> to "
      "std::shared_ptr<Korvane::IDataFlowGraph>"},
     "NamedFactory: Failed to cast instance:  of class TbbFlow c++ type: std::shared_ptr<Korvane::Interface> to "
     "std::shared_ptr<Korvane::IDataFlowGraph>",
     ""},
};

}  // namespace

TEST_P(LookupFailure, LogsAndThrowsItsMessage)
{
    const Failure& f = GetParam();
    ::testing::internal::CaptureStderr();
    try {
        f.lookup();
        // FAIL() would return from the function here and leave stderr captured; ADD_FAILURE() lets
        // the test go on to release it.
        ADD_FAILURE() << "no exception";
    }
    catch (const FactoryException& e) {
        EXPECT_EQ(message_of(e), f.message);
        EXPECT_NE(location_of(e), "");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Compares whole lists, so an extra, missing or reordered line fails too.
    EXPECT_EQ(factory_log(), f.logged);
    if (!f.stderr_line.empty()) {
        EXPECT_NE(err.find(f.stderr_line), std::string::npos) << err;
    }
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Registry, LookupFailure, ::testing::ValuesIn(failures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Registry, NullOkReturnsNullAndLogsOnlyTheSearch)
{
    // The third argument allows creation and the fourth allows a null result. This class is known,
    // so its missing instance logs nothing; the next lookup fails in the search and logs one line.
    EXPECT_EQ(Factory::lookup<INode>("CountingSource", "never-made", false, true), nullptr);
    EXPECT_EQ(Factory::lookup<INode>("NoSuchNode", "x", true, true), nullptr);
    EXPECT_EQ(factory_log(), std::vector<std::string>{"no plugin for \"NoSuchNode\""});
}

TEST_F(Registry, FailedSearchesAreNotRemembered)
{
    // A remembered miss would make the second round silent and leave one line instead of two.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Factory::registry<INode>().lookup_factory("NoSuchNode"), nullptr);
    }
    EXPECT_EQ(factory_log(), std::vector<std::string>(2, "no plugin for \"NoSuchNode\""));
}

TEST_F(Registry, SameNameSameObjectOtherNameOtherObject)
{
    auto a = Factory::lookup<INode>("CountingSource", "a");
    EXPECT_EQ(Factory::lookup<INode>("CountingSource", "a"), a);
    EXPECT_NE(Factory::lookup<INode>("CountingSource", "b"), a);

    // Every interface of the class reaches the same instance.
    auto as_configurable = Factory::lookup<IConfigurable>("CountingSource", "a");
    // The two pointers have different interface types, so both are converted to Interface before
    // they are compared.
    EXPECT_EQ(std::dynamic_pointer_cast<Interface>(as_configurable), std::dynamic_pointer_cast<Interface>(a));

    auto named = std::dynamic_pointer_cast<INamed>(a);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->get_name(), "a");
}

TEST_F(Registry, FindsAnEntryPointInALoadedPluginAndKeepsWhatItFound)
{
    Plugin* plugin = PluginManager::instance().find("make_CpuBurner_factory");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "KorvaneExamples");

    // A registry of its own has never met the class: it must search.
    NamedFactoryRegistry<INode> fresh;
    auto* found = fresh.lookup_factory("CpuBurner");
    // Equal pointers show that the search returns the entry point's own factory, not a second one.
    EXPECT_EQ(found, entry_point("CpuBurner"));
    EXPECT_TRUE(factory_log().empty());

    // What it keeps comes before any search: an entry put in its place wins.
    auto* other = entry_point("OrderedSink");
    // The wrong pairing lives only in this local registry, so other tests still get the real
    // CpuBurner factory.
    fresh.associate("CpuBurner", other);
    EXPECT_EQ(fresh.lookup_factory("CpuBurner"), other);
}

TEST_F(Registry, OneRegistryPerInterfaceInTheProcess)
{
    // These names were said hello to by the plugins' static initialisers; the
    // test binary's own registry must be the one they spoke to.
    const auto known = Factory::registry<IConfigurable>().known_types();
    for (const char* name : {"TbbDataFlowGraph", "TbbFlow", "CountingSource", "CpuBurner", "OrderedSink"}) {
        EXPECT_EQ(known.count(name), 1u) << name;
    }
    // Names are kept per interface: TbbFlow is listed under both IConfigurable and IApplication.
    EXPECT_EQ(Factory::registry<IApplication>().known_types().count("TbbFlow"), 1u);
    EXPECT_EQ(Factory::registry<IDataFlowGraph>().known_types().count("TbbDataFlowGraph"), 1u);
}

TEST_F(Registry, EntryPointReturnsOneFactoryKnownToEachOfItsInterfaces)
{
    auto* factory = entry_point("TbbFlow");
    ASSERT_NE(factory, nullptr);
    // A second call must give the same object, otherwise the pointer comparisons with the
    // registries below would mean nothing.
    EXPECT_EQ(entry_point("TbbFlow"), factory);
    EXPECT_EQ(Factory::registry<IApplication>().lookup_factory("TbbFlow"), factory);
    EXPECT_EQ(Factory::registry<IConfigurable>().lookup_factory("TbbFlow"), factory);
    EXPECT_TRUE(factory_log().empty());
}
