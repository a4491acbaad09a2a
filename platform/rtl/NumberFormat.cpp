/*
 * Turns floating-point values into text and text back into numbers, and builds strings from Format
 * patterns. On the way out most values pass through ToDecimal, which yields a sign, a digit string
 * and an exponent already rounded; the writers then lay those digits out, while FloatToText takes
 * shorter routes for common values. On the way in the float readers share ParseFloat and differ in
 * the separators, trailing blanks and digitless text they accept; the readers of typed text first
 * remove digit grouping. Nothing is kept between calls: overloads without a settings argument read
 * FormatSettings() when called, so its threading rule applies to them too.
 */
#include "platform/rtl/NumberFormat.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace plat {

namespace {

// A double never carries more than 15 reliable decimal digits; asking for more shows binary noise.
constexpr int kMaxPrecision = 15;
// Tells RoundDecimal that there is no limit on decimals. It is recognised by equality, so it is a
// marker and not a digit count.
constexpr int kNoDecimals = 9999;
// Widths and precisions beyond this are mistakes, not layouts; refusing them keeps memory bounded.
constexpr int kMaxFieldWidth = 65535;

// A finite value as 0.d1d2d3… x 10^Exponent.
struct TDecimal {
    // Stays set for minus zero and for negative values that round to zero, so a writer has to look
    // at IsZero before it puts a minus.
    bool Negative = false;
    // Position of the decimal point relative to the start of Digits: 123.45 is "12345" with 3, and
    // 0.05 is "5" with -1. It means nothing once Digits is empty.
    int Exponent = 0;
    std::string Digits; // no trailing zeros; empty for zero
    // Holds because trailing zeros are stripped after each change to Digits; a leftover "0" would
    // count as a non-zero value.
    bool IsZero() const { return Digits.empty(); }
};

// A text made of zeros alone becomes empty, which is how TDecimal represents zero.
void StripTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// Rounds half away from zero to `precision` significant digits and, unless kNoDecimals, to `decimals`
// digits after the decimal point.
void RoundDecimal(TDecimal& d, int precision, int decimals) {
    if (d.IsZero())
        return;
    // The number of leading digits that survive. Exponent counts the digits before the point, so
    // 123.456 (Exponent 3) with 2 decimals keeps 5, unless `precision` is smaller.
    long keep = precision;
    if (decimals != kNoDecimals)
        keep = std::min<long>(keep, static_cast<long>(d.Exponent) + decimals);
    // The first digit stands at least two places below the last one kept, so it cannot round up:
    // 0.004 to one decimal has Exponent -2 and keep -1, and becomes zero.
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    // keep may be 0 here, when the first digit itself decides: 0.06 to one decimal keeps nothing,
    // rounds up, and the carry below makes it 0.1.
    if (keep < static_cast<long>(d.Digits.size())) {
        bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
        d.Digits.resize(static_cast<size_t>(keep));
        if (up) {
            // The carry runs left through the nines, turning each into '0', until it meets a digit
            // that can take one more.
            long i = keep - 1;
            while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9')
                d.Digits[static_cast<size_t>(i--)] = '0';
            // Each kept digit was a 9, or none was kept, so the number gains a place: 9.99 to two
            // digits goes from "99" to "100" with Exponent 2, which is 10.
            if (i < 0) {
                d.Digits.insert(d.Digits.begin(), '1');
                ++d.Exponent;
            } else {
                ++d.Digits[static_cast<size_t>(i)];
            }
        }
    }
    // The carry and the cut can both leave zeros at the end, and IsZero and the writers count on
    // there being none.
    StripTrailingZeros(d.Digits);
}

// Splits a finite value into sign, digits and exponent, then rounds in decimal and not in binary.
// So 1.005 to two decimals gives 1.01, although the double nearest to 1.005 lies slightly below
// it. NaN and infinity must be handled by the caller: their text has no 'e' to split at.
TDecimal ToDecimal(double v, int precision, int decimals) {
    TDecimal d;
    d.Negative = std::signbit(v);
    double a = std::fabs(v);
    if (a == 0)
        return d;
    char buf[64];
    // The shortest text that reads back as the value is much cheaper to make than its 15-digit
    // rounding, and is that rounding whenever it has at most 15 digits: a normal double lies closer to
    // it than half a unit in the 15th digit. Subnormal values are too coarse for that.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific); // "d.ddde+XX"
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    // With a point in the text, 'e' stands one past the number of digits: in "1.25e+00" it is at 4
    // for three digits. Without one, as in "5e-01", there is a single digit.
    if (a < std::numeric_limits<double>::min() || (e > 1 ? e - 1 : 1) > static_cast<size_t>(kMaxPrecision)) {
        res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, kMaxPrecision - 1);
        text = std::string_view(buf, static_cast<size_t>(res.ptr - buf)); // "d.dddddddddddddde+XX"
        e = text.find('e');
    }
    // The first character is the digit before the point; the rest starts at index 2, behind the
    // point.
    d.Digits += text[0];
    if (e > 1)
        d.Digits.append(text.substr(2, e - 2));
    int exp10 = 0;
    // from_chars takes a '-' but no '+', so a plus is stepped over and a minus is left for it to
    // read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    // The text has one digit before the point and TDecimal has none, hence one more: "1.2345e+02"
    // becomes 0.12345 x 10^3.
    d.Exponent = exp10 + 1;
    StripTrailingZeros(d.Digits);
    // Whatever the caller asks for, 1 to 15 digits are used here; FloatToStrF may pass up to 18
    // and pads the rest with zeros.
    RoundDecimal(d, std::clamp(precision, 1, kMaxPrecision), decimals);
    return d;
}

// Writes the size of an exponent without its sign, which the caller has to put first; 7 with at
// least 3 digits gives "007". The value is widened before it is negated, so even the smallest int
// cannot overflow.
std::string ExponentDigits(int exp, int minDigits) {
    std::string s = IntToStr(exp < 0 ? -static_cast<int64_t>(exp) : exp);
    if (static_cast<int>(s.size()) < minDigits)
        s.insert(0, static_cast<size_t>(minDigits - static_cast<int>(s.size())), '0');
    return s;
}

