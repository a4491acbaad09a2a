/*
 * Checks the conversions between numbers and text, mostly with tables of inputs and expected
 * results run through a loop. Settings are passed as an argument or, for functions that use the
 * program-wide ones, swapped in for part of a test and put back. Written text is compared with
 * fixed strings, with the text of the general formatter, or by reading it back. Readers are
 * checked for their result and for what they leave in the output variable when they refuse. Random
 * inputs come from generators with fixed seeds, so a failure can be repeated.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"

#include "CompiledLocale.h"
#include "ExternalTool.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace plat;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Default settings: a decimal point and a comma for thousands, whatever the program-wide settings
// are.
TFormatSettings PointLocale() {
    return TFormatSettings{};
}

// The two separators change places; the other fields keep their defaults, so a difference in the
// text comes from the separators.
TFormatSettings CommaLocale() {
    TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

} // namespace

TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    // The value is rounded to 15 significant digits, trailing zeros are dropped, and the size of
    // the result picks the notation. Values from 0.00001 up to 15 digits before the point are
    // written out; 1e-6 and 1e15 take the exponent form. Rounding comes first, which is why 0.1 +
    // 0.2 gives 0.3 and 999999999999999.9 gives 1E15. Negative zero loses its sign.
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {100, "100"},
        {123.456, "123.456"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {-4096, "-4096"},
        {std::nextafter(100.0, 0.0), "100"}, // 16 digits in its shortest form, rounded to 15
        {9.5367431640625e-07, "9.5367431640625E-7"},
        {1e22, "1E22"},
        {DBL_MIN, "2.2250738585072E-308"},
        {999999999999999.9, "1E15"}, // rounds up into the exponent form
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e20, "1E20"},
        {1e-5, "0.00001"},
        {-0.000012345, "-0.000012345"},
        {1e-6, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {DBL_MAX, "1.79769313486232E308"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.in, PointLocale()), c.out) << c.in;
    EXPECT_EQ(FloatToStr(1.5, CommaLocale()), "1,5");
    // The locale changes the separator in the mantissa and leaves the exponent as it is.
    EXPECT_EQ(FloatToStr(-1.25e-7, CommaLocale()), "-1,25E-7");
}

// The text of FloatToStr (and FloatToText, which writers of many numbers use) is made without the
// general decimal expansion where it can be: it must be that expansion's text to the byte, in both
// notations, at the edges of the fixed range, on ties in the 16th digit and in any locale.
TEST(FloatToStr, FastTextIsTheGeneralFormsText) {
    std::vector<double> values = {
        1.000030517578125,        // a tie in the 16th digit: rounded to even
        1.000091552734375,        // a tie rounded up to even
        0.5000152587890625,       // the same below 1
        999999999999999.5,        // rounds up to 1E15, the exponent form
        999999999999999.4,        // stays below it
        0.0000099999999999999995, // rounds up into the fixed range
        0.00001,
        0.000010000000000000001,
        9.99999999999999e-6,
        0.1,
        0.3,
        1.0 / 3,
        2.0 / 3,
        1e-4,
        99.99999999999999,
        123456789.123456789,
        4503599627370495.5,
        1234.5678901234567,
        std::nextafter(1.0, 2.0),
        std::nextafter(1.0, 0.0),
        std::nextafter(10.0, 0.0),
        std::nextafter(1e14, 0.0),
        std::nextafter(1e14, 1e15),
    };
    // Every power of ten of the fixed range and its neighbours, and random values of all sizes.
    for (int e = -6; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        // The nearest doubles below and above the power catch an error of one step in choosing the
        // notation; p * 1.5 and p / 3 add values with short and with endless digits.
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), p * 1.5, p / 3});
    }
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mantissa(1, 10);
    // Together with a mantissa of 1 to 10, these exponents go past both ends of the fixed range,
    // so both notations are drawn.
    std::uniform_int_distribution<int> exponent(-8, 17);
    for (int i = 0; i < 200000; ++i) {
        // One draw per statement: every compiler then tests the same values.
        const double m = mantissa(rng);
        values.push_back(m * std::pow(10.0, exponent(rng)));
    }
    // Random bit patterns reach what the draws above cannot: subnormals, huge exponents and NaNs.
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        double v;
        const uint64_t b = bits(rng);
        // Copies the bits unchanged; a numeric conversion would give the value of the integer
        // instead.
        std::memcpy(&v, &b, sizeof v);
        values.push_back(v);
    }
    for (const TFormatSettings& fs : {PointLocale(), CommaLocale()}) {
        for (double magnitude : values) {
            for (double v : {magnitude, -magnitude}) {
                char buffer[kFloatTextSize];
                // The returned length bounds the text, so no terminating zero is needed. The
                // string is built after both arguments are evaluated, so the buffer is filled by
                // then.
                const std::string text(buffer, FloatToText(v, buffer, fs));
                // Fatal, so that one mistake does not print hundreds of thousands of failures. The
                // hexadecimal form shows the exact double, which a rounded decimal would hide.
                ASSERT_EQ(text, FloatToStrF(v, ffGeneral, 15, 0, fs)) << std::hexfloat << v;
                ASSERT_EQ(FloatToStr(v, fs), text) << std::hexfloat << v;
            }
        }
    }
}

TEST(FloatToStr, UsesCurrentLocaleAndReadsBack) {
    TScopedFormatSettings scope(CommaLocale());
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> exp10(-300, 300);
    for (int i = 0; i < 2000; ++i) {
        // Drawn in a statement of its own because the order in which the operands of a product are
        // evaluated is not fixed.
        const double m = mant(rng);
        double v = m * std::pow(10.0, exp10(rng));
        double back = StrToFloat(FloatToStr(v));
        // Rounding to 15 digits moves a value by at most 5e-15 of its size, so a tolerance of
        // 1e-14 accepts the rounding and little more. The exponents stay within 300 so that no
        // product overflows.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << FloatToStr(v);
    }
}

TEST(FloatToStrF, EachFormat) {
    TFormatSettings fs;
    struct Case {
        double in;
        TFloatFormat format;
        // What digits means depends on the format. For ffFixed, ffNumber and ffCurrency it is the
        // number of decimals, so 1234.5 with 2 gives 1234.50. For ffGeneral and ffExponent it is
        // the least number of exponent digits, so 1e-7 with 3 gives 1E-007. Precision limits the
        // significant digits: 1234.5 with 3 no longer fits the plain form and becomes 1.23E3, and
        // 1e20 in ffFixed changes to an exponent as well.
        int precision, digits;
        const char* out;
    } cases[] = {
        {1234.5, ffGeneral, 15, 0, "1234.5"},
        {1234.5, ffGeneral, 3, 0, "1.23E3"},
        {1e-7, ffGeneral, 15, 3, "1E-007"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {-0.00012, ffExponent, 3, 0, "-1.20E-4"},
        {0, ffExponent, 3, 2, "0.00E+00"},
        {1234.5, ffFixed, 15, 2, "1234.50"},
        {-0.004, ffFixed, 15, 2, "0.00"},
        {0.5, ffFixed, 15, 0, "1"},
        {1e20, ffFixed, 15, 2, "1.00000000000000E+020"},
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-999.999, ffNumber, 15, 2, "-1,000.00"},
        {1234.5, ffCurrency, 15, 2, "$1,234.50"},
        {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
        {kNaN, ffFixed, 15, 2, "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.in, c.format, c.precision, c.digits, fs), c.out) << c.in;
    fs.CurrencyString = "EUR";
    // Format 3 puts the symbol after the amount with a space between; negative format 8 does the
    // same with a leading minus in place of the parentheses.
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 2, fs), "-5.00 EUR");
    EXPECT_EQ(FloatToStrF(5, ffCurrency, 15, 0, fs), "5 EUR");
}

// A mask has up to three sections, for positive, negative and zero values. The section is chosen
// before rounding: -0.001 takes the negative one and shows (0.00), although it rounds to zero. An
// empty negative section falls back to the first with a minus sign, so -5 gives -5, and with no
// third section zero uses the first.
TEST(FormatFloat, Masks) {
    // The double nearest to 2.675 lies slightly below it, yet 0.00 gives 2.68, because the
    // shortest decimal digits are rounded and not the binary value.
    struct Case {
        // A 0 forces a digit and a # shows one if there is one, so #.## turns 0.5 into .5 and 0
        // into nothing. Digits fill the placeholders from the decimal point to the left, and those
        // left over go in at the first placeholder: 98765 in 0-0 gives 9876-5. In an exponent mask
        // the placeholders before the point set how many digits stand there: 000E-0 turns 1234
        // into 123E1.
        const char* mask;
        double in;
        const char* out;
    } cases[] = {
        // Rounding is half away from zero on the decimal digits the value shows.
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"0", -2.5, "-3"},
        {"0.00", 2.675, "2.68"},
        {"0.0", 9.96, "10.0"},
        {"0.###", 1.0005, "1.001"},
        // A negative value that rounds to zero shows no minus sign.
        {"0", -0.4, "0"},
        {"0.0", -0.04, "0.0"},
        {"#,##0.###", -0.0001, "0"},
        // Digit placeholders.
        {"00000", 42, "00042"},
        {"#.##", 0, ""},
        {"#.##", 0.5, ".5"},
        {"0.#", 3, "3"},
        {"0.#", 3.25, "3.3"},
        {"0.0#", 3, "3.0"},
        {"0", 1e20, "100000000000000000000"},
        {"00-00", 1234, "12-34"},
        {"0-0", 98765, "9876-5"},
        {".00", 12.5, "12.50"},
        // Thousands.
        {"#,##0.###", 1234.5, "1,234.5"},
        {"#,##0.###", 0, "0"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", -1234567, "-1,234,567"},
        {"0,000", 12, "0,012"},
        // Sections.
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00)", -0.001, "(0.00)"},
        {"0;-0;'zero'", 0, "zero"},
        {"0;-0;'zero'", -0.0, "zero"},
        {"0;;'zero'", -5, "-5"},
        {"0;(0)", 0, "0"},
        {";(0)", 5, "5"},
        // Scientific.
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E+00", -1234.5, "-1.23E+03"},
        {"0.00E+00", 9.999, "1.00E+01"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.0E-0", 12345, "1.2E4"},
        {"0.0e-0", 0.012345, "1.2e-2"},
        {"000E-0", 1234, "123E1"},
        {"00e-0", 1234, "12e2"},
        {"#.0 \"x10\" E+0", 1234, "1.2 x10 E+3"},
        // Unquoted, the 0 of "x10" is a digit placeholder like any other.
        {"#.# x10E-#", 1234, "1.2 x13E3"},
        {"#.# x10E-#", 0.00012, "1.2 x10E-4"},
        {"0E+0000", 5, "5E+0000"},
        // Literals.
        {"'Value: '0.0", 5, "Value: 5.0"},
        {"\"x\"0", -5, "x-5"},
        {"0 'kHz'", 2, "2 kHz"},
        {"0 \"a;b\"", 2, "2 a;b"},
        {"0 'E+0'", 2, "2 E+0"},
        {"0 'open", 2, "2 open"},
        {"[0]", 7, "[7]"},
        // Everything else.
        {"", 1.5, "1.5"},
        {"0", kNaN, "NAN"},
        {"0", -kInf, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.in, PointLocale()), c.out) << '"' << c.mask << "\" " << c.in;
}

TEST(FormatFloat, LocaleSeparators) {
    // The mask is written with comma and point in every locale; the settings decide which
    // characters appear in the text.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, CommaLocale()), "1.234.567,89");
    EXPECT_EQ(FormatFloat("0.00E+00", 1234.5, CommaLocale()), "1,23E+03");
    TScopedFormatSettings scope(CommaLocale());
    // Without settings as an argument the program-wide ones apply, hence the scope. The tie 2.25
    // rounds away from zero.
    EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
}

TEST(Format, Specifiers) {
    TFormatSettings fs;
    struct Case {
        // Widths and string precisions count characters, not bytes: the two-byte letter \xC3\xA9
        // gets three blanks under %4s and survives %.1s whole. An index also moves the position
        // for what follows, so after %0:s a plain %s takes argument 1. Each * uses up an argument
        // of its own before the value, so {4, 7, 3, 8} gives 7 in width 4, then 8 in width 3.
        const char* fmt;
        // An argument remembers the width of its integer type: -1 as an int prints as 4294967295
        // with %u, and as an int64_t as 18446744073709551615. The casts in the table are therefore
        // part of the cases.
        std::vector<TVarRec> args;
        const char* out;
    } cases[] = {
        {"%d", {42}, "42"},
        {"%D", {42}, "42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.3d", {-7}, "-007"},
        {"%d", {int64_t(-9223372036854775807LL - 1)}, "-9223372036854775808"},
        {"%u", {-1}, "4294967295"},
        {"%u", {int64_t(-1)}, "18446744073709551615"},
        {"V%u.%2.2u", {1, 5}, "V1.05"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"($%x)", {int64_t(-2)}, "($FFFFFFFFFFFFFFFE)"},
        {"%s and %s", {"a", std::string("b")}, "a and b"},
        {"%s", {'c'}, "c"},
        {"%.2s", {"abc"}, "ab"},
        {"%.1s", {"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9"},
        {"%4s|%-4s|", {"\xC3\xA9", "ab"}, "   \xC3\xA9|ab  |"},
        {"%f", {1.5}, "1.50"},
        {"Gain: %.4f V/V", {6 / (42.0 / 63 * 5 + 1)}, "Gain: 1.3846 V/V"},
        {"%.1f mV", {-12.25}, "-12.3 mV"},
        {"%.0f", {2.5}, "3"},
        {"%8.2f|", {3.14159}, "    3.14|"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-1234.5}, "-1.23E+003"},
        {"%g", {0.5}, "0.5"},
        {"%g", {1234567.0}, "1234567"},
        {"%g", {0.000001}, "1E-006"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234.5}, "1,235"},
        {"%m", {1234.5}, "$1,234.50"},
        {"%m", {-1234.5}, "($1,234.50)"},
        {"%p", {nullptr}, "0000000000000000"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d|%-*d|", {4, 7, 3, 8}, "   7|8  |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"no args", {}, "no args"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.fmt, c.args, fs), c.out) << c.fmt;
    EXPECT_EQ(Format("%.2f", {1.5}, CommaLocale()), "1,50");
    EXPECT_EQ(Format("%n", {1234.5}, CommaLocale()), "1.234,50");
    EXPECT_EQ(Format("%d of %s", {3, "x"}), "3 of x");
}

TEST(Format, BadSpecifiersRaise) {
    // The cases cover an argument of the wrong kind, too few arguments, an index past the last
    // one, an unknown letter, a specifier cut off by the end of the text, a width that is not an
    // integer and a width too large to accept. There is no silent conversion: even an integer for
    // %f raises.
    struct Case {
        const char* fmt;
        std::vector<TVarRec> args;
    } cases[] = {
        {"%d", {1.5}},  {"%f", {1}},         {"%s", {1}},    {"%x", {"a"}}, {"%p", {1}}, {"%d", {}},
        {"%d %d", {1}}, {"%", {}},           {"abc %", {1}}, {"%y", {1}},   {"%5", {1}}, {"%*d", {"x", 1}},
        {"%3:d", {1}},  {"%99999999d", {1}}, {"%.", {1.0}},  {"%-", {1}},
    };
    for (const auto& c : cases) {
        try {
            Format(c.fmt, c.args);
            ADD_FAILURE() << "no error for " << c.fmt;
        } catch (const EConvertError& e) {
            // The message quotes the whole format string and not the single specifier. An
            // exception of another type is not caught here and fails the test.
            EXPECT_EQ(e.Message(),
                      std::string("Format '") + c.fmt + "' invalid or incompatible with argument");
        }
    }
}

TEST(StrToFloat, AcceptsTheNumberGrammarOnly) {
    // A number too small to represent reads as 0, while one too large is refused. Mantissa and
    // exponent are combined before the range is judged: 1000000000000000000000e-330 is 1e-309, a
    // valid subnormal. A separator without digits counts as 0 here. Blanks around the number are
    // accepted, tabs are not.
    struct Good {
        const char* in;
        double out;
    } good[] = {
        {"1.5", 1.5},
        {" 1.5 ", 1.5},
        {"+2", 2},
        {"-2.5e3", -2500},
        {"1E-3", 0.001},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"-.", 0},
        {"00012", 12},
        {"-123456789012345", -123456789012345.0},
        {"12345678901234567", 12345678901234567.0},
        {"1e308", 1e308},
        {"1e-400", 0},
        {"1E+2", 100},
        {"4.94065645841247E-324", 4.9406564584124654e-324},
        {"1000000000000000000000e-330", 1e-309},
    };
    for (const auto& c : good) {
        // None of the expected results is -99, so a reader that reports success without storing a
        // value is caught.
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(c.in, v, PointLocale())) << c.in;
        // Exact comparison on purpose: reading has to give the very double that the compiler makes
        // of the literal.
        EXPECT_EQ(v, c.out) << c.in;
    }
    const char* bad[] = {"",        " ",
                         "abc",     "1.5x",
                         "1,5",     "1.2.3",
                         "1e",      "1e+",
                         "+-1",     "--1",
                         "\t1",     "1\t",
                         "1e400",   "-1e400",
                         "INF",     "NAN",
                         "1 000",   "- 1",
                         "e5",      "0x10",
                         "1,000.5", "0.000000000000000000000000000000000000000000001e400" /* 1e355 */};
    for (const char* s : bad) {
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(s, v, PointLocale())) << '"' << s << '"';
        EXPECT_EQ(v, 42) << "a failed read leaves the value alone: " << s;
    }
    double v;
    EXPECT_TRUE(TryStrToFloat("2,5", v, CommaLocale()));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(TryStrToFloat("2.5", v, CommaLocale()));
    EXPECT_TRUE(TryStrToFloat("-0", v, PointLocale()));
    // Negative zero compares equal to zero, so its sign has to be tested separately.
    EXPECT_TRUE(std::signbit(v));
    EXPECT_FALSE(TryStrToFloat("-2.5e1", v, CommaLocale()));
    EXPECT_TRUE(TryStrToFloat(" -2e3 ", v, CommaLocale()));
    EXPECT_EQ(v, -2000);
}

