/*
 * Tests the program's own conversions: integer, money and floating-point text, dates under several
 * locales, and Cyrillic case folding. The fixture saves the process-wide FormatSettings, sets its
 * decimal separator to ".", and restores the saved copy in TearDown, so a test that changes the
 * settings leaves nothing behind for the next one.
 */
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <string>

namespace {

// Every conversion case runs with "." as the process's decimal separator, as the program sets it.
class Conversions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormatSettings returns the shared settings themselves, as the assignments show, so a
        // copy is kept here.
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u'.';
    }
    void TearDown() override { FormatSettings() = saved_; }

private:
    TFormatSettings saved_;
};

TEST_F(Conversions, StrToIntTakesSignAndDecimalDigitsWithin32Bits)
{
    const struct {
        const char16_t* text;
        int value;
    } good[] = {{u"0000000041", 41}, {u"7", 7},           {u"-5", -5},
                {u"+12", 12},        {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1}};
    // Leading zeros are accepted and both 32-bit limits parse. The lower limit is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int before it is negated.
    for (const auto& c : good)
        EXPECT_EQ(StrToInt(String::fromUtf16(c.text)), c.value) << String::fromUtf16(c.text).toStdString();

    // Every bad text must raise EConvertError quoting the text: empty, a sign alone, blanks or
    // line ends, one past either limit, a fraction, trailing letters, and a number far beyond 64
    // bits.
    for (const char16_t* bad : {u"", u"-", u" 5", u"5 ", u"5\r\n", u"2147483648", u"-2147483649", u"1.0", u"12a",
                                u"99999999999999999999"}) {
        const String text = String::fromUtf16(bad);
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text.toStdString() << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), u'\'' + text + u"' is not a valid integer value"_s);
        }
    }
}

TEST_F(Conversions, MoneyTextsRoundTripInTheShortestForm)
{
    const struct {
        const char16_t* text;
        int64_t raw;
        const char16_t* written;
    } cases[] = {
        {u"3.45", 34500, u"3.45"},     {u"25.00", 250000, u"25"},    {u"12.356", 123560, u"12.356"},
        {u"-0.13", -1300, u"-0.13"},   {u"0", 0, u"0"},              {u"20.7", 207000, u"20.7"},
        {u"1.23455", 12346, u"1.2346"},  // a tie goes to the even count
        {u"1.23445", 12344, u"1.2344"},  {u"1.234451", 12345, u"1.2345"}, {u" 7 ", 70000, u"7"},
        {u"922337203685477.5807", INT64_MAX, u"922337203685477.5807"},
    };
    // Raw is the value times 10000, so 3.45 becomes 34500. A fifth decimal rounds halves to even:
    // 12345.5 becomes 12346 and 12344.5 becomes 12344, while 1.234451 is above half and gives
    // 12345. CurrToStr drops trailing zeros, so 250000 is written as "25", and the blanks around "
    // 7 " are ignored.
    for (const auto& c : cases) {
        const Currency value = StrToCurr(String::fromUtf16(c.text));
        EXPECT_EQ(value.Raw(), c.raw) << String::fromUtf16(c.text).toStdString();
        EXPECT_EQ(CurrToStr(value), String::fromUtf16(c.written));
    }
    // "20,5" fails because the fixture's separator is ".". The text ending in 5808 is one raw unit
    // past INT64_MAX.
    for (const char16_t* bad : {u"", u"abc", u"20,5", u"1.2.3", u"922337203685477.5808", u"--1"}) {
        const String text = String::fromUtf16(bad);
        try {
            StrToCurr(text);
            ADD_FAILURE() << "accepted '" << text.toStdString() << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), u'\'' + text + u"' is not a valid floating point value"_s);
        }
    }
}

TEST_F(Conversions, MoneyArithmeticRefusesToWrap)
{
    const Currency top = Currency::FromRaw(INT64_MAX);
    // One raw unit past the maximum throws instead of wrapping. 1e16 times 10000 is 1e20, which is
    // beyond int64's range of about 9.22e18.
    EXPECT_THROW(top + Currency::FromRaw(1), EOverflow);
    EXPECT_THROW(Currency::FromDouble(1e16), EOverflow);
    // FromDouble rounds to the nearest unit, so 3333.33 gives 3333 and 6666.67 gives 6667, with
    // the same on the negative side. Trunc goes toward zero, so -2.5 gives -2.
    EXPECT_EQ(Currency::FromDouble(1.0 / 3).Raw(), 3333);
    EXPECT_EQ(Currency::FromDouble(2.0 / 3).Raw(), 6667);
    EXPECT_EQ(Currency::FromDouble(-2.0 / 3).Raw(), -6667);
    EXPECT_EQ(Currency::FromDouble(-2.5).Trunc(), -2);
}