// Writes the shortest form with up to `precision` digits, in fixed notation where that stays
// readable and with an exponent otherwise. Trailing zeros never reach it, since ToDecimal has
// stripped them.
std::string FormatGeneral(double v, int precision, int expDigits, const TFormatSettings& fs) {
    TDecimal d = ToDecimal(v, precision, kNoDecimals);
    // Returning before the sign is written makes minus zero a plain "0".
    if (d.IsZero())
        return "0";
    std::string out = d.Negative ? "-" : "";
    const int n = static_cast<int>(d.Digits.size());
    // Fixed notation covers 0.00001 (Exponent -4) up to `precision` whole digits. With 15 digits,
    // 1E-6 and 1E15 fall outside and get an exponent.
    if (d.Exponent <= precision && d.Exponent >= -4) {
        if (d.Exponent <= 0) {
            out += '0';
            out += fs.DecimalSeparator;
            // The negative exponent is the number of zeros between the point and the first digit:
            // 0.05 has Exponent -1 and one such zero.
            out.append(static_cast<size_t>(-d.Exponent), '0');
            out += d.Digits;
        } else if (d.Exponent >= n) {
            // A whole number whose stripped zeros must come back: 1200 is "12" with Exponent 4, so
            // two zeros are added.
            out += d.Digits;
            out.append(static_cast<size_t>(d.Exponent - n), '0');
        } else {
            // The point falls inside the digits: 12.5 is "125" with Exponent 2, cut after "12".
            out.append(d.Digits, 0, static_cast<size_t>(d.Exponent));
            out += fs.DecimalSeparator;
            out.append(d.Digits, static_cast<size_t>(d.Exponent));
        }
        return out;
    }
    out += d.Digits[0];
    if (n > 1) {
        out += fs.DecimalSeparator;
        out.append(d.Digits, 1);
    }
    // One digit moves in front of the point, so the power is one less than Exponent. A positive
    // power gets no '+' here, unlike in FormatExponent.
    int exp = d.Exponent - 1;
    out += 'E';
    if (exp < 0)
        out += '-';
    out += ExponentDigits(exp, expDigits);
    return out;
}

// Shows exactly `precision` digits, zeros included: 1234.5 with 6 digits and a three-digit
// exponent gives "1.23450E+003". `precision` must be at least 1, because the first digit is read
// without a check; FloatToStrF clamps it.
std::string FormatExponent(double v, int precision, int expDigits, const TFormatSettings& fs) {
    TDecimal d = ToDecimal(v, precision, kNoDecimals);
    std::string digits = d.Digits;
    digits.resize(static_cast<size_t>(precision), '0');
    // Zero has no digits and no usable Exponent, so its power is set to 0 and its digits all come
    // from the padding above.
    int exp = d.IsZero() ? 0 : d.Exponent - 1;
    std::string out = d.Negative && !d.IsZero() ? "-" : "";
    out += digits[0];
    if (precision > 1) {
        out += fs.DecimalSeparator;
        out.append(digits, 1);
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    out += ExponentDigits(exp, expDigits);
    return out;
}

// The whole-number digits of a rounded decimal ("" for values below 1).
std::string IntegerDigits(const TDecimal& d) {
    if (d.IsZero() || d.Exponent <= 0)
        return {};
    // The digits may end before the decimal point does, because trailing zeros are stripped: 1200
    // is held as "12" and gets its two zeros back here.
    std::string s = d.Digits.substr(0, std::min(d.Digits.size(), static_cast<size_t>(d.Exponent)));
    s.append(static_cast<size_t>(d.Exponent) - s.size(), '0');
    return s;
}

// The digits after the decimal point, without trailing zeros.
std::string FractionDigits(const TDecimal& d) {
    if (d.IsZero())
        return {};
    // Exponent digits belong to the whole part and what follows is the fraction. A value such as
    // 1200 has nothing left after them.
    if (d.Exponent >= 0)
        return static_cast<size_t>(d.Exponent) < d.Digits.size()
                   ? d.Digits.substr(static_cast<size_t>(d.Exponent))
                   : std::string();
    // Values below 0.1 need the zeros after the point restored: 0.05 is "5" with Exponent -1 and
    // gives "05".
    return std::string(static_cast<size_t>(-d.Exponent), '0') + d.Digits;
}

// Expects bare digits without a sign. A separator follows a digit when the number of digits still
// to come is a multiple of three but not zero: in "1234567" that is after the 1 and after the 4.
std::string GroupThousands(const std::string& digits, char separator) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        size_t rest = digits.size() - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            out += separator;
    }
    return out;
}

// `body` comes without a sign, since the pattern places the minus or the brackets. With
// NegCurrFormat 8, body "12.50" and currency "EUR" the result is "-12.50 EUR".
std::string ApplyCurrency(const std::string& body, bool negative, const TFormatSettings& fs) {
    // The position in each table is the code documented at CurrencyFormat and NegCurrFormat, so
    // the order must not change.
    static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const kNegative[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                            "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    // The clamps keep a code outside the tables from reading past their ends; it takes the nearest
    // valid layout.
    const char* pattern = negative ? kNegative[std::clamp(fs.NegCurrFormat, 0, 15)]
                                   : kPositive[std::clamp(fs.CurrencyFormat, 0, 3)];
    std::string out;
    // Only the pattern is scanned, never the inserted text, so a '1' or '$' within the body or the
    // currency string is not replaced again.
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += fs.CurrencyString;
        else if (*p == '1')
            out += body;
        else
            out += *p;
    }
    return out;
}

} // namespace

