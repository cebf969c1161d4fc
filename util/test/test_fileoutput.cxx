#include "TestDir.h"
#include "KorvaneUtil/Digest.h"
#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/JobFiles.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

using namespace Korvane;
namespace fs = std::filesystem;

namespace {

// A directory of the test's own.
class Output : public ::testing::Test {
  protected:
    void SetUp() override { m_dir = Korvane::test::test_dir(); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // A file that cannot be opened reads as an empty string, so a check that must tell missing
    // from empty needs names() or fs::exists as well.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every name in the directory: a stray temporary file shows here.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            all.push_back(e.path().filename().string());
        }
        // The order of a directory listing is unspecified; sorting makes two listings comparable.
        std::sort(all.begin(), all.end());
        return all;
    }

    fs::path m_dir;
};

// Turns an IOError into its message so that tests can compare text. Other exceptions pass through
// and fail the test, and the fallback text cannot match an expected message, as those start with
// the owner's name.
std::string message(const std::function<void()>& f)
{
    try {
        f();
    }
    catch (const IOError& e) {
        return message_of(e);
    }
    return "(nothing thrown)";
}

// The target is made by a function and not stored as a path, because the table is built before the
// test has its directory.
struct Refused {
    const char* label;
    // Makes the target in the directory and returns its path.
    std::string (*make)(const fs::path& dir);
    std::string reason;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.label; }

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in
// ::testing::Test a second time.
class RefusedTarget : public Output, public ::testing::WithParamInterface<Refused> {};

std::string fifo(const fs::path& dir)
{
    const std::string p = (dir / "fifo").string();
    ::mkfifo(p.c_str(), 0644);
    return p;
}

std::string symlink_to_file(const fs::path& dir)
{
    // The content lets the test see whether something wrote through the link.
    std::ofstream(dir / "kept.json") << "keep";
    fs::create_symlink(dir / "kept.json", dir / "link.json");
    return (dir / "link.json").string();
}

std::string dangling_symlink(const fs::path& dir)
{
    // fs::exists follows links and would call this name free, so a refusal cannot rest on that
    // check alone.
    fs::create_symlink(dir / "nowhere.json", dir / "link.json");
    return (dir / "link.json").string();
}

// Bound from inside the directory by its short relative name: a socket's
// path holds at most 107 bytes, which a long $TMPDIR would exceed.
std::string socket_file(const fs::path& dir)
{
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", "sock");
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int error = errno;
    ::close(fd);
    fs::current_path(back);
    if (bound != 0) {
        throw std::runtime_error("cannot make a socket in " + dir.string() + ": " + std::strerror(error));
    }
    return (dir / "sock").string();
}

std::string directory(const fs::path& dir) { return dir.string(); }
std::string in_missing_directory(const fs::path& dir) { return (dir / "none" / "out.txt").string(); }
// The NUL is added as a string of length one, since a literal would end at it. A C call given this
// path would see only the part up to "a".
std::string with_nul(const fs::path& dir) { return (dir / "a").string() + std::string(1, '\0') + "b"; }

}  // namespace

