// The example nodes called directly, as a wrapper calls them, with what a
// wrapper may actually hand them.
#include "TestDir.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IInputExtent.h"
#include "KorvaneIface/IShardable.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

using namespace Korvane;

namespace {

// Nodes are made by type name through the factory and driven by direct calls, with no graph or
// engine running. The plugin has to be added before the first lookup, so each fixture or plain
// test does that first. The sharding tests go through stream_of, which configures a source, tells
// it its shard and drains it; they then compare the joined shards with the whole stream or text.
// File tests take their paths from ScratchDir or name a path that must fail.
class ExampleNodes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { PluginManager::instance().add("KorvaneExamples"); }
};

// A wrapper made before the last configure keeps the port count it saw then.
TEST_F(ExampleNodes, DemuxRefusesQueuesThatDoNotMatchItsOutputs)
{
    // The factory hands back the node as INode; its other interfaces are reached by dynamic casts,
    // which work because Demux inherits them all.
    auto node = Factory::lookup<INode>("Demux", "three");
    Configuration cfg;
    cfg["outputs"] = 3;
    std::dynamic_pointer_cast<IConfigurable>(node)->configure(cfg);
    auto demux = std::dynamic_pointer_cast<IHydraNodeBase>(node);
    ASSERT_TRUE(demux);

    IHydraNodeBase::any_queue_vector in(1);
    in[0].push_back(5);
    IHydraNodeBase::any_queue_vector two(2);
    // ADD_FAILURE records a failure without throwing, so the catch below sees just what process
    // throws.
    try {
        demux->process(in, two);
        ADD_FAILURE() << "two queues for three outputs were taken";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "Demux \"three\": given 2 output queues, configured for 3 outputs");
    }

    // The refused call threw before it looked at the input, so the 5 is still queued and can be
    // used again. It goes to output 5 % 3 = 2.
    IHydraNodeBase::any_queue_vector three(3);
    EXPECT_TRUE(demux->process(in, three));
    // This has to be an ASSERT: front() on an empty queue would be undefined.
    ASSERT_EQ(three[2].size(), 1u);
    EXPECT_EQ(boost::any_cast<int>(three[2].front()), 5);
}

}  // namespace

namespace {

// The running test's own directory.
class ScratchDir {
  public:
    ScratchDir() : m_path(Korvane::test::test_dir().string()) {}
    std::string file(const std::string& name, const std::string& text) const
    {
        const std::string path = m_path + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a node opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

  private:
    std::string m_path;
};

// An exception from configure passes straight to the caller, which the missing-file test relies
// on. The result is null if the node does not implement Node.
template <class Node>
std::shared_ptr<Node> configured(const std::string& type, const std::string& name, const Configuration& cfg)
{
    auto node = Factory::lookup<INode>(type, name);
    std::dynamic_pointer_cast<IConfigurable>(node)->configure(cfg);
    return std::dynamic_pointer_cast<Node>(node);
}

// Every payload a source gives, after it was told its shard.
template <class T>
std::vector<T> stream_of(const std::string& type, const Configuration& cfg, std::size_t shard, std::size_t shards)
{
    auto source = configured<ISourceNodeBase>(type, "shard", cfg);
    // The shard must be set before the first produce: LineSource works out its byte range on its
    // first call and keeps it.
    std::dynamic_pointer_cast<IShardable>(source)->set_shard(shard, shards);
    std::vector<T> out;
    // Each round starts from an empty any, so the source is never handed its previous payload.
    for (boost::any payload; source->produce(payload); payload = boost::any()) {
        out.push_back(boost::any_cast<T>(payload));
    }
    return out;
}

// The lines of `text` whose first byte is in [begin, end), each with its newline.
std::string lines_starting_in(const std::string& text, std::size_t begin, std::size_t end)
{
    // Walks the text from byte 0 without seeking, so it checks LineSource by a different method.
    // In "ab\n\ncd\nlast" lines start at 0, 3, 4 and 7, so the range [3, 7) gives "\ncd\n".
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t next = nl == std::string::npos ? text.size() : nl + 1;
        if (start >= begin && start < end) {
            out += text.substr(start, next - start);
        }
        start = next;
    }
    return out;
}

struct LinesCase {
    const char* label;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for the parameter.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.label; }

class LineShards : public ::testing::TestWithParam<LinesCase> {
  protected:
    static void SetUpTestSuite() { PluginManager::instance().add("KorvaneExamples"); }
};

}  // namespace