// --- Floats to text -------------------------------------------------------------------------------------

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
    // NaN and infinity must be gone before ToDecimal, which expects a finite value.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // Up to 18 digits may be asked for; digits beyond the 15 a double holds come out as zeros.
    precision = std::clamp(precision, 1, 18);
    // `digits` has two meanings: for the general and exponent formats it is the least number of
    // exponent digits (0 to 4), for the others the number of decimals (0 to 18).
    switch (format) {
    case ffGeneral:
        // The cap at 15 also moves the switch to exponent notation, which FormatGeneral makes at
        // `precision` whole digits.
        return FormatGeneral(value, std::min(precision, kMaxPrecision), std::clamp(digits, 0, 4), fs);
    case ffExponent:
        return FormatExponent(value, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        TDecimal d = ToDecimal(value, precision, digits);
        // More whole digits than `precision` cannot be shown honestly, so the value gets an
        // exponent: 1234567 with precision 5 becomes "1.2346E+006". The test uses the rounded
        // value, so 99999.6 with precision 5 counts as having six digits and takes this route as
        // well.
        if (d.Exponent > precision && !d.IsZero())
            return FormatExponent(value, precision, 3, fs);
        std::string integer = IntegerDigits(d);
        // Values below 1 have no whole digits, but these formats show a 0 before the point.
        if (integer.empty())
            integer = "0";
        std::string body = format == ffFixed ? integer : GroupThousands(integer, fs.ThousandSeparator);
        if (digits > 0) {
            std::string fraction = FractionDigits(d);
            // Rounding has left at most `digits` decimals, so this pads with zeros and cuts
            // nothing.
            fraction.resize(static_cast<size_t>(digits), '0');
            body += fs.DecimalSeparator;
            body += fraction;
        }
        // Judged after rounding, so -0.001 with two decimals shows "0.00" and not "-0.00".
        bool negative = d.Negative && !d.IsZero();
        if (format == ffCurrency)
            return ApplyCurrency(body, negative, fs);
        return negative ? "-" + body : body;
    }
    }
    // Reached when `format` holds none of the values listed above.
    return {};
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

namespace {

// The 15 significant digits of a normal value from 1E-5 up to below 1E15, written in fixed notation
// without the decimal expansion of ToDecimal: the value times a power of ten is a whole number of at
// most 117 bits, rounded to 15 digits half to even as the runtime rounds them. Null when the value
// rounds to 1E15 (which is written with an exponent).
char* FixedFloatText(double value, char* out, char separator) {
    int binaryExponent;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent); // [0.5, 1) * 2^exponent
    // frexp and ldexp lose nothing here: a normal double has 53 significant bits, so the mantissa
    // is an exact whole number.
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - binaryExponent; // value = mantissa / 2^shift, shift from 4 to 70 here
    static constexpr uint64_t kPowers[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000,
                                           10000000000000000000u};
    constexpr uint64_t kLow = 100000000000000, kHigh = 1000000000000000; // 1E14, 1E15
    // The position of the first digit: a guess from the binary exponent (log10(2) = 0.30103), corrected
    // by the digits it gives.
    int decimalExponent = (binaryExponent - 1) * 30103 / 100000;
    unsigned __int128 scaled;
    uint64_t digits;
    // Looks for the power of ten that makes the value a 15-digit whole number. For 0.05 the guess
    // is -1, which gives about 5E13, too small; with -2 the power is 16 and the result 5E14 fits.
    for (;;) {
        const int power = 14 - decimalExponent; // 0 to 19 in this range
        // Leaves the value to the caller's general route and keeps the index within the 20 entries
        // of the table.
        if (power < 0 || power > 19)
            return nullptr;
        // A 53-bit mantissa times a power that fits 64 bits needs at most 117 bits, so the product
        // is exact.
        scaled = static_cast<unsigned __int128>(mantissa) * kPowers[power];
        const unsigned __int128 whole = scaled >> shift;
        if (whole >= kHigh) {
            ++decimalExponent;
        } else if (whole < kLow) {
            --decimalExponent;
        } else {
            digits = static_cast<uint64_t>(whole);
            break;
        }
    }
    // The bits shifted out of `whole` are the exact remainder, compared below with half a unit of
    // the last digit; no floating-point rounding enters the decision.
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    // An exact half goes to the even digit: 100000000000000.5 stays at ...000, while
    // 100000000000001.5 goes to ...002. RoundDecimal differs, rounding halves away from zero.
    if (rest > half || (rest == half && (digits & 1)))
        ++digits;
    // Rounding up gave a sixteenth digit, so the number moves one place up: 9.999999999999999
    // becomes 999999999999999 and a remainder, then 1E15, and is written as "10".
    if (digits == kHigh) {
        digits = kLow;
        ++decimalExponent;
    }
    if (decimalExponent > 14)
        return nullptr;
    // Ends because `digits` is at least 1E14 and so never zero.
    while (digits % 10 == 0)
        digits /= 10;
    // At most 15 digits are left, so 16 characters are enough.
    char text[16];
    const int count = static_cast<int>(std::to_chars(text, text + sizeof text, digits).ptr - text);
    const int exponent = decimalExponent + 1; // digits before the separator
    if (value < 0)
        *out++ = '-';
    if (exponent <= 0) {
        *out++ = '0';
        *out++ = separator;
        // `exponent` is zero or negative here, and its size is the number of zeros before the
        // first digit: 0.05 has -1 and gives "0.05".
        out = std::fill_n(out, -exponent, '0');
        return std::copy_n(text, count, out);
    }
    // No digits are left for a fraction, so no separator is written and the stripped zeros of the
    // whole part are put back.
    if (exponent >= count) {
        out = std::copy_n(text, count, out);
        return std::fill_n(out, exponent - count, '0');
    }
    // The separator goes after the first `exponent` digits: 2.5 has the text "25" and exponent 1.
    out = std::copy_n(text, exponent, out);
    *out++ = separator;
    return std::copy_n(text + exponent, count - exponent, out);
}

} // namespace

// Writes up to 15 significant digits and returns the end of the text. No terminating zero is
// added, and `buffer` must have room for kFloatTextSize characters.
char* FloatToText(double value, char* buffer, const TFormatSettings& fs) {
    // NaN and infinity fail both range tests below and are spelled by FloatToStrF. Minus zero
    // counts as a whole number and comes out as "0".
    const double magnitude = std::fabs(value);
    // Whole numbers below 1E15 come out as their digits alone: no rounding, separator or exponent. They
    // are most of what files of counts and pixel positions hold, so they skip the decimal expansion.
    if (magnitude < 1e15 && value == std::trunc(value))
        return std::to_chars(buffer, buffer + kFloatTextSize, static_cast<int64_t>(value)).ptr;
    // The range in which FormatGeneral with 15 digits also uses fixed notation (1E-5 has Exponent
    // -4), so both routes pick the same notation. Below it the power of ten could leave the table.
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        if (char* end = FixedFloatText(value, buffer, fs.DecimalSeparator))
            return end;
    }
    const std::string text = FloatToStrF(value, ffGeneral, kMaxPrecision, 0, fs);
    return std::copy(text.begin(), text.end(), buffer);
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
    char buffer[kFloatTextSize];
    return std::string(buffer, FloatToText(value, buffer, fs));
}

