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
    void SetUp() override { m_dir = Korvane::test::test_dir(); }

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

// Other readers (python -m json.tool, jq) refuse what strict JSON has not, so
// this one does too, and says where and what.
TEST(ParseJson, CommentsAndTrailingCommasAreRefusedWhereTheyAre)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[1,\n 2 // two\n]", "Line 2, Column 4 a comment"},
        {"{\"a\": /* one */ 1}", "Line 1, Column 7 a comment"},
        {"[1, 2,\n]", "Line 1, Column 6 a comma before ']'"},
        {"{\"a\": [1],   }", "Line 1, Column 10 a comma before '}'"},
        {"[1, // last\n]", "Line 1, Column 5 a comment"},
    };
    for (const auto& [text, where] : cases) {
        try {
            parse_json(text, "t.json");
            ADD_FAILURE() << text << " was accepted";
        }
        catch (const ValueError& e) {
            EXPECT_EQ(message_of(e), "t.json: malformed JSON: " + where + ", which JSON does not allow") << text;
        }
    }
    // Inside a string they are text.
    EXPECT_EQ(parse_json(R"(["// no", "a,]", "\"/*"])", "t.json")[2].asString(), "\"/*");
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