// Each shard of every count from 1 to 9 gets exactly the lines that start in
// its byte range, at most `batch` of them per payload; the shards in order
// give the file back byte for byte.
TEST_P(LineShards, EachShardReadsTheLinesStartingInItsRange)
{
    const std::string& text = GetParam().text;
    ScratchDir dir;
    Configuration cfg;
    cfg["path"] = dir.file("input.txt", text);
    for (int batch : {1, 3}) {
        cfg["batch"] = batch;
        for (std::size_t n = 1; n <= 9; ++n) {
            std::string all;
            for (std::size_t i = 0; i < n; ++i) {
                std::string shard;
                for (const auto& payload : stream_of<std::string>("LineSource", cfg, i, n)) {
                    EXPECT_FALSE(payload.empty());
                    // A last line without a newline counts too: "cd\nlast" has one newline and
                    // makes 1 + 1 = 2 lines.
                    const auto lines = std::count(payload.begin(), payload.end(), '\n') + (payload.back() != '\n');
                    EXPECT_LE(lines, batch);
                    shard += payload;
                }
                // One shard's end is the next one's begin, so rounding leaves no gap. With 23
                // bytes and 9 shards, shard 4 covers [10, 12) and gets the line that starts at 11.
                EXPECT_EQ(shard, lines_starting_in(text, i * text.size() / n, (i + 1) * text.size() / n))
                    << "shard " << i << " of " << n << ", batch " << batch;
                all += shard;
            }
            EXPECT_EQ(all, text) << n << " shards, batch " << batch;
        }
    }
}

// With nine shards the 40-byte line is longer than any range, so some ranges lie wholly inside it
// and must give nothing. The labels become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Files, LineShards,
                         ::testing::Values(LinesCase{"Empty", ""}, LinesCase{"OneNewline", "\n"},
                                           LinesCase{"OneByteNoNewline", "x"}, LinesCase{"EmptyLines", "\n\n\n\n"},
                                           LinesCase{"LastLineWithoutNewline", "ab\n\ncd\nlast"},
                                           LinesCase{"FewerLinesThanShards", "first line\nsecond line\n"},
                                           LinesCase{"LinesOfEveryLength", "a\nbb\n\nccc\ndddd\n\n\neeeee\nf\n" +
                                                                               std::string(40, 'g') + "\nh\n"}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

// A file cut down to `keep` of its bytes after a shard's first payload.
struct Shrink {
    const char* label;
    std::size_t shard;
    std::size_t shards;
    std::size_t keep;
};

void PrintTo(const Shrink& c, std::ostream* os) { *os << c.label; }

// "line 0\n", "line 1\n", ...: far more bytes than a stream buffers, so a
// change to the file is met while reading it.
std::string numbered_lines()
{
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

// LineSource "in" reading `text` as shard `Case::shard` of `Case::shards`,
// once its first payload is made, before the file changes.
template <class Case>
class LineFileChange : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() { PluginManager::instance().add("KorvaneExamples"); }

    std::shared_ptr<ISourceNodeBase> after_first_payload(const std::string& text, boost::any& payload)
    {
        const Case& c = this->GetParam();
        m_cfg["path"] = m_dir.file("input.txt", text);
        m_cfg["batch"] = 1;
        auto source = configured<ISourceNodeBase>("LineSource", "in", m_cfg);
        std::dynamic_pointer_cast<IShardable>(source)->set_shard(c.shard, c.shards);
        EXPECT_TRUE(source->produce(payload));
        return source;
    }
    std::string path() const { return m_cfg["path"].asString(); }

    ScratchDir m_dir;
    Configuration m_cfg;
};

using LineShrink = LineFileChange<Shrink>;

}  // namespace