std::string FloatToStr(double value) {
    return FloatToStr(value, FormatSettings());
}

// --- FormatFloat ----------------------------------------------------------------------------------------

namespace {

// What one mask section asks for.
struct TMaskSection {
    // A view into the caller's mask, which must outlive the section.
    std::string_view Text;
    // Counts '0' and '#' alike; WriteSection uses it to decide which placeholder gets which digit.
    int IntPlaceholders = 0;
    // Once a '0' has appeared, later '#' count too: "#,##0" asks for one digit and "0##" for
    // three.
    int MinIntDigits = 0; // placeholders from the first '0' up to the decimal point
    int FracPlaceholders = 0;
    int MinFracDigits = 0; // up to the last '0' after the decimal point
    // Set by a comma anywhere before the exponent; its position does not matter.
    bool Thousands = false;
    bool Scientific = false;
};

// Skips a quoted literal starting at s[i]; answers the position after it (the end when unterminated).
size_t SkipQuoted(std::string_view s, size_t i) {
    // The literal ends at the same kind of quote that opened it, so "it's" in double quotes is one
    // literal.
    size_t close = s.find(s[i], i + 1);
    return close == std::string_view::npos ? s.size() : close + 1;
}

// An 'E' without a sign behind it is ordinary text; "E0" in a mask is no exponent.
bool IsExponentAt(std::string_view s, size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Splits a mask at semicolons outside quotes. Empty sections keep their place, as in "0;;'none'",
// so the index still tells which kind of value a section is for. There is at least one section,
// even for an empty mask.
std::vector<std::string_view> SplitSections(std::string_view mask) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < mask.size();) {
        if (mask[i] == '\'' || mask[i] == '"') {
            i = SkipQuoted(mask, i);
        } else if (mask[i] == ';') {
            sections.push_back(mask.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.push_back(mask.substr(start));
    return sections;
}

// Counts what a section asks for before any digit is written. It must recognise quotes and
// exponents as WriteSection does, or the digits would go to the wrong placeholders. "#,##0.0#"
// gives 4 whole placeholders with at least 1 digit, and 2 decimals with at least 1.
TMaskSection ScanSection(std::string_view text) {
    TMaskSection sec;
    sec.Text = text;
    bool seenPoint = false;
    int firstIntZero = -1;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            i = SkipQuoted(text, i);
            continue;
        }
        if (IsExponentAt(text, i)) {
            sec.Scientific = true;
            break; // the exponent's own digits and what follows are handled when writing
        }
        if (c == '0' || c == '#') {
            if (!seenPoint) {
                // Remembers how many placeholders stand before the first '0'; those may stay
                // empty.
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = sec.IntPlaceholders;
                ++sec.IntPlaceholders;
            } else {
                ++sec.FracPlaceholders;
                // Moves on with each '0', so a '#' before the last '0' still shows a digit: "0.#0"
                // shows two decimals at least.
                if (c == '0')
                    sec.MinFracDigits = sec.FracPlaceholders;
            }
        } else if (c == '.') {
            seenPoint = true;
        } else if (c == ',') {
            sec.Thousands = true;
        }
        ++i;
    }
    sec.MinIntDigits = firstIntZero < 0 ? 0 : sec.IntPlaceholders - firstIntZero;
    return sec;
}

// Rounds the value to what the section asks for, then walks the section's text and puts the digits
// in place of the placeholders. Whether the value is negative matters only through `withMinus`.
std::string WriteSection(const TMaskSection& sec, double value, bool withMinus, const TFormatSettings& fs) {
    std::string integer, fraction;
    int exponent = 0;
    bool zero;
    if (sec.Scientific) {
        // Each placeholder on either side of the point stands for one significant digit.
        int significant = std::clamp(sec.IntPlaceholders + sec.FracPlaceholders, 1, kMaxPrecision);
        TDecimal d = ToDecimal(value, significant, kNoDecimals);
        zero = d.IsZero();
        if (!zero) {
            std::string digits = d.Digits;
            // Zeros stripped by ToDecimal come back so that the split below has enough digits,
            // also for a mask with more than 15 whole placeholders.
            digits.resize(static_cast<size_t>(std::max(significant, sec.IntPlaceholders)), '0');
            integer = digits.substr(0, static_cast<size_t>(sec.IntPlaceholders));
            fraction = digits.substr(static_cast<size_t>(sec.IntPlaceholders));
            StripTrailingZeros(fraction);
            // The whole placeholders take digits from 0.d1d2…, so the power falls by their number:
            // 12345 with "0.00E+00" has digits "123" and Exponent 5, and gives "1.23E+04".
            exponent = d.Exponent - sec.IntPlaceholders;
        }
    } else {
        TDecimal d = ToDecimal(value, kMaxPrecision, sec.FracPlaceholders);
        zero = d.IsZero();
        integer = IntegerDigits(d);
        fraction = FractionDigits(d);
    }
    // Leading zeros for the '0' placeholders: 5 with "000" becomes "005". Zero with "#" keeps an
    // empty whole part and shows no digit.
    if (static_cast<int>(integer.size()) < sec.MinIntDigits)
        integer.insert(0, static_cast<size_t>(sec.MinIntDigits - static_cast<int>(integer.size())), '0');
    // Trailing zeros are gone by now; those that a '0' placeholder demands are added again.
    if (static_cast<int>(fraction.size()) < sec.MinFracDigits)
        fraction.resize(static_cast<size_t>(sec.MinFracDigits), '0');

    // The minus waits until the first digit or the separator, so literal text in front of the
    // number stays in front: -5 with "'x'0" gives "x-5". A value that rounds to zero gets none.
    bool signPending = withMinus && !zero;
    std::string out;
    auto putSign = [&] {
        if (signPending) {
            out += '-';
            signPending = false;
        }
    };
    // Digits of the whole part: extra leading digits all go to the first placeholder.
    const int n = sec.IntPlaceholders;
    const int len = static_cast<int>(integer.size());
    int nextDigit = 0;
    auto putIntegerDigits = [&](int count) {
        for (int k = 0; k < count && nextDigit < len; ++k, ++nextDigit) {
            putSign();
            out += integer[static_cast<size_t>(nextDigit)];
            // The digits still to come in the whole part, grouped by the same rule as in
            // GroupThousands.
            int rest = len - 1 - nextDigit;
            if (sec.Thousands && !sec.Scientific && rest > 0 && rest % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    int intIndex = 0, fracIndex = 0;
    bool seenPoint = false;
    const std::string_view t = sec.Text;
    for (size_t i = 0; i < t.size();) {
        char c = t[i];
        if (c == '\'' || c == '"') {
            size_t close = t.find(c, i + 1);
            if (close == std::string_view::npos) { // unterminated: literal up to the end
                out.append(t.substr(i + 1));
                break;
            }
            out.append(t.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (IsExponentAt(t, i)) {
            putIntegerDigits(len); // no decimal point in the mask: the whole part still shows
            out += c;
            char signMode = t[i + 1];
            // A negative power gets its '-' in either mode; "E+" and "E-" differ in whether a
            // positive one shows a plus.
            if (exponent < 0)
                out += '-';
            else if (signMode == '+')
                out += '+';
            i += 2;
            int minDigits = 0;
            while (i < t.size() && (t[i] == '0' || t[i] == '#')) {
                // At most four digits are asked for, however long the row of zeros in the mask.
                if (t[i] == '0' && minDigits < 4)
                    ++minDigits;
                ++i;
            }
            out += ExponentDigits(exponent, minDigits);
            out.append(t.substr(i)); // the rest is literal text
            return out;
        }
        if ((c == '0' || c == '#') && !seenPoint) {
            int count;
            // With more digits than placeholders the first one takes the surplus: 12345 with "00"
            // writes four digits, then one. With fewer, the leading placeholders write nothing:
            // for 12 with "###0" the last two write one digit each. Literals between placeholders
            // therefore stay in place, so 1234 with "00-00" gives "12-34".
            if (intIndex == 0)
                count = len > n ? len - n + 1 : (n - len <= 0 ? 1 : 0);
            else
                count = intIndex >= n - len ? 1 : 0;
            putIntegerDigits(count);
            ++intIndex;
        } else if (c == '0' || c == '#') {
            // The fraction is shorter than the placeholders when it ends in zeros; the remaining
            // '#' then write nothing.
            if (fracIndex < static_cast<int>(fraction.size()))
                out += fraction[static_cast<size_t>(fracIndex)];
            ++fracIndex;
        } else if (c == '.') {
            // A second point in the section is dropped.
            if (!seenPoint) {
                seenPoint = true;
                putIntegerDigits(len); // a mask without whole-part placeholders still shows the whole part
                // Without decimals to show the separator is left out too, so 5 with "0.##" is "5".
                // The sign is put here for values below 1 without a whole digit: -0.5 with "#.0"
                // gives "-.5".
                if (!fraction.empty()) {
                    putSign();
                    out += fs.DecimalSeparator;
                }
            }
        } else if (c != ',') {
            // Commas were noted by ScanSection and do not appear in the output themselves.
            out += c;
        }
        ++i;
    }
    return out;
}

} // namespace

// Picks one of up to three mask sections (positive, negative, zero) and lets WriteSection fill it.
// "0.00;(0.00);-" shows 2.5 as "2.50", -2.5 as "(2.50)" and 0 as "-".
std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs) {
    if (mask.empty() || !std::isfinite(value))
        return FloatToStr(value, fs);
    std::vector<std::string_view> sections = SplitSections(mask);
    // An empty section counts as missing and falls back to the first; sections after the third are
    // ignored.
    auto present = [&](size_t k) { return k < sections.size() && k < 3 && !sections[k].empty(); };
    // Rounding to significant digits keeps every value but zero from becoming zero.
    const bool isZero = value == 0;
    // The choice uses the value before it is rounded to the mask: -0.001 takes the negative
    // section of "0;(0)" and shows "(0)".
    size_t chosen = 0;
    if (isZero && present(2))
        chosen = 2;
    else if (!isZero && std::signbit(value) && present(1))
        chosen = 1;
    // The first section may be empty as well, as in ";(0)"; positive values then have the general
    // format.
    if (sections[chosen].empty())
        return FloatToStr(value, fs);
    // An explicit negative section writes its own sign (or brackets); the positive one gets a '-'.
    bool withMinus = chosen == 0 && std::signbit(value);
    return WriteSection(ScanSection(sections[chosen]), value, withMinus, fs);
}

std::string FormatFloat(std::string_view mask, double value) {
    return FormatFloat(mask, value, FormatSettings());
}

// --- Format ---------------------------------------------------------------------------------------------

namespace {

// The first `count` characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view s, size_t count) {
    // Counts the bytes that start a character and cuts in front of the one that would be too many,
    // so no character is split. A shorter text comes back whole.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsUtf8Continuation(s[i])) {
            if (chars == count)
                return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

// Zeros go between the sign and the digits: "-7" with 3 becomes "-007". The sign is not counted,
// and a precision of -1 (none given) adds nothing.
std::string PadDigits(std::string digits, int minDigits) {
    bool negative = !digits.empty() && digits[0] == '-';
    size_t have = digits.size() - (negative ? 1 : 0);
    if (minDigits > 0 && have < static_cast<size_t>(minDigits))
        digits.insert(negative ? 1 : 0, static_cast<size_t>(minDigits) - have, '0');
    return digits;
}

[[noreturn]] void RaiseFormatError(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// Reads each specifier as %[index:][-][width][.precision]type, formats the argument, pads it and
// appends it. A malformed specifier, a missing argument or one of the wrong kind raises
// EConvertError; nothing is skipped silently.
std::string FormatImpl(std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
    auto fail = [&] { RaiseFormatError(fmt); };
    std::string out;
    size_t argIndex = 0;
    // Checks the index at the moment of use, which also covers an explicit index beyond the
    // arguments.
    auto nextArg = [&]() -> const TVarRec& {
        if (argIndex >= count)
            RaiseFormatError(fmt);
        return args[argIndex++];
    };
    size_t i = 0;
    // Reads digits or '*' (taken from the next integer argument); false when neither stands there.
    auto readNumber = [&](int& value) -> bool {
        if (i < fmt.size() && fmt[i] == '*') {
            ++i;
            const TVarRec& a = nextArg();
            if (a.Kind() != TVarRec::TKind::Integer)
                fail();
            int64_t v = a.AsInteger();
            // Checked before the value is narrowed to int, so a large one cannot wrap into the
            // permitted range.
            if (v > kMaxFieldWidth || v < -kMaxFieldWidth)
                fail();
            value = static_cast<int>(v);
            return true;
        }
        if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9')
            return false;
        int64_t v = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            v = v * 10 + (fmt[i++] - '0');
            // Tested after each digit, so even an endless row of digits cannot overflow `v`.
            if (v > kMaxFieldWidth)
                fail();
        }
        value = static_cast<int>(v);
        return true;
    };

    while (i < fmt.size()) {
        char c = fmt[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= fmt.size())
            fail();
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int number = 0, width = 0, precision = -1;
        bool left = false;
        // The first number may be an argument index or a width; the ':' behind it decides. In
        // "%1:5d" the 1 is the index and the 5 the width.
        bool haveNumber = readNumber(number);
        if (haveNumber && i < fmt.size() && fmt[i] == ':') {
            ++i;
            if (number < 0)
                fail();
            // Counting goes on from here: in "%1:s %s" the second specifier takes argument 2.
            argIndex = static_cast<size_t>(number);
            haveNumber = false;
        }
        if (haveNumber) {
            width = number;
        } else {
            if (i < fmt.size() && fmt[i] == '-') {
                left = true;
                ++i;
            }
            // The result is not needed: without a number the width stays 0 and nothing is padded.
            readNumber(width);
        }
        // Comes from a '*' argument or a number read after '-'; a negative width means
        // left-aligned.
        if (width < 0) {
            left = true;
            width = -width;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A point without a number means precision 0, while no point at all leaves -1, the
            // type's default.
            precision = 0;
            readNumber(precision);
            // A negative precision from '*' counts as none given.
            if (precision < 0)
                precision = -1;
        }
        if (i >= fmt.size())
            fail();
        char type = fmt[i++];
        if (type >= 'a' && type <= 'z')
            type = static_cast<char>(type - 32);
        // Fetched after width and precision, because their '*' arguments stand before the value.
        const TVarRec& arg = nextArg();
        using K = TVarRec::TKind;
        std::string field;
        switch (type) {
        case 'D':
            if (arg.Kind() != K::Integer)
                fail();
            field = PadDigits(IntToStr(arg.AsInteger()), precision);
            break;
        case 'U': {
            if (arg.Kind() != K::Integer)
                fail();
            // A narrow negative value must be cut to 32 bits first, or its sign extension would
            // show: -1 gives 4294967295.
            uint64_t u = arg.IsWide() ? static_cast<uint64_t>(arg.AsInteger())
                                      : static_cast<uint32_t>(arg.AsInteger());
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, u);
            field = PadDigits(std::string(buf, r.ptr), precision);
            break;
        }
        case 'X':
            if (arg.Kind() != K::Integer)
                fail();
            field = arg.IsWide() ? IntToHex(arg.AsInteger(), precision)
                                 : IntToHex(static_cast<int32_t>(arg.AsInteger()), precision);
            break;
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'M': {
            if (arg.Kind() != K::Float)
                fail();
            double v = arg.AsFloat();
            if (type == 'E' || type == 'G') {
                // A precision above 15 falls back to the default of 15, as does a missing one; 0
                // is passed on and raised to 1 by FloatToStrF.
                int p = precision < 0 || precision > kMaxPrecision ? kMaxPrecision : precision;
                field = FloatToStrF(v, type == 'E' ? ffExponent : ffGeneral, p, 3, fs);
            } else {
                int def = type == 'M' ? fs.CurrencyDecimals : 2;
                int digits = precision < 0 ? def : precision;
                TFloatFormat f = type == 'F' ? ffFixed : type == 'N' ? ffNumber : ffCurrency;
                // With precision 18, whole parts of up to 18 digits are written out before
                // FloatToStrF turns to an exponent.
                field = FloatToStrF(v, f, 18, digits, fs);
            }
            break;
        }
        case 'P':
            if (arg.Kind() != K::Pointer)
                fail();
            field = HexDigits(reinterpret_cast<uintptr_t>(arg.AsPointer()), 16);
            break;
        case 'S':
            if (arg.Kind() != K::String)
                fail();
            // Precision limits a string in characters, not bytes.
            field = precision >= 0 ? std::string(Utf8Prefix(arg.AsString(), static_cast<size_t>(precision)))
                                   : arg.AsString();
            break;
        default:
            fail();
        }
        // The width is counted in characters, so accented text lines up with plain text; a longer
        // field is never cut.
        size_t chars = Utf8CharCount(field);
        if (chars < static_cast<size_t>(width)) {
            std::string pad(static_cast<size_t>(width) - chars, ' ');
            field = left ? field + pad : pad + field;
        }
        out += field;
    }
    return out;
}

} // namespace

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
    return FormatImpl(fmt, args.begin(), args.size(), fs);
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
    return FormatImpl(fmt, args.begin(), args.size(), FormatSettings());
}

std::string Format(std::string_view fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
    return FormatImpl(fmt, args.data(), args.size(), fs);
}

std::string Format(std::string_view fmt, const std::vector<TVarRec>& args) {
    return FormatImpl(fmt, args.data(), args.size(), FormatSettings());
}

// --- Text to floats ---------------------------------------------------------------------------------------

namespace {

// Reads the number grammar of TextToFloat into a double or a long double, with any one of `separators`
// as the decimal separator; a lone separator reads as 0 unless digitsNeeded. Answers the position where
// reading stopped (the text's end on success) and whether the text up to there was a number.
template <class TFloat>
bool ParseFloat(std::string_view s, std::string_view separators, bool trailingBlanks, TFloat& value,
                size_t& stop, bool digitsNeeded = false) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // Text that from_chars reads as it stands (no '+', a digit first, any point a '.') is converted
    // in place: files hold a great many numbers, nearly all of that form. Anything else, and anything
    // from_chars does not take whole, is rewritten into that form below.
    {
        // In place, trailing blanks are cut from the end instead of being read, since from_chars
        // has to reach `end` exactly.
        size_t end = s.size();
        if (trailingBlanks)
            while (end > i && s[end - 1] == ' ')
                --end;
        // A minus must be followed by a digit at once; "-.5" goes the longer way.
        const size_t digit = i < end && s[i] == '-' ? i + 1 : i;
        if (digit < end && s[digit] >= '0' && s[digit] <= '9' &&
            (separators.find('.') != std::string_view::npos ||
             s.substr(i, end - i).find('.') == std::string_view::npos)) {
            // Whole numbers of up to 15 digits (counts, pixel positions) are exact in a double.
            uint64_t whole = 0;
            size_t k = digit;
            while (k < end && k - digit < 15 && s[k] >= '0' && s[k] <= '9')
                whole = whole * 10 + static_cast<uint64_t>(s[k++] - '0');
            // The text ended within 15 digits, so no conversion is needed. The negation is done on
            // the float, so "-0" keeps its sign.
            if (k == end) {
                value = digit > i ? -static_cast<TFloat>(whole) : static_cast<TFloat>(whole);
                stop = s.size();
                return true;
            }
            TFloat v = 0;
            const auto res = std::from_chars(s.data() + i, s.data() + end, v);
            // A partial read or a range error is not final: the code below finds the exact stop
            // position and tells too large from too small.
            if (res.ec == std::errc() && res.ptr == s.data() + end) {
                value = v;
                stop = s.size();
                return true;
            }
        }
    }
    std::string normal;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            normal += '-';
        ++i;
    }
    // Remembers the place after a minus, where a missing 0 is inserted later.
    size_t intStart = normal.size();
    int intDigits = 0, fracDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        normal += s[i++];
        ++intDigits;
    }
    bool point = false;
    // Whichever separator was found, from_chars is given a '.'. Only one is accepted; a second
    // stops the reading.
    if (i < s.size() && separators.find(s[i]) != std::string_view::npos) {
        point = true;
        normal += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            normal += s[i++];
            ++fracDigits;
        }
    }
    // `stop` is past the sign or separator here, where the missing digit was expected.
    if (intDigits == 0 && fracDigits == 0 && (!point || digitsNeeded)) {
        stop = i;
        return false;
    }
    if (intDigits == 0)
        normal.insert(intStart, "0"); // ".5" and a lone separator

    long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negExp = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negExp = s[i] == '-';
            ++i;
        }
        // An 'E' must have digits: "1E" and "1E+" fail with the stop behind them.
        if (i >= s.size() || s[i] < '0' || s[i] > '9') {
            stop = i;
            return false;
        }
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Further digits are read but no longer counted, so the exponent stays below 1000000
            // and cannot overflow; that is far beyond the range of either float type.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (negExp)
            exponent = -exponent;
        normal += 'e';
        normal += std::to_string(exponent);
    }
    if (trailingBlanks)
        while (i < s.size() && s[i] == ' ')
            ++i;
    stop = i;
    // Something that is no part of a number follows, and `stop` points at it.
    if (i != s.size())
        return false;
    TFloat v = 0;
    auto res = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    // from_chars reports the same error for both directions, so the size of the number has to be
    // worked out from its text.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large fails; too small is zero. Compare the leading digit's power of ten with 0.
        std::string_view digits(normal);
        size_t firstNonZero = digits.find_first_of("123456789");
        size_t dot = digits.find('.');
        if (dot == std::string_view::npos)
            dot = digits.find('e') == std::string_view::npos ? digits.size() : digits.find('e');
        // The power of ten of the first non-zero digit before the exponent is applied: 2 for
        // "123e400", -3 for "0.001e-400". Their sums, 402 and -403, tell overflow from underflow.
        long magnitude = firstNonZero < dot ? static_cast<long>(dot - firstNonZero) - 1
                                            : -static_cast<long>(firstNonZero - dot);
        if (magnitude + exponent > 0)
            return false;
        v = normal[0] == '-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) {
        return false;
    }
    // Written on success alone; a failed read leaves the caller's value as it was.
    value = v;
    return true;
}

