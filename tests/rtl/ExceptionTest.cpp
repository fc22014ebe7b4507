/*
 * Checks that an EConvertError keeps its message as text, gives UTF-8 through what(), and gives
 * the same text through the base class.
 */
#include "rtl/Exception.h"

#include <gtest/gtest.h>

TEST(Exception, KeepsItsMessageAsTextAndAsUtf8)
{
    const EConvertError e(u"'абв' is not a valid integer value"_s);
    EXPECT_EQ(e.Message(), u"'абв' is not a valid integer value"_s);
    EXPECT_STREQ(e.what(), "'абв' is not a valid integer value");
    const Exception& base = e;
    EXPECT_EQ(base.Message(), e.Message());
}