// A typed thousands separator counts only where it groups three digits; with the other locale's decimal
// separator the text is no number, never a value ten or a thousand times too large.
TEST(TypedTextToFloat, ThousandsSeparatorCountsOnlyWhereItGroupsThreeDigits) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // The table relies on the two locales being mirror images of each other, so it is pointless to
    // go on if either differs.
    ASSERT_EQ(neutral.ThousandSeparator, ',');
    ASSERT_EQ(german->ThousandSeparator, '.');
    const std::optional<double> no;
    struct Case {
        const char* Typed;
        // The expected result under each locale, empty where the text is refused. The same text
        // can be a number in both: +1,000 is 1000 where the comma groups and 1 where it is the
        // decimal separator. A leading group has one to three digits and is not a bare 0, and
        // grouping ends at the decimal separator, so 1234,567 and 0,500 are refused in the C
        // column.
        std::optional<double> C, German;
    } cases[] = {
        {"1000,5", no, 1000.5},
        {"1000.5", 1000.5, no},
        {"1,000.5", 1000.5, no},
        {"1.000,5", no, 1000.5},
        {"-12,345,678.25", -12345678.25, no},
        {"-12.345.678,25", no, -12345678.25},
        {" +1,000 ", 1000, 1},
        {"1,00.5", no, no},
        {"10,00", no, 10},
        {"1,0000", no, 1},
        {"1234,567", no, 1234.567},
        {"0,500", no, 0.5},
        {"0.500", 0.5, no},
        {",500", no, 0.5},
        {"1,", no, 1},
        {"1,,000", no, no},
        {"1,000.000,5", no, no},
        {"1.5,000", no, no},
        {"1E1,000", no, no},
        {"2.5E-3", 0.0025, no},
        {"2,5E-3", no, 0.0025},
        {"", no, no},
        {"abc", no, no},
        // A separator alone is no number, whichever it is.
        {".", no, no},
        {",", no, no},
        {"-.", no, no},
        {"-,", no, no},
        {".5", 0.5, no},
    };
    for (const Case& c : cases) {
        // Pairs of pointer and expected value let one loop body serve both columns; the settings
        // themselves are not copied.
        for (const auto& [fs, expected] : {std::pair{&neutral, c.C}, std::pair{&*german, c.German}}) {
            SCOPED_TRACE(std::string("'") + c.Typed + "' with decimal '" + fs->DecimalSeparator + "'");
            double v = 42;
            EXPECT_EQ(TypedTextToFloat(c.Typed, v, *fs), expected.has_value());
            // For a refused text the expected value is the 42 stored beforehand, so one line
            // checks both outcomes.
            EXPECT_EQ(v, expected.value_or(42)) << "a refused text leaves the value alone";
        }
    }
    // The locale of the program is the one a user types in; its refusal is the runtime's conversion error.
    const TFormatSettings saved = FormatSettings();
    // The guard holds a reference to saved, so saved has to be declared first in order to be
    // destroyed last.
    ScopeGuard restore([&] { FormatSettings() = saved; });
    FormatSettings() = *german;
    EXPECT_EQ(TypedStrToFloat("1.000,5"), 1000.5);
    try {
        // In German the point would have to group three digits and only one follows, so the text
        // is refused and not read as 10005.
        TypedStrToFloat("1000.5");
        ADD_FAILURE() << "read as a number";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1000.5' is not a valid floating point value");
    }
    // A blank thousands separator groups between digits; blanks around the number are no grouping.
    TFormatSettings blank = neutral;
    blank.DecimalSeparator = ',';
    blank.ThousandSeparator = ' ';
    double v = 0;
    // The outer blanks are dropped before grouping is looked at; the inner one is followed by
    // exactly three digits. In the next text four digits follow it, so that one is refused.
    EXPECT_TRUE(TypedTextToFloat("  12 345,5 ", v, blank));
    EXPECT_EQ(v, 12345.5);
    EXPECT_FALSE(TypedTextToFloat("1 2345,5", v, blank));
}