[[noreturn]] void RaiseNotFloat(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
}

} // namespace

// Accepts the one decimal separator of `fs` and blanks on both sides, but no thousands separators.
// A separator alone reads as 0, unlike in TypedTextToFloat.
bool TextToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
    size_t stop;
    return ParseFloat(s, std::string_view(&fs.DecimalSeparator, 1), true, value, stop);
}

bool TextToFloatEitherSeparator(std::string_view s, double& value, const TFormatSettings& fs) {
    // The setting's own separator may repeat one of the first two, which does no harm in a search.
    // The final `true` below refuses a separator without digits.
    const char separators[] = {'.', ',', fs.DecimalSeparator};
    size_t stop;
    return ParseFloat(s, std::string_view(separators, std::size(separators)), true, value, stop, true);
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
    return TextToFloat(s, value, fs);
}

bool TryStrToFloat(std::string_view s, double& value) {
    return TextToFloat(s, value, FormatSettings());
}

bool TextToFloat(std::string_view s, long double& value, const TFormatSettings& fs) {
    size_t stop;
    return ParseFloat(s, std::string_view(&fs.DecimalSeparator, 1), true, value, stop);
}

bool TryStrToFloat(std::string_view s, long double& value) {
    return TextToFloat(s, value, FormatSettings());
}

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
    // Needs no initial value, since it is read after a successful conversion alone.
    double v;
    if (!TextToFloat(s, v, fs))
        RaiseNotFloat(s);
    return v;
}

