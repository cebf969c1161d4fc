// Loading plugins by name: a plugin that is there but does not load is
// reported with the dynamic linker's reason; only a plugin that is nowhere is
// "not found", with the places that were searched.
#include "TestDir.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/PluginManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

struct Load {
    const char* plugin;
    bool there;                     // whether a file of that name exists
    std::vector<std::string> said;  // parts of the message, in order
};

void PrintTo(const Load& l, std::ostream* os) { *os << l.plugin; }

// Every load runs with a plugin directory that holds libJunk.so, a text file.
class PluginLoad : public ::testing::TestWithParam<Load> {
  protected:
    static void SetUpTestSuite()
    {
        s_dir = Korvane::test::test_dir();
        std::ofstream(s_dir / "libJunk.so") << "not a shared object\n";
        ::setenv("KORVANE_PLUGIN_PATH", s_dir.c_str(), 1);
    }
    static void TearDownTestSuite() { ::unsetenv("KORVANE_PLUGIN_PATH"); }

    static fs::path s_dir;
};

fs::path PluginLoad::s_dir;

const Load loads[] = {
    {"KorvaneTestUnresolved",
     true,
     {"cannot load plugin KorvaneTestUnresolved: ", "/libKorvaneTestUnresolved.so: ",
      "undefined symbol: _Z23korvane_defined_nowherev"}},
    {"Junk", true, {"cannot load plugin Junk: ", "/libJunk.so: "}},
    {"NoSuchPlugin",
     false,
     {"cannot load plugin NoSuchPlugin (libNoSuchPlugin.so not found in ", "/korvane-test-",
      ", or the dynamic linker's search path; KORVANE_PLUGIN_PATH is \"", "/korvane-test-",
      "\": add the directory that holds the plugin to it)"}},
    // A name given with its "lib" is looked for as it is.
    {"libNoSuchPlugin", false, {"cannot load plugin libNoSuchPlugin (libNoSuchPlugin.so not found in "}},
    {"libJunk", true, {"cannot load plugin libJunk: ", "/libJunk.so: "}},
    {"KorvaneTestOtherAbi",
     true,
     {"cannot load plugin KorvaneTestOtherAbi: ", "undefined symbol: _ZN7Korvane8demangleERKSs",
      "(Korvane::demangle(std::string const&); the plugin was most likely built with _GLIBCXX_USE_CXX11_ABI=0, "
      "the other libstdc++ string ABI: build it with 1, as KorvaneUtil was)"}},
};

}  // namespace

TEST_P(PluginLoad, SaysWhyAPluginDoesNotLoad)
{
    const Load& l = GetParam();
    try {
        PluginManager::instance().add(l.plugin);
        FAIL() << "loaded " << l.plugin;
    }
    catch (const ValueError& e) {
        const std::string msg = message_of(e);
        std::size_t at = 0;
        for (const auto& part : l.said) {
            at = msg.find(part, at);
            ASSERT_NE(at, std::string::npos) << "no \"" << part << "\" in order in: " << msg;
        }
        EXPECT_EQ(msg.find("not found") != std::string::npos, !l.there) << msg;
    }
    EXPECT_EQ(PluginManager::instance().get(l.plugin), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginLoad, ::testing::ValuesIn(loads),
                         [](const auto& info) { return std::string(info.param.plugin); });