// A typed whole number (a count, a width) groups by threes like any typed number and is decimal only.
TEST(TypedTextToInt, ThousandsSeparatorCountsOnlyWhereItGroupsThreeDigits) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    const std::optional<int> no;
    struct Case {
        const char* Typed;
        // A decimal separator has no place in a whole number, so 1,0 is refused in both columns:
        // in C as a bad group, in German as a fraction. 2,147,483,648 is grouped correctly for C
        // but is one more than a 32-bit int can hold.
        std::optional<int> C, German;
    } cases[] = {
        {"1,0", no, no},
        {"1.0", no, no},
        {"1,000", 1000, no},
        {"1.000", no, 1000},
        {" -12,345 ", -12345, no},
        {"+7", 7, 7},
        {"1,00", no, no},
        {"10,00", no, no},
        {"2.5", no, no},
        {"2,5", no, no},
        {"$1F", no, no},
        {"0x1F", no, no},
        {"", no, no},
        {"-", no, no},
        {"2,147,483,648", no, no},
        {"1e3", no, no},
    };
    for (const Case& c : cases) {
        for (const auto& [fs, expected] : {std::pair{&neutral, c.C}, std::pair{&*german, c.German}}) {
            SCOPED_TRACE(std::string("'") + c.Typed + "' with thousands '" + fs->ThousandSeparator + "'");
            int v = 42;
            EXPECT_EQ(TypedTextToInt(c.Typed, v, *fs), expected.has_value());
            EXPECT_EQ(v, expected.value_or(42)) << "a refused text leaves the value alone";
        }
    }
    const TFormatSettings saved = FormatSettings();
    ScopeGuard restore([&] { FormatSettings() = saved; });
    FormatSettings() = neutral;
    // Like TypedStrToFloat, this reads with the program-wide settings and raises where
    // TypedTextToInt returns false.
    EXPECT_EQ(TypedStrToInt("1,000"), 1000);
    try {
        TypedStrToInt("1,0");
        ADD_FAILURE() << "read as a number";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,0' is not a valid integer value");
    }
}

