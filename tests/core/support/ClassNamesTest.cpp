#include "support/ClassNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace records {
struct CorvanPerson
{
};
} // namespace records

namespace {

struct Base
{
    virtual ~Base() = default;
};

template<class T> struct Holder : Base
{
};

} // namespace

// Log lines name the class of the object at hand, as its source spells it.
TEST(ClassNames, logLinesReadTheClassAsWritten)
{
    EXPECT_EQ(readableClassName(typeid(records::CorvanPerson)), QStringLiteral("records::CorvanPerson"));
    const std::unique_ptr<Base> object = std::make_unique<Holder<int>>();
    EXPECT_EQ(readableClassName(typeid(*object)), QStringLiteral("(anonymous namespace)::Holder<int>"));
}
