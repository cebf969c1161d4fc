/*
 * Runs the shared Gather test suite on join nodes, with JoinTraits supplying the port limit and
 * the expected message texts, and checks that the typed join base unpacks a vector of boost::any
 * into a typed tuple.
 */
#include "GatherTests.h"
#include "KorvaneIface/IJoinNode.h"

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

struct JoinTraits {
    using base = Korvane::IJoinNodeBase;
    static constexpr std::size_t max_ports = 3;
    static constexpr const char* false_line = "TbbFlow: join node return false ignored\n";
    static constexpr const char* range_check = "nin > 0 && nin <= 3";
};

// The typed base hands the node its inputs as a tuple of their own types.
class Describe : public Korvane::IJoinNode<std::tuple<int, double, std::string>, std::string> {
  public:
    bool operator()(const input_tuple& in, std::string& out) override
    {
        const auto& [count, scale, name] = in;
        out = name + ":" + std::to_string(count * scale);
        return true;
    }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Join, Gather, JoinTraits);

TEST(Join, TypedBaseDeclaresAndUnpacksEachPortsType)
{
    Describe node;
    EXPECT_EQ(node.input_types(),
              (std::vector<std::string>{typeid(int).name(), typeid(double).name(), typeid(std::string).name()}));
    // boost::any keeps the exact type it is given, so the string is built explicitly; a bare
    // literal would be held as a character pointer.
    Korvane::IJoinNodeBase::any_vector in{2, 1.5, std::string("x")};
    boost::any out;
    ASSERT_TRUE(node.process(in, out));
    // 2 * 1.5 is 3.0, which std::to_string writes as "3.000000".
    EXPECT_EQ(boost::any_cast<std::string>(out), "x:" + std::to_string(3.0));
}