// The program's own files hold numbers in the separator of whichever locale wrote them.
TEST(StrToFloat, EitherSeparatorReadsWhatAnyLocaleWrote) {
    // Point and comma are both taken as the decimal separator and neither as a thousands
    // separator, so a text with two of them is refused in either order. Unlike with TryStrToFloat,
    // at least one digit is needed in the mantissa: a lone separator or E5 is no number.
    struct Good {
        const char* in;
        double out;
    } good[] = {
        {"1234,5", 1234.5},   {"1234.5", 1234.5},   {"-0,25", -0.25},
        {" 2,5E-7 ", 2.5e-7}, {"1,5E20", 1.5e20},   {",5", 0.5},
        {"4096", 4096},       {"-1E-300", -1e-300}, {"5,", 5},
    };
    const char* bad[] = {"1,000.5", "1.000,5", "1,2,3", "1..2", "abc", "1,5x", "",  "1e400",
                         ".",       ",",       "-,",    ",E5",  " . ", "+.",   "-", "E5"};
    // Both settings have to give the same results, since a file may have been written under the
    // other one.
    for (const TFormatSettings& fs : {PointLocale(), CommaLocale()}) {
        for (const auto& c : good) {
            double v = -99;
            EXPECT_TRUE(TextToFloatEitherSeparator(c.in, v, fs)) << c.in << " " << fs.DecimalSeparator;
            EXPECT_EQ(v, c.out) << c.in << " " << fs.DecimalSeparator;
        }
        for (const char* in : bad) {
            double v = 42;
            EXPECT_FALSE(TextToFloatEitherSeparator(in, v, fs)) << '"' << in << '"' << fs.DecimalSeparator;
            EXPECT_EQ(v, 42) << in;
        }
    }
    // A locale of yet another separator still reads what it wrote itself.
    TFormatSettings other;
    // The text written here is 2'75, which is readable only if the separator of the settings is
    // accepted besides point and comma.
    other.DecimalSeparator = '\'';
    double v = 0;
    EXPECT_TRUE(TextToFloatEitherSeparator(FloatToStr(2.75, other), v, other));
    EXPECT_EQ(v, 2.75);
}

