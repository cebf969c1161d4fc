// The example nodes called directly, as a wrapper calls them, with what a
// wrapper may actually hand them.
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"

#include <gtest/gtest.h>

using namespace Korvane;

namespace {

class ExampleNodes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { PluginManager::instance().add("KorvaneExamples"); }
};

// A wrapper made before the last configure keeps the port count it saw then.
TEST_F(ExampleNodes, DemuxRefusesQueuesThatDoNotMatchItsOutputs)
{
    auto node = Factory::lookup<INode>("Demux", "three");
    Configuration cfg;
    cfg["outputs"] = 3;
    std::dynamic_pointer_cast<IConfigurable>(node)->configure(cfg);
    auto demux = std::dynamic_pointer_cast<IHydraNodeBase>(node);
    ASSERT_TRUE(demux);

    IHydraNodeBase::any_queue_vector in(1);
    in[0].push_back(5);
    IHydraNodeBase::any_queue_vector two(2);
    try {
        demux->process(in, two);
        ADD_FAILURE() << "two queues for three outputs were taken";
    }
    catch (const ValueError& e) {
        EXPECT_EQ(message_of(e), "Demux \"three\": given 2 output queues, configured for 3 outputs");
    }

    IHydraNodeBase::any_queue_vector three(3);
    EXPECT_TRUE(demux->process(in, three));
    ASSERT_EQ(three[2].size(), 1u);
    EXPECT_EQ(boost::any_cast<int>(three[2].front()), 5);
}

}  // namespace
