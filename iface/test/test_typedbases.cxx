// The typed node bases read their payloads for the node: a payload that is
// empty or of another type is an error that names the node and the port.
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/ISinkNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace Korvane;

namespace typed {

// Every typed base over ints, named "node"; each call succeeds.
template <class Base>
struct Named : Base, INamed {
    // Does nothing, since `get_name` answers "node" whatever was set; the messages expected below
    // rely on that fixed name.
    void set_name(const std::string&) override {}
    std::string get_name() const override { return "node"; }
};

struct Function : Named<IFunctionNode<int, int>> {
    // The comma operator assigns first and then yields true, so the call succeeds whatever value
    // was copied, 0 included.
    bool operator()(const int& in, int& out) override { return out = in, true; }
};
struct Sink : Named<ISinkNode<int>> {
    bool operator()(const int&) override { return true; }
};
struct Queuedout : Named<IQueuedoutNode<int, int>> {
    bool operator()(const int& in, output_queue& out) override { return out.push_back(in), true; }
};
struct Fanout : Named<IFanoutNode<int, int>> {
    std::size_t multiplicity() const override { return 2; }
    bool operator()(const int& in, output_vector& out) override { return out.assign(2, in), true; }
};
struct Join : Named<IJoinNode<std::tuple<int, int>, int>> {
    // Reads element 0 only, so when port 1 holds the bad payload the error has to come from the
    // base's own reading of its inputs.
    bool operator()(const input_tuple& in, int& out) override { return out = std::get<0>(in), true; }
};
struct Fanin : Named<IFaninNode<int, int>> {
    // Matches the three payloads that `gather_feed` hands this node; change both together.
    std::size_t multiplicity() const override { return 3; }
    bool operator()(const input_vector& in, int& out) override { return out = in.front(), true; }
};

}  // namespace typed

namespace {

// Hands `payload` to a node's input port `port` (its other ports get ints).
using feed_t = std::function<void(const boost::any& payload)>;

// One case: `cls` and `port` are what the error must name, and `label` becomes part of the test's
// name.
struct Base {
    const char* label;
    std::string cls;
    std::size_t port;
    feed_t feed;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a parameter, not the
// bytes of the struct.
void PrintTo(const Base& b, std::ostream* os) { *os << b.label; }

template <class Node>
feed_t gather_feed(std::size_t ports, std::size_t port)
{
    // Captures by value, because the feed runs long after `ports` and `port` have gone out of
    // scope.
    return [=](const boost::any& payload) {
        Node node;
        // Parentheses, not braces: a braced list would make two elements, as a `boost::any` takes
        // the count as a payload too.
        std::vector<boost::any> in(ports, boost::any(7));
        in[port] = payload;
        boost::any out;
        node.process(in, out);
    };
}

const Base bases[] = {
    {"Function", "typed::Function", 0,
     [](const boost::any& in) {
         boost::any out;
         typed::Function().process(in, out);
     }},
    {"Sink", "typed::Sink", 0, [](const boost::any& in) { typed::Sink().consume(in); }},
    {"Queuedout", "typed::Queuedout", 0,
     [](const boost::any& in) {
         IQueuedoutNodeBase::queuedany out;
         typed::Queuedout().process(in, out);
     }},
    {"Fanout", "typed::Fanout", 0,
     [](const boost::any& in) {
         IFanoutNodeBase::any_vector out;
         typed::Fanout().process(in, out);
     }},
    {"JoinPort1", "typed::Join", 1, gather_feed<typed::Join>(2, 1)},
    {"FaninPort2", "typed::Fanin", 2, gather_feed<typed::Fanin>(3, 2)},
};

// The message of the error that `feed(payload)` threw, or "" for none.
std::string error_of(const feed_t& feed, const boost::any& payload)
{
    // Only a `ValueError` is turned into text; any other exception, such as a bare
    // `boost::bad_any_cast`, escapes and fails the test.
    try {
        feed(payload);
    }
    catch (const ValueError& e) {
        return message_of(e);
    }
    return "";
}

class TypedBase : public ::testing::TestWithParam<Base> {};

TEST_P(TypedBase, NamesNodeAndPortOfABadPayload)
{
    const Base& b = GetParam();
    const std::string where = b.cls + ":node input port " + std::to_string(b.port) + ": got ";
    // For FaninPort2 the whole message is "typed::Fanin:node input port 2: got an empty payload,
    // expected int".
    EXPECT_EQ(error_of(b.feed, boost::any()), where + "an empty payload, expected int");
    EXPECT_EQ(error_of(b.feed, boost::any(std::string("seven"))), where + "std::string, expected int");
    // A good payload must pass, which shows that the errors above came from the payload and not
    // from the way the feed calls the node.
    EXPECT_EQ(error_of(b.feed, boost::any(7)), "");
}

// The label ends the test's name, as in Bases/TypedBase.NamesNodeAndPortOfABadPayload/JoinPort1,
// so labels must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bases, TypedBase, ::testing::ValuesIn(bases),
                         [](const auto& info) { return std::string(info.param.label); });

// A node without an instance name is named by its class alone.
TEST(TypedBaseName, WithoutInstanceNameIsTheClass)
{
    struct Anonymous : ISinkNode<int> {
        bool operator()(const int&) override { return true; }
    };
    try {
        Anonymous().consume(boost::any());
        FAIL() << "an empty payload was taken";
    }
    catch (const ValueError& e) {
        // `rfind` from position 0 returns 0 only when the message starts with this text; an
        // instance name would put a colon after the class and break the match.
        EXPECT_EQ(message_of(e).rfind(demangle(typeid(Anonymous).name()) + " input port 0: got an empty payload", 0),
                  0u)
            << message_of(e);
    }
}

}  // namespace
