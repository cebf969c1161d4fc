// Named factories and the registries, with components defined here: what a
// factory keeps, what an entry point associates, and how hello counts.
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneUtil/NamedFactory.h"

#include <gtest/gtest.h>

using namespace Korvane;

namespace {

// Tries NamedFactory on its own with Widget and Gadget, then through the registries, one per
// interface, that KORVANE_FACTORY and namedfactory_hello add type names to. A Widget stores the
// name it is given and hands it back through INamed, while a Gadget has nowhere to put one, so its
// name is looked up by address in instance_names(). Factories built inside a test keep their
// instances to themselves; the registries are shared, so the registering tests use distinct type
// names.
class Widget : public IApplication, public IConfigurable, public INamed {
  public:
    void execute() override {}
    void configure(const Configuration&) override {}
    void set_name(const std::string& name) override { m_name = name; }
    std::string get_name() const override { return m_name; }

  private:
    std::string m_name;
};

// A component that cannot hold its instance name.
class Gadget : public IApplication {
  public:
    void execute() override {}
};

}  // namespace

KORVANE_FACTORY(LocalWidget, Widget, Korvane::IApplication, Korvane::IConfigurable)

TEST(NamedFactory, KeepsOneInstancePerName)
{
    NamedFactory<Widget> factory;
    EXPECT_EQ(factory.find("c"), nullptr);
    // Asked twice, since an instance made and stored by the first lookup would show up only in the
    // second.
    EXPECT_EQ(factory.find("c"), nullptr) << "find must not make an instance";

    auto a = factory.create("a");
    EXPECT_EQ(factory.create("a"), a);
    EXPECT_EQ(factory.find("a"), a);
    EXPECT_NE(factory.create("b"), a);
    // The empty name is a key like the others: no argument means "", and it gets an instance apart
    // from "a".
    EXPECT_EQ(factory.create(), factory.create(""));
    EXPECT_NE(factory.create(""), a);
    EXPECT_EQ(factory.classname(), "");
}

TEST(NamedFactory, NamesWhatItMakes)
{
    NamedFactory<Widget> factory;
    auto made = std::dynamic_pointer_cast<INamed>(factory.create("left"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_name(), "left");
}

// Kept beside it while it lives, and only then: another object may come to
// the same address.
TEST(NamedFactory, KeepsTheNameOfWhatCannotHoldIt)
{
    NamedFactory<Gadget> factory;
    // Casting to void pointer gives the address of the whole object, whichever base the factory
    // returns. The temporary shared pointer ends here, but the factory still holds the Gadget, so
    // the address stays good until release().
    const void* made = dynamic_cast<const void*>(factory.create("right").get());
    const void* unnamed = dynamic_cast<const void*>(factory.create("").get());
    EXPECT_EQ(instance_names().of(made), std::optional<std::string>("right"));
    EXPECT_EQ(instance_names().of(unnamed), std::optional<std::string>(""));
    Gadget own;
    EXPECT_EQ(instance_names().of(&own), std::nullopt) << "no factory made it";
    factory.release();
    // The pointer now dangles and serves only as a lookup key; it must not be dereferenced.
    EXPECT_EQ(instance_names().of(made), std::nullopt);
}

TEST(EntryPoint, MakesOneFactoryAndAssociatesItWithEachInterface)
{
    EXPECT_EQ(Factory::registry<IApplication>().known_types().count("LocalWidget"), 1u)
        << "the static initialiser says hello at load time";

    void* first = make_LocalWidget_factory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(make_LocalWidget_factory(), first);
    // A void pointer carries no type, so this cast relies on the entry point having returned
    // exactly an INamedFactory pointer.
    auto* factory = static_cast<INamedFactory*>(first);
    EXPECT_EQ(Factory::registry<IApplication>().lookup_factory("LocalWidget"), factory);
    EXPECT_EQ(Factory::registry<IConfigurable>().lookup_factory("LocalWidget"), factory);

    // Both interfaces reach the one instance the factory keeps.
    auto app = Factory::lookup<IApplication>("LocalWidget", "w");
    auto cfg = Factory::lookup<IConfigurable>("LocalWidget", "w");
    EXPECT_EQ(std::dynamic_pointer_cast<Interface>(app), std::dynamic_pointer_cast<Interface>(cfg));
}

TEST(Hello, CountsInterfacesNotNames)
{
    EXPECT_EQ((namedfactory_hello<Widget, IApplication, IConfigurable>("Another")), 2u);
    // Saying hello again still gives 2, one for each interface listed, though the name is already
    // known.
    EXPECT_EQ((namedfactory_hello<Widget, IApplication, IConfigurable>("Another")), 2u);
    EXPECT_EQ((namedfactory_hello<Widget, IApplication>("Third")), 1u);
    EXPECT_EQ(Factory::registry<IConfigurable>().known_types().count("Another"), 1u);
    EXPECT_EQ(Factory::registry<IConfigurable>().known_types().count("Third"), 0u);
}
