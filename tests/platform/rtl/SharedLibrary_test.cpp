/*
 * Checks binding functions from a shared library at run time, with the C maths library as one that
 * loads and an invented name as one that does not.
 */
#include "platform/rtl/SharedLibrary.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(SharedLibraryTest, BindsWhatTheLibraryHasAndSaysWhyItIsUnusableOtherwise) {
    TSharedLibrary math("libm.so.6");
    double (*cosine)(double) = nullptr;
    math.Bind(cosine, "cos");
    ASSERT_TRUE(math.Usable());
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(math.Problem(), "");

    // One missing function spoils the whole library: its callers would otherwise call a null pointer.
    void (*missing)() = nullptr;
    math.Bind(missing, "lumetra_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(math.Usable());
    EXPECT_EQ(math.Problem(), "libm.so.6 lacks functions the program needs");

    TSharedLibrary absent("liblumetra-no-such-library.so.0");
    // cosine still holds the address from the first library, so the null below proves that a
    // failed Bind clears the pointer.
    absent.Bind(cosine, "cos");
    EXPECT_EQ(cosine, nullptr);
    EXPECT_FALSE(absent.Usable());
    EXPECT_NE(absent.Problem().find("liblumetra-no-such-library.so.0"), std::string::npos);
}