double StrToFloat(std::string_view s) {
    return StrToFloat(s, FormatSettings());
}

double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs) {
    double v;
    return TextToFloat(s, v, fs) ? v : def;
}

double StrToFloatDef(std::string_view s, double def) {
    return StrToFloatDef(s, def, FormatSettings());
}

// Removes thousands separators, but only from a correctly grouped whole part, so that "1,23" is
// refused and not read as 123. `plain` is written on success only; whether the rest is a number is
// left to the reader that follows.
bool WithoutDigitGrouping(std::string_view typed, std::string& plain, const TFormatSettings& fs) {
    const char thousands = fs.ThousandSeparator;
    // If both separators are the same character it is taken as the decimal one, and there is no
    // grouping to remove.
    if (thousands == fs.DecimalSeparator || typed.find(thousands) == std::string_view::npos) {
        plain.assign(typed);
        return true;
    }
    // Blanks around the number stay for the reader to skip; a blank thousands separator is found only
    // between digits.
    size_t begin = 0, end = typed.size();
    while (begin < end && typed[begin] == ' ')
        ++begin;
    while (end > begin && typed[end - 1] == ' ')
        --end;
    size_t i = begin;
    if (i < end && (typed[i] == '+' || typed[i] == '-'))
        ++i;
    const size_t intStart = i;
    while (i < end && ((typed[i] >= '0' && typed[i] <= '9') || typed[i] == thousands))
        ++i;
    const std::string_view integer = typed.substr(intStart, i - intStart);
    // A thousands separator after the integer part (in the decimals or the exponent) groups nothing.
    if (typed.substr(i, end - i).find(thousands) != std::string_view::npos)
        return false;
    size_t groupStart = 0;
    // Runs one step past the end so that the last group, which no separator follows, is checked as
    // well. "1,234,567" has groups of 1, 3 and 3; ",123", "0,123" and "1,23" fail.
    for (size_t k = 0; k <= integer.size(); ++k) {
        if (k < integer.size() && integer[k] != thousands)
            continue;
        const size_t length = k - groupStart;
        // groupStart is at least 1 after the first separator, so 0 marks the first group.
        const bool first = groupStart == 0;
        const bool last = k == integer.size();
        // An ungrouped integer part ends with its last group: only the groups met after a separator
        // need three digits, and the one before the first separator one to three without a leading 0.
        if (first && !last && (length < 1 || length > 3 || integer[0] == '0'))
            return false;
        if (!first && length != 3)
            return false;
        groupStart = k + 1;
    }
    // Leading blanks and the sign are copied unchanged, as are the decimals, the exponent and
    // trailing blanks below.
    std::string out(typed.substr(0, intStart));
    for (char c : integer)
        if (c != thousands)
            out += c;
    out.append(typed.substr(i));
    plain = std::move(out);
    return true;
}