TEST_F(Conversions, FloatToStrWritesFifteenDigitsAndSwitchesToExponentOutsideItsRange)
{
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {25, u"25"},          {3.45, u"3.45"},    {0.335 * 3, u"1.005"}, {1.15 * 3, u"3.45"},
        {1e15, u"1E15"},      {999999999999999, u"999999999999999"},     {5e-5, u"5E-5"},
        {1.5e-5, u"1.5E-5"},  {0.0001, u"0.0001"}, {-2.5, u"-2.5"},      {0, u"0"},
        {1.0 / 3, u"0.333333333333333"},          {123456789012345678.0, u"1.23456789012346E17"},
    };
    // Fifteen significant digits hide binary error, so 0.335*3 shows as 1.005. 999999999999999 has
    // fifteen digits and stays plain, but 1e15 needs sixteen and switches to the exponent form.
    // 0.0001 stays plain while 5e-5 does not.
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), String::fromUtf16(c.text)) << c.value;
}

// Qt puts the desktop's locale in force in the C library; the texts follow the program's own
// settings whatever the C library's locale says.
TEST_F(Conversions, NumberTextsIgnoreTheCLibrarysLocale)
{
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"bg_BG.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "the locale is missing: scripts/setup generates it";
        EXPECT_EQ(FloatToStr(7.9), u"7.9"_s);
        EXPECT_EQ(FloatToStr(-0.85), u"-0.85"_s);
        EXPECT_EQ(FloatToStr(1.5e-5), u"1.5E-5"_s);
        EXPECT_EQ(FloatToStr(1234567.25), u"1234567.25"_s);
        EXPECT_DOUBLE_EQ(StrToFloat(u"7.9"_s), 7.9);
        EXPECT_EQ(CurrToStr(StrToCurr(u"120.5"_s)), u"120.5"_s);
        // Only the program's separator changes here, and the output follows it.
        FormatSettings().DecimalSeparator = u',';
        EXPECT_EQ(FloatToStr(7.9), u"7,9"_s);
        FormatSettings().DecimalSeparator = u'.';
    }
    // The process locale is put back for later tests.
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(Conversions, StrToFloatFallsBackToThePoint)
{
    EXPECT_DOUBLE_EQ(StrToFloat(u"2.5"_s), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat(u"1.15"_s), 1.15);
    EXPECT_DOUBLE_EQ(StrToFloat(u"-3"_s), -3);
    EXPECT_THROW(StrToFloat(u"abc"_s), EConvertError);
    EXPECT_THROW(StrToFloat(u""_s), EConvertError);
    EXPECT_THROW(StrToFloat(u"1.2.3"_s), EConvertError);
}

// The regional settings' short date in numbers with a four-digit year: never a month name, never
// a two-digit year, nothing around the date.
TEST_F(Conversions, DatesAreTheRegionalShortDateInNumbers)
{
    const struct {
        const char* locale;
        const char16_t* december14;
        const char16_t* march9;
    } cases[] = {{"C", u"14.12.2026", u"09.03.2007"},     {"POSIX", u"14.12.2026", u"09.03.2007"},
                 {"bg_BG", u"14.12.2026", u"09.03.2007"}, {"en_US", u"12/14/2026", u"03/09/2007"},
                 {"de_DE", u"14.12.2026", u"09.03.2007"}, {"en_GB", u"14/12/2026", u"09/03/2007"},
                 {"ja_JP", u"2026/12/14", u"2007/03/09"}, {"ko_KR", u"2026. 12. 14", u"2007. 03. 09"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // FormatSettingsOf takes the settings from a QLocale. The day and month are always padded
        // to two digits, so March comes out as 03.
        FormatSettings() = FormatSettingsOf(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(DateToStr({2026, 12, 14}), String::fromUtf16(c.december14));
        EXPECT_EQ(DateToStr({2007, 3, 9}), String::fromUtf16(c.march9));
    }
    // Today's date is checked only for a plausible year.
    EXPECT_GT(Date().Year, 2000);
}

TEST(Text, CaseFoldingCoversCyrillic)
{
    EXPECT_TRUE(SameText(u"Фирмен Профил"_s, u"фИРМЕН пРОФИЛ"_s));
    EXPECT_TRUE(SameText(u"ФАКТУРА №"_s, u"фактура №"_s));
    EXPECT_FALSE(SameText(u"Фактура"_s, u"Проформа"_s));
    EXPECT_EQ(UpperCase(u"лв"_s), u"ЛВ"_s);
    // Format puts the argument in place of %s and copies its backslashes unchanged.
    EXPECT_EQ(Format(u"Cannot create file %s"_s, {u"C:\\mem.txt"_s}), u"Cannot create file C:\\mem.txt"_s);
}

}  // namespace