TEST(StrToFloat, RaisesOrDefaults) {
    try {
        StrToFloat("abc");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
    TScopedFormatSettings scope(CommaLocale());
    EXPECT_EQ(StrToFloat(" 2,5"), 2.5);
    // Under the comma the point is no separator, so the default comes back and not 25.
    EXPECT_EQ(StrToFloatDef("2.5", -1), -1);
}

TEST(Val, ReportsWhereReadingStopped) {
    struct Case {
        const char* in;
        double value;
        // The position, counted from 1, of the character that stopped the reading, or 0 if the
        // whole text was read. In 1,5 the comma is the second character, so the code is 2; 1e ends
        // too early, and the code 3 points just past its end. Leading blanks are skipped, but a
        // trailing one stops the reading.
        int code;
    } cases[] = {
        {"1.5", 1.5, 0}, {"  7", 7, 0},  {"-2e2", -200, 0}, {"1,5", 0, 2},
        {"", 0, 1},      {"1.5 ", 0, 4}, {"x", 0, 1},       {"1e", 0, 3},
    };
    for (const auto& c : cases) {
        // Neither start value is an expected result, so the checks show that Val sets both
        // outputs. On failure the value becomes 0, where TryStrToFloat would leave it unchanged.
        double v = -1;
        int code = -1;
        Val(c.in, v, code);
        EXPECT_EQ(code, c.code) << c.in;
        EXPECT_EQ(v, c.value) << c.in;
    }
    TScopedFormatSettings scope(CommaLocale());
    double v;
    int code;
    // Val expects a decimal point whatever the program-wide settings say.
    Val("0.25", v, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(v, 0.25);
}

TEST(NumberText, RandomInputNeverCrashes) {
    std::mt19937 rng(12345);
    // Built mostly from characters with a meaning in masks, format strings and numbers, so that
    // random texts often get past the first character of a parser.
    const std::string alphabet = "0#.,;'\"Ee+-%*:dusxfgnmp 123456789$-xX\t";
    // Both bounds are inclusive, hence the size less one. Length 0 is drawn too, which covers the
    // empty text.
    std::uniform_int_distribution<size_t> len(0, 12), pick(0, alphabet.size() - 1);
    std::uniform_real_distribution<double> val(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        for (size_t n = len(rng); n > 0; --n)
            s += alphabet[pick(rng)];
        double v = val(rng);
        (void)FormatFloat(s, v);
        double out;
        (void)TryStrToFloat(s, out);
        int code;
        Val(s, out, code);
        // Format may refuse a text by raising EConvertError. The three calls above stand outside
        // the try block, so an exception from them fails the test.
        try {
            (void)Format(s, {3, v, "txt"});
        } catch (const EConvertError&) {
        }
    }
}
