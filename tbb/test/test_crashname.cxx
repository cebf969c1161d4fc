// The name a crash line gives for a call is the node's name at the run that
// made the call: a node renamed between runs is named anew, escaped to one
// line, and one that keeps its name keeps the name it had.
#include "Support.h"
#include "KorvaneAux/Logger.h"
#include "KorvaneUtil/CrashLine.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

// Keeps, per call, the node name its call in progress carries.
class NameRecorder : public ApplyFunction, public Korvane::Aux::Logger {
  public:
    NameRecorder()
      : ApplyFunction([this](int in, int& out) {
            seen.emplace_back(Korvane::detail::current_call ? Korvane::detail::current_call->node : "(none)");
            out = in;
            return true;
        }),
        Logger("NameRecorder", "test")
    {}
    std::vector<std::string> seen;
};

struct Renaming {
    const char* label;
    const char* first;
    const char* second;
    const char* second_seen;  // after the class name and ":"
};

class CrashName : public ::testing::TestWithParam<Renaming> {};

TEST_P(CrashName, FollowsTheNodesNameFromRunToRun)
{
    const Renaming& r = GetParam();
    // The names are written only for a process that reports crashes.
    Korvane::report_crashes("test_crashname");
    DataFlowGraph dfg;
    auto fn = std::make_shared<NameRecorder>();
    auto sink = std::make_shared<RecordingSink>();
    fn->set_name(r.first);
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(1), fn, 0, 0));
    ASSERT_TRUE(dfg.connect(fn, sink, 0, 0));
    dfg.run();
    fn->set_name(r.second);
    // A second source, so that the second run calls the node again.
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(1), fn, 0, 0));
    dfg.run();
    const std::string cls = Korvane::demangle(fn->type_name());
    EXPECT_EQ(fn->seen, (std::vector<std::string>{cls + ":" + r.first, cls + ":" + r.second_seen}));
    EXPECT_EQ(sink->seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Names, CrashName,
                         ::testing::Values(Renaming{"kept", "same", "same", "same"},
                                           Renaming{"renamed", "first", "second", "second"},
                                           Renaming{"escaped", "plain", "two\nlines", "two\\nlines"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