// Refused before anything is opened: the FIFO would block without a reader,
// the link's target would be overwritten.
TEST_P(RefusedTarget, IsNamedWithItsReasonAndLeftAlone)
{
    const std::string target = GetParam().make(m_dir);
    // Taken after the target is made, so the later comparison shows only what the two refused
    // calls left behind.
    const auto before = names();
    const std::string expected = "T: cannot write " + printable_path(target) + ": " + GetParam().reason;
    // The check made ahead and the constructor must refuse with the same words.
    EXPECT_EQ(message([&] { check_output(target, "T"); }), expected);
    EXPECT_EQ(message([&] { FileOutput out(target, "T"); }), expected);
    EXPECT_EQ(names(), before);
    // Only the Symlink row makes kept.json; the other rows skip this.
    if (fs::exists(m_dir / "kept.json")) {
        EXPECT_EQ(read("kept.json"), "keep");
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileOutput, RefusedTarget,
    ::testing::Values(Refused{"Fifo", fifo,
                              "it is a FIFO; only a regular file, a new name or a character device is written"},
                      Refused{"Socket", socket_file,
                              "it is a socket; only a regular file, a new name or a character device is written"},
                      Refused{"Symlink", symlink_to_file,
                              "it is a symbolic link, which is not followed (give the file it points to)"},
                      Refused{"DanglingSymlink", dangling_symlink,
                              "it is a symbolic link, which is not followed (give the file it points to)"},
                      Refused{"Directory", directory, "Is a directory"},
                      Refused{"MissingDirectory", in_missing_directory, "No such file or directory"},
                      Refused{"NulInPath", with_nul, "the path holds a NUL character"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FileOutput, PathsShowControlCharacters)
{
    // The length 6 is given because the text holds a NUL in second place. NUL and newline get
    // their short escapes, and the last byte is shown in hex.
    EXPECT_EQ(printable_path(std::string("a\0b\nc\x01", 6)), "a\\0b\\nc\\x01");
}

// Until the commit the old file is whole under its name; after it the new
// one is, with the old one's permissions, and nothing else is left.
TEST_F(Output, CommitReplacesTheFileWhole)
{
    std::ofstream(path("out.txt")) << "old\n";
    ::chmod(path("out.txt").c_str(), 0640);
    {
        FileOutput out(path("out.txt"), "T");
        // About 589 kB, far more than a usual stream buffer, so much of it has been written out by
        // the time the old file is read back below.
        for (int i = 0; i < 100000; ++i) {
            out.stream() << i << '\n';
        }
        EXPECT_EQ(read("out.txt"), "old\n");
        // The old file and the temporary one beside it.
        EXPECT_EQ(names().size(), 2u);
        out.commit();
        EXPECT_FALSE(out.open());
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    const std::string text = read("out.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100000);
    // The last line is complete: five digits and the newline make the six characters.
    EXPECT_EQ(text.substr(text.size() - 6), "99999\n");
    // This is the 0640 set above; a newly created file would not have it unless the mode were
    // carried over.
    EXPECT_EQ(fs::status(path("out.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Output, DiscardKeepsOrRemovesTheEarlierFile)
{
    struct Case {
        bool earlier_exists;
        std::optional<FileOutput::Earlier> discard;  // none: the destructor discards
        bool left;
    };
    // Without a discard call the destructor acts like keep; only remove takes the earlier file
    // away. The last case had no earlier file, so nothing may appear under the name.
    for (const Case& c : {Case{true, std::nullopt, true}, Case{true, FileOutput::Earlier::keep, true},
                          Case{true, FileOutput::Earlier::remove, false}, Case{false, std::nullopt, false}}) {
        // Clears what the case before left; removing a missing file is no error.
        fs::remove(path("out.txt"));
        if (c.earlier_exists) {
            std::ofstream(path("out.txt")) << "old\n";
        }
        {
            FileOutput out(path("out.txt"), "T");
            out.stream() << "partial";
            if (c.discard) {
                out.discard(*c.discard);
            }
        }
        EXPECT_EQ(fs::exists(path("out.txt")), c.left);
        if (c.left) {
            EXPECT_EQ(read("out.txt"), "old\n");
        }
        // At most the earlier file remains, so a forgotten temporary would show in the cases that
        // keep one.
        EXPECT_LE(names().size(), 1u);
    }
}

// A device is written in place; a failed write is the reason, on the first
// check after it and at the commit.
TEST(FileOutput, WriteErrorNamesTheFileAndTheReason)
{
    // /dev/full is a Linux device on which every write fails with "No space left on device".
    FileOutput out("/dev/full", "TextSink \"out\"");
    out.stream() << "a few bytes";
    EXPECT_NO_THROW(out.check()) << "still in the buffer";
    // The commit has to flush, and only then does the error come to light; without that check the
    // loss would go unreported.
    EXPECT_EQ(message([&] { out.commit(); }), "TextSink \"out\": cannot write /dev/full: No space left on device");

    FileOutput big("/dev/full", "T");
    // Ends as soon as a full buffer is written out and the stream turns bad; the count is only an
    // upper bound.
    for (int i = 0; i < 100000 && big.stream(); ++i) {
        big.stream() << i << '\n';
    }
    EXPECT_FALSE(big.stream());
    EXPECT_EQ(message([&] { big.check(); }), "T: cannot write /dev/full: No space left on device");
}

TEST_F(Output, PendingOutputsAreDiscardedForAProcessThatEndsAtOnce)
{
    FileOutput a(path("a.json"), "T");
    FileOutput b(path("b.json"), "T");
    // Neither target exists yet, so the two names are the temporary files. They must go while a
    // and b are still alive, since a process that ends at once runs no destructors.
    EXPECT_EQ(names().size(), 2u);
    discard_pending_outputs();
    EXPECT_TRUE(names().empty());
}

TEST_F(Output, SameOutputSeesOneFileUnderTwoSpellings)
{
    std::ofstream(path("p.json")) << "[]";
    // The directory must exist for a path through "sub/.." to resolve.
    fs::create_directory(m_dir / "sub");
    fs::create_hard_link(path("p.json"), path("hard.json"));
    EXPECT_TRUE(same_output(path("p.json"), path("sub/../p.json")));
    // A hard link has a different name but is the same file, so comparing cleaned-up paths would
    // not be enough.
    EXPECT_TRUE(same_output(path("p.json"), path("hard.json")));
    // Neither spelling names an existing file, so here the answer has to come from the directory
    // and the name.
    EXPECT_TRUE(same_output(path("new.json"), path("sub/../new.json")));
    EXPECT_FALSE(same_output(path("p.json"), path("new.json")));
    EXPECT_FALSE(same_output(path("a.dot"), path("a.json")));
}

// A second run of the same job (a stale copy of a shard that came back)
// that put its file under the name while this output was open: this one
// neither replaces nor removes it, however it ends.
TEST_F(Output, AnotherRunsFileIsNeitherReplacedNorRemoved)
{
    struct Case {
        const char* label;
        bool earlier_exists;
        // What the other run does to the name while this output is open.
        std::function<void(const std::string&)> other;
        bool commit;  // else discard with Earlier::remove
    };
    auto renames_over = [this](const std::string& target) {
        std::ofstream(path("theirs.tmp")) << "theirs\n";
        fs::rename(path("theirs.tmp"), target);
    };
    auto writes_into = [](const std::string& target) { std::ofstream(target, std::ios::app) << "theirs\n"; };
    const std::vector<Case> cases{{"renamed over, then commit", true, renames_over, true},
                                  {"renamed over, then discard", true, renames_over, false},
                                  {"made where there was none, then commit", false, renames_over, true},
                                  {"made where there was none, then discard", false, renames_over, false},
                                  {"written into, then commit", true, writes_into, true},
                                  {"written into, then discard", true, writes_into, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(path("out.txt"));
        if (c.earlier_exists) {
            std::ofstream(path("out.txt")) << "old\n";
        }
        FileOutput out(path("out.txt"), "T");
        out.stream() << "mine\n";
        c.other(path("out.txt"));
        const std::string theirs = read("out.txt");
        if (c.commit) {
            EXPECT_EQ(message([&] { out.commit(); }),
                      "T: cannot write " + path("out.txt") +
                          ": another process replaced or changed it while this one wrote it; left as that process "
                          "made it");
        }
        else {
            out.discard(FileOutput::Earlier::remove);
        }
        EXPECT_EQ(read("out.txt"), theirs);
        EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
    }
}

// A killed process leaves its temporary file; the next output of the same
// target removes it, and no one else's.
TEST_F(Output, TemporariesOfAKilledWriterGoWhenItsTargetIsOpenedAgain)
{
    const std::vector<std::string> others{".out.txt.12.x.tmp", ".out.txt.tmp", ".other.txt.12.0.tmp",
                                          "out.txt.12.0.tmp"};
    for (const auto& name : others) {
        std::ofstream(path(name)) << "x";
    }
    std::ofstream(path(".out.txt.999999.0.tmp")) << "left by a killed writer";
    FileOutput first(path("out.txt"), "T");
    // Its own temporary file stays while a second output of it opens.
    FileOutput second(path("out.txt"), "T");
    const auto all = names();
    for (const auto& name : others) {
        EXPECT_TRUE(std::count(all.begin(), all.end(), name)) << name;
    }
    EXPECT_FALSE(std::count(all.begin(), all.end(), ".out.txt.999999.0.tmp"));
    EXPECT_EQ(all.size(), others.size() + 2) << "both outputs' own temporaries";
}

// What a job wrote is noted with what a later check needs to tell it from
// a stale file: its absolute path, size and digest; a report kept off the
// record and a device are not.
TEST_F(Output, CommittedFilesAreNotedWithTheirSizeAndDigest)
{
    FileOutput out(path("out.txt"), "T \"out\"");
    out.stream() << std::string(100000, 'x') << "end\n";
    out.commit();
    FileOutput report(path("report.json"), "T");
    report.off_the_record();
    report.stream() << "{}";
    report.commit();
    FileOutput device("/dev/null", "T");
    device.stream() << "gone";
    device.commit();

    FileDigest on_disk;
    std::string error;
    ASSERT_TRUE(digest_file(path("out.txt"), on_disk, error)) << error;
    EXPECT_EQ(on_disk.size, 100004u);
    std::vector<FileWritten> noted;
    for (const auto& f : files_written()) {
        if (f.path.rfind(m_dir.string(), 0) == 0 || f.path == "/dev/null") {
            noted.push_back(f);
        }
    }
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].who, "T \"out\"");
    EXPECT_EQ(noted[0].path, path("out.txt"));
    EXPECT_EQ(noted[0].size, on_disk.size);
    EXPECT_EQ(noted[0].digest, on_disk.hex);
}

// The digest is XXH3's 64 bits, as other tools print them, so that a file
// can be checked without this library.
TEST(Digest, IsXxh3AsOtherToolsPrintIt)
{
    Digest empty;
    EXPECT_EQ(empty.hex(), "2d06800538d394c2");
    Digest split;
    split.update("hello ", 6);
    split.update("world", 5);
    Digest whole;
    whole.update("hello world", 11);
    EXPECT_EQ(split.hex(), whole.hex());
    EXPECT_EQ(split.bytes(), 11u);
    EXPECT_NE(whole.hex(), empty.hex());
}
