// Each run step describes exactly the keys it gives defaults for, so that
// --describe and the documented table, which take the engine's keys from the
// steps, name every key a step reads and no other.
#include "run/RunSteps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace KorvaneTbb;

TEST(RunSteps, EachDescribesTheKeysItHasDefaultsFor)
{
    const run_steps_t steps = run_steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Korvane::Configuration defaults;
        steps[i]->defaults(defaults);
        const auto members = defaults.getMemberNames();
        const std::set<std::string> given(members.begin(), members.end());
        std::set<std::string> described;
        for (const auto& key : steps[i]->keys()) {
            EXPECT_FALSE(key.type.empty() || key.meaning.empty()) << "step " << i << ", key " << key.key;
            EXPECT_TRUE(described.insert(key.key).second) << "step " << i << " describes " << key.key << " twice";
        }
        EXPECT_EQ(described, given) << "step " << i << " of run_steps()";
    }
}
