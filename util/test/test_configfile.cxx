// Loading configuration files: what is not a JSON file of a sane size is
// refused by name in one line, a huge file before it is read.
#include "TestDir.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

class ConfigFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_dir = Korvane::test::test_dir();
    }

    std::string write(const std::string& name, const std::string& text) const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::string dir() const { return m_dir.string(); }

  private:
    fs::path m_dir;
};

// The message of the ValueError that loading `path` throws, or "" when it loads.
std::string refusal(const std::string& path, std::uintmax_t max_bytes = max_configuration_bytes)
{
    try {
        load_json_file(path, max_bytes);
        return "";
    }
    catch (const ValueError& e) {
        return message_of(e);
    }
}

}  // namespace

TEST_F(ConfigFile, ADirectoryIsNamedAsOne)
{
    EXPECT_EQ(refusal(dir()), "configuration file " + dir() + " is a directory");
}

TEST_F(ConfigFile, AMissingFileSaysWhy)
{
    EXPECT_EQ(refusal(dir() + "/missing.json"),
              "cannot open configuration file " + dir() + "/missing.json: No such file or directory");
}

TEST_F(ConfigFile, ANulByteIsRefusedWhereItIs)
{
    const std::string path = write("nul.json", std::string("[\n]\0 [garbage", 13));
    EXPECT_EQ(refusal(path), path + ": malformed JSON: Line 2, Column 2 a NUL byte");
    EXPECT_THROW(parse_json(std::string("{}\0", 3), "text"), ValueError);
}

TEST_F(ConfigFile, TheSizeLimitHoldsToTheByte)
{
    const std::string path = write("nine.json", "[1,2,3,4]");
    EXPECT_EQ(refusal(path, 9), "");
    EXPECT_EQ(load_json_file(path, 9).size(), 4u);
    EXPECT_EQ(refusal(path, 8), "configuration file " + path + " is 9 bytes, more than the limit of 8 bytes");
}

TEST_F(ConfigFile, AHugeFileIsRefusedBeforeItIsRead)
{
    // A sparse file of zeros: read, it would be refused for its NUL bytes instead.
    const std::string path = write("huge.json", "");
    fs::resize_file(path, max_configuration_bytes + 1);
    EXPECT_EQ(refusal(path), "configuration file " + path + " is " + std::to_string(max_configuration_bytes + 1) +
                                 " bytes, more than the limit of 16777216 bytes");
}

TEST_F(ConfigFile, AFileWithoutASizeIsCutAtTheLimit)
{
    // /proc files report size 0 whatever they hold.
    EXPECT_EQ(refusal("/proc/self/status", 8),
              "configuration file /proc/self/status is more than the limit of 8 bytes");
}
