#include "generated/sample_constants.h"

#include <gtest/gtest.h>

#include <cstring>

// The header is generated at build time from sample_constants.toml; this
// proves the generated tree is on the include path and compiled with it.
TEST(CodegenWiring, generatedConstantsCarryTheSourceValues)
{
    EXPECT_EQ(SampleConstants::answer, 42);
    EXPECT_STREQ(SampleConstants::greeting, "Grüße \"quoted\" \\ 7");
}