bool TypedTextToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
    std::string plain;
    size_t stop;
    // A separator typed alone is no number a user means: read as 0, it would be a value nobody typed.
    return WithoutDigitGrouping(s, plain, fs) &&
           ParseFloat(plain, std::string_view(&fs.DecimalSeparator, 1), true, value, stop, true);
}

bool TypedTextToFloat(std::string_view s, double& value) {
    return TypedTextToFloat(s, value, FormatSettings());
}

double TypedStrToFloat(std::string_view s) {
    double v;
    if (!TypedTextToFloat(s, v))
        RaiseNotFloat(s);
    return v;
}

// Allows blanks around the number, a sign and correct grouping: "1,200" gives 1200 with ',' as
// thousands separator. A decimal separator fails even if only zeros follow.
bool TypedTextToInt(std::string_view s, int& value, const TFormatSettings& fs) {
    std::string plain;
    if (!WithoutDigitGrouping(s, plain, fs))
        return false;
    const std::string t = Trim(plain);
    const size_t digits = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // At least one digit and nothing but digits must follow the sign, whatever other notations
    // TryStrToInt may take. After that TryStrToInt decides whether the number fits.
    return t.size() > digits &&
           std::all_of(t.begin() + static_cast<std::ptrdiff_t>(digits), t.end(),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           TryStrToInt(t, value);
}

bool TypedTextToInt(std::string_view s, int& value) {
    return TypedTextToInt(s, value, FormatSettings());
}

int TypedStrToInt(std::string_view s) {
    int v = 0;
    if (!TypedTextToInt(s, v))
        RaiseNotInteger(s);
    return v;
}

// Worded to follow "enter " in the messages below, where it is passed as `Wanted`.
std::string WholeNumberFrom(int Min, int Max) {
    return "a whole number from " + IntToStr(Min) + " to " + IntToStr(Max);
}

// With `Wanted` from WholeNumberFrom(1, 10), the text " 500 " gives "'500' is out of range: enter
// a whole number from 1 to 10".
std::string OutOfRangeReason(std::string_view Text, const std::string& Wanted) {
    // Appended in turn: gcc 12 sees an overlap that cannot be (-Wrestrict, its bug 105651) where a
    // literal is put in front of a temporary string.
    std::string reason = "'";
    reason.append(Trim(std::string(Text))).append("' is out of range: enter ").append(Wanted);
    return reason;
}

// Explains why a typed text is no number; the answer is empty if it is one. The reason is the
// message of the raising conversion, so a field shows the same words as the exception.
std::string NoNumberReason(std::string_view Text, bool Whole, const std::string& Wanted) {
    if (Trim(std::string(Text)).empty())
        return "The field is empty: enter " + Wanted;
    try {
        if (Whole)
            TypedStrToInt(Text);
        else
            TypedStrToFloat(Text);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    // Reached when the text converts after all; the caller then has nothing to report.
    return {};
}

// Returns an empty string and sets `Value` if the text is a whole number from Min to Max, both
// included. Otherwise it returns the message to show and leaves `Value` alone.
std::string WholeNumberReason(std::string_view Text, int Min, int Max, const std::string& Wanted,
                              int& Value) {
    int value = 0;
    // Covers numbers too large for an int as well as text that is none, so both get the
    // conversion's message and not the range message.
    if (!TypedTextToInt(Text, value))
        return NoNumberReason(Text, true, Wanted);
    if (value < Min || value > Max)
        return OutOfRangeReason(Text, Wanted);
    Value = value;
    return {};
}

// Reads with '.' whatever the settings say and allows no trailing blanks. `code` is 0 on success,
// otherwise the 1-based position where reading stopped, with `value` set to 0: "12x" gives 3.
void Val(std::string_view s, double& value, int& code) {
    size_t stop = 0;
    double v = 0;
    if (ParseFloat(s, ".", false, v, stop)) {
        value = v;
        code = 0;
    } else {
        value = 0;
        // For text that ends too early, or a number too large, the position is one past the last
        // character.
        code = static_cast<int>(std::min(stop, s.size()) + 1);
    }
}

} // namespace plat