// Far more bytes than a stream buffers, so the cut is met while reading:
// the source fails naming the file, where it ended in its part, and the
// size now, instead of ending its stream as if the part were whole.
TEST_P(LineShrink, FailsNamingTheFileTheOffsetsAndTheSizeNow)
{
    const Shrink& c = GetParam();
    const std::string text = numbered_lines();
    boost::any payload;
    const auto source = after_first_payload(text, payload);
    std::filesystem::resize_file(path(), c.keep);
    const std::size_t begin = c.shard * text.size() / c.shards;
    const std::size_t end = (c.shard + 1) * text.size() / c.shards;
    try {
        while (source->produce(payload = boost::any())) {
        }
        ADD_FAILURE() << "the stream ended quietly";
    }
    catch (const ValueError& e) {
        const std::string message = message_of(e);
        const std::string head = "LineSource \"in\": " + path() + " ended at byte ";
        const std::string tail = " of the part [" + std::to_string(begin) + ", " + std::to_string(end) +
                                 ") it reads: the file shrank while it was read (it has " + std::to_string(c.keep) +
                                 " bytes now)";
        ASSERT_EQ(message.rfind(head, 0), 0u) << message;
        ASSERT_GT(message.size(), head.size() + tail.size()) << message;
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
        const std::size_t at = std::stoul(message.substr(head.size()));
        EXPECT_GE(at, std::max(begin, c.keep)) << message;
        EXPECT_LT(at, end) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LineShrink,
                         ::testing::Values(Shrink{"WholeFileToHalf", 0, 1, 500000},
                                           Shrink{"WholeFileToNothing", 0, 1, 0},
                                           Shrink{"SecondHalfToThreeQuarters", 1, 2, 750000},
                                           Shrink{"SecondHalfToItsStart", 1, 2, 500000},
                                           Shrink{"FirstOfThreeToAFifth", 0, 3, 200000}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

// Bytes appended after a shard's first payload, to a file whose last line
// has its newline or not.
struct Grow {
    const char* label;
    std::size_t shard;
    std::size_t shards;
    bool newline_at_end;
};

void PrintTo(const Grow& c, std::ostream* os) { *os << c.label; }

using LineGrow = LineFileChange<Grow>;

}  // namespace

// A file that grows while it is read is read as it was when the shard began:
// the last line ends where the file ended then, not at a newline appended
// since, so the shards' outputs are the file as their summaries record it.
TEST_P(LineGrow, ReadsTheFileAsItWasWhenTheShardBegan)
{
    const Grow& c = GetParam();
    const std::string text = numbered_lines() + (c.newline_at_end ? "the last line\n" : "the last line");
    boost::any payload;
    const auto source = after_first_payload(text, payload);
    std::string read = boost::any_cast<std::string>(payload);
    std::ofstream(path(), std::ios::app) << " grown\nanother line\n";
    while (source->produce(payload = boost::any())) {
        read += boost::any_cast<std::string>(payload);
    }
    EXPECT_EQ(read, lines_starting_in(text, c.shard * text.size() / c.shards, text.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, LineGrow,
                         ::testing::Values(Grow{"WholeFileWithoutNewlineAtItsEnd", 0, 1, false},
                                           Grow{"WholeFileWithNewlineAtItsEnd", 0, 1, true},
                                           Grow{"LastOfTwoWithoutNewlineAtItsEnd", 1, 2, false},
                                           Grow{"LastOfThreeWithNewlineAtItsEnd", 2, 3, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LineFiles, AnInputOrOutputThatFailsIsAnErrorNamingTheFile)
{
    PluginManager::instance().add("KorvaneExamples");
    Configuration missing;
    missing["path"] = "/korvane-no-such-dir/input.txt";
    try {
        // The throw is expected from configure, which opens the file, before anything is read.
        configured<ISourceNodeBase>("LineSource", "missing", missing);
        ADD_FAILURE() << "a missing input was taken";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e),
                  "LineSource \"missing\": cannot open /korvane-no-such-dir/input.txt: No such file or directory");
    }

    Configuration full;
    // On Linux, writes to this device fail as if the disk were full.
    full["path"] = "/dev/full";
    auto sink = configured<ISinkNode<std::string>>("LineSink", "full", full);
    EXPECT_TRUE((*sink)("a line\n"));
    try {
        // No job_ended came first, so finalize takes the commit path, where the failed write must
        // surface.
        std::dynamic_pointer_cast<ITerminal>(sink)->finalize();
        ADD_FAILURE() << "a write to a full disk went unnoticed";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "LineSink \"full\": \"path\": cannot write /dev/full: No space left on device");
    }
}

// The shards of a counter, one after the other, are its whole stream, for
// counts that divide evenly and counts that do not, with a first and a stride.
TEST(CountingShards, InOrderTheyAreTheWholeStream)
{
    PluginManager::instance().add("KorvaneExamples");
    // 100, 5, 7 gives 14 values, 5 to 96; three shards get 4, 5 and 5 of them, the second starting
    // at 5 + 4 * 7 = 33. Three values over five shards leave two shards empty.
    for (const auto& [count, first, stride] : {std::tuple{10, 0, 1}, {7, 0, 1}, {3, 0, 1}, {100, 5, 7}, {0, 0, 1}}) {
        Configuration cfg;
        cfg["count"] = count;
        cfg["first"] = first;
        cfg["stride"] = stride;
        const std::vector<int> whole = stream_of<int>("CountingSource", cfg, 0, 1);
        for (std::size_t n : {2, 3, 5}) {
            std::vector<int> all;
            for (std::size_t i = 0; i < n; ++i) {
                const auto part = stream_of<int>("CountingSource", cfg, i, n);
                // Checks that the split is even, which the joined comparison alone would miss if
                // one shard gave everything. For 7 values and 3 shards the limit is 7 / 3 + 1 = 3,
                // and the parts are 2, 2 and 3.
                EXPECT_LE(part.size(), whole.size() / n + 1);
                all.insert(all.end(), part.begin(), part.end());
            }
            EXPECT_EQ(all, whole) << "count " << count << ", first " << first << ", stride " << stride << ", " << n
                                  << " shards";
        }
    }
}

// The fraction of its input a LineSource has read, as --progress shows it:
// unknown before the first call, bytes of its range after each batch.
TEST(LineFiles, TheInputReadIsCountedInBytesOfTheRange)
{
    PluginManager::instance().add("KorvaneExamples");
    ScratchDir dir;
    Configuration cfg;
    cfg["path"] = dir.file("input.txt", "a\nbb\nccc\n");
    cfg["batch"] = 1;
    auto source = configured<ISourceNodeBase>("LineSource", "extent", cfg);
    auto extent = std::dynamic_pointer_cast<IInputExtent>(source);
    ASSERT_TRUE(extent) << "LineSource knows the size of its input";
    EXPECT_EQ(extent->input_total(), 0u);
    std::vector<std::uint64_t> done;
    for (boost::any payload; source->produce(payload); payload = boost::any()) {
        EXPECT_EQ(extent->input_total(), 9u);
        done.push_back(extent->input_done());
    }
    EXPECT_EQ(done, (std::vector<std::uint64_t>{2, 5, 9}));
    EXPECT_EQ(extent->input_done(), 9u);
}
