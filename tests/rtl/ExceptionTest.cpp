#include "rtl/Exception.h"

#include <gtest/gtest.h>

TEST(Exception, KeepsItsMessageAsTextAndAsUtf8)
{
    EConvertError e(u"'абв' is not a valid integer value"_qs);
    EXPECT_EQ(e.Message(), QStringLiteral(u"'абв' is not a valid integer value"));
    EXPECT_STREQ(e.what(), "'абв' is not a valid integer value");
    EXPECT_NO_THROW(dynamic_cast<Exception&>(e));
}
