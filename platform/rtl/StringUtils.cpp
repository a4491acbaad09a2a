/*
 * Converts between integers and text, and trims, case-maps, compares, quotes, replaces and splits
 * strings, plus UTF-8 and Latin-1 conversion. All StrToInt variants end in ParseInteger and differ
 * in how they report a refusal: a false result, a default or an EConvertError. The Unicode-aware
 * routines walk their text with DecodeOne and, on a malformed sequence, advance by a single byte,
 * so their loops make progress on broken input. UpperCase, CompareText and StringReplace fold
 * ASCII only, while the Ansi case and comparison routines go through ToUpperCp or ToLowerCp. The
 * only state kept between calls is the locale handle cached in Utf8CaseLocale.
 */
#include "platform/rtl/StringUtils.h"

#include "platform/rtl/Exception.h"

#include <locale.h>
#include <wctype.h>

#include <charconv>

namespace plat {

// --- Integers ---------------------------------------------------------------------------------------

std::string IntToStr(int64_t value) {
    // The longest result, "-9223372036854775808", has 20 characters, so to_chars cannot run out of
    // room. It writes no terminating zero, which is why the string is built up to res.ptr.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

// Reads an integer of the given width in bits (32 or 64).
bool ParseInteger(std::string_view s, int bits, int64_t& out) {
    // Only spaces are skipped here, not tabs, and a space after the digits is refused by the digit
    // loops. out is written only on success, so a caller's variable survives a failed parse.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches text with no digits at all: "", "-", "$" and "0x" all end up here.
    if (i >= s.size())
        return false;
    const uint64_t unsignedMax = bits == 64 ? UINT64_MAX : UINT32_MAX;
    uint64_t value = 0;
    if (hex) {
        for (; i < s.size(); ++i) {
            int d = HexDigitValue(s[i]);
            // Tests before shifting, so no bits are lost: for 32 bits the value may be at most
            // 0x0FFFFFFF before another digit. Leading zeros don't count against the width.
            if (d < 0 || value > (unsignedMax >> 4))
                return false;
            value = (value << 4) | static_cast<uint64_t>(d);
        }
        // Hexadecimal text covers the whole unsigned width and wraps into the negative half.
        int64_t v =
            bits == 64 ? static_cast<int64_t>(value) : static_cast<int32_t>(static_cast<uint32_t>(value));
        // The sign applies after wrapping: for 32 bits "-$FFFFFFFF" first becomes -1 and then 1.
        // Subtracting in unsigned arithmetic keeps the lowest value from overflowing, and the cast
        // below brings a 32-bit result back into range, so "-$80000000" stays -2147483648.
        out = negative ? static_cast<int64_t>(0ull - static_cast<uint64_t>(v)) : v;
        if (bits == 32)
            out = static_cast<int32_t>(out);
        return true;
    }
    // The negative side reaches one further than the positive one: 2147483648 is allowed after a
    // minus sign, but only 2147483647 without it.
    const uint64_t limit =
        (bits == 64 ? static_cast<uint64_t>(INT64_MAX) : static_cast<uint64_t>(INT32_MAX)) +
        (negative ? 1u : 0u);
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9')
            return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Equivalent to value * 10 + d > limit, but cannot overflow itself. For "2147483648" the
        // last step has value 214748364 and d 8: (2147483647 - 8) / 10 is 214748363, so the text
        // is refused; with a minus sign the quotient is 214748364 and it passes.
        if (value > (limit - d) / 10)
            return false;
        value = value * 10 + d;
    }
    // Negating as unsigned also works for the lowest 64-bit value, whose magnitude does not fit in
    // int64_t.
    out = negative ? static_cast<int64_t>(0ull - value) : static_cast<int64_t>(value);
    return true;
}

} // namespace

void RaiseNotInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

bool TryStrToInt(std::string_view s, int& value) {
    int64_t v;
    if (!ParseInteger(s, 32, v))
        return false;
    // Loses nothing, since ParseInteger with 32 bits yields only values in the int range.
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
    return ParseInteger(s, 64, value);
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v))
        RaiseNotInteger(s);
    return v;
}

int64_t StrToInt64(std::string_view s) {
    int64_t v;
    if (!TryStrToInt64(s, v))
        RaiseNotInteger(s);
    return v;
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    // The default also stands in for a number that is well formed but out of range.
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// Digits are produced from the lowest up, then copied out backwards after the padding: 0x1F with
// digits 4 stores 'F', '1' and gives "001F". A width smaller than needed, zero or negative never
// cuts digits off.
std::string HexDigits(uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    char buf[16];
    int n = 0;
    // Runs at least once so that zero gives "0"; 64 bits need at most the 16 places in buf.
    do {
        buf[n++] = kDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    std::string out;
    if (digits > n)
        out.assign(static_cast<size_t>(digits - n), '0');
    while (n > 0)
        out += buf[--n];
    return out;
}

// --- Trimming and case ------------------------------------------------------------------------------

namespace {
bool IsBlankOrControl(char c) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
    // trimming would eat the ends of UTF-8 letters.
    return static_cast<unsigned char>(c) <= ' ';
}
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
} // namespace

std::string Trim(std::string_view s) {
    // The second loop stops at b, so a text of nothing but blanks gives an empty string instead of
    // running past the start.
    size_t b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s[b]))
        ++b;
    while (e > b && IsBlankOrControl(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsBlankOrControl(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsBlankOrControl(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at s[i]; answers its length, or 0 when the bytes there are no
// valid sequence.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
    // Every kind of fault is reduced to 0, dropping the decoder's own Length. Callers therefore
    // step one byte even over an overlong form: 0xC0 0xAF counts as two bad bytes, not one.
    const TUtf8Char c = Utf8DecodeAt(s, i);
    cp = c.CodePoint;
    return c.Valid() ? c.Length : 0;
}

// The C library's Unicode case tables, without touching the process locale.
locale_t Utf8CaseLocale() {
    // Created on first use and kept for the life of the process. If neither name can be opened the
    // null result is cached too, and ToUpperCp and ToLowerCp use the Latin tables below from then
    // on.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
        return l;
    }();
    return loc;
}

char32_t LatinUpper(char32_t c) {
    if (c < 0x80)
        return static_cast<char32_t>(AsciiUpper(static_cast<char>(c)));
    // In this block lower case lies 0x20 above upper case, except that 0xF7 is the division sign.
    // U+00FF has its capital outside Latin-1, at U+0178.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    return c;
}

char32_t LatinLower(char32_t c) {
    if (c < 0x80)
        return static_cast<char32_t>(AsciiLower(static_cast<char>(c)));
    // Mirrors LatinUpper; 0xD7 is the multiplication sign and has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    return c;
}

char32_t ToUpperCp(char32_t c) {
    if (locale_t l = Utf8CaseLocale())
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), l));
    return LatinUpper(c);
}

char32_t ToLowerCp(char32_t c) {
    if (locale_t l = Utf8CaseLocale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l));
    return LatinLower(c);
}

// Builds a new string rather than editing in place, because a letter and its counterpart can
// differ in encoded length. The mapping is one code point to one, so a letter never expands into
// two.
template <class Map> std::string MapLetters(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t len = DecodeOne(s, i, cp);
        if (len == 0) {
            // Copies the raw byte instead of passing it to AppendUtf8, which would encode it as a
            // character of its own.
            out += s[i++];
            continue;
        }
        if (len == 1)
            out += static_cast<char>(map(cp));
        else
            AppendUtf8(out, map(cp));
        i += len;
    }
    return out;
}

} // namespace

std::string AnsiUpperCase(std::string_view s) {
    return MapLetters(s, ToUpperCp);
}
std::string AnsiLowerCase(std::string_view s) {
    return MapLetters(s, ToLowerCp);
}

int CompareStr(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Folds to upper case, so '_' (0x5F) sorts after the letters, whereas AnsiCompareText folds to
// lower case and puts it before them. A list sorted with one must not be searched with the other.
int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) {
    // Comparing sizes first is valid because ASCII folding never changes the length. AnsiSameText
    // has no such shortcut, since equal texts there may differ in byte count.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    // Each text has its own index, as matching characters may take different numbers of bytes.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x, y;
        size_t la = DecodeOne(a, i, x);
        size_t lb = DecodeOne(b, j, y);
        // A stray byte compares by its own value, above every ASCII character.
        x = la ? ToLowerCp(x) : static_cast<unsigned char>(a[i]);
        y = lb ? ToLowerCp(y) : static_cast<unsigned char>(b[j]);
        if (x != y)
            return x < y ? -1 : 1;
        i += la ? la : 1;
        j += lb ? lb : 1;
    }
    // With all compared characters equal, the text that ran out first is the smaller.
    bool aDone = i >= a.size(), bDone = j >= b.size();
    return aDone && bDone ? 0 : aDone ? -1 : 1;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    return AnsiCompareText(a, b) == 0;
}

std::string AnsiCaseKey(std::string_view s) {
    std::string key;
    key.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const size_t len = DecodeOne(s, i, cp);
        // As AnsiCompareText: a letter by its lower case, a stray byte by its own value.
        AppendUtf8(key, len ? ToLowerCp(cp) : static_cast<unsigned char>(s[i]));
        i += len ? len : 1;
    }
    return key;
}

// --- Quoting and replacing --------------------------------------------------------------------------

std::string QuotedStr(std::string_view s) {
    return AnsiQuotedStr(s, '\'');
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
    std::string out;
    out.reserve(s.size() + 2);
    out += quote;
    for (char c : s) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
    if (s.empty() || s[0] != quote)
        return std::string(s);
    std::string out;
    size_t i = 1;
    bool closed = false;
    while (i < s.size()) {
        if (s[i] == quote) {
            // The doubled quote must be tested before the closing one, or 'it''s' would end after
            // "it".
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            // Whatever follows the closing quote is dropped when the quoted part is not empty:
            // 'ab'cd gives ab.
            closed = true;
            ++i;
            break;
        }
        out += s[i++];
    }
    // An unterminated quote, or nothing inside the quotes with text after them, is not a quoted text.
    if (!closed || (out.empty() && i < s.size()))
        return std::string(s);
    return out;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
    // An empty pattern would match at every position without advancing i, and rfReplaceAll would
    // never finish.
    if (oldPattern.empty())
        return std::string(s);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    // Relies on the loop condition below to guarantee that a whole pattern's length remains from
    // pos.
    auto matchAt = [&](size_t pos) {
        if (!ignoreCase)
            return s.compare(pos, oldPattern.size(), oldPattern) == 0;
        for (size_t k = 0; k < oldPattern.size(); ++k)
            if (AsciiUpper(s[pos + k]) != AsciiUpper(oldPattern[k]))
                return false;
        return true;
    };
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i + oldPattern.size() <= s.size()) {
        if (matchAt(i)) {
            // The scan continues behind the match in the source, so inserted text is never
            // searched again: replacing every "aa" in "aaa" with "b" gives "ba".
            out += newPattern;
            i += oldPattern.size();
            if (!(flags & rfReplaceAll))
                break;
        } else {
            out += s[i++];
        }
    }
    // Adds what was not scanned: the rest after a single replacement, or a tail shorter than the
    // pattern.
    out.append(s.substr(i));
    return out;
}

// --- File names ---------------------------------------------------------------------------------------

namespace {
// Position just after the last '/', 0 when none.
size_t NameStart(std::string_view path) {
    size_t p = path.rfind(PathDelim);
    return p == std::string_view::npos ? 0 : p + 1;
}
// Position of the extension's dot, npos when the name part has none.
size_t ExtStart(std::string_view path) {
    size_t p = path.rfind('.');
    // A dot before the last '/' belongs to a directory: "/a.b/c" has no extension. A dot that
    // begins the name does count, so ".profile" is all extension.
    if (p == std::string_view::npos || p < NameStart(path))
        return std::string_view::npos;
    return p;
}
} // namespace

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path) {
    size_t p = ExtStart(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(p));
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileDir(std::string_view path) {
    // A path without '/' gives 0 and hence an empty directory; "/b.txt" gives 1 and keeps its "/".
    size_t n = NameStart(path);
    if (n > 1)
        --n; // drop the delimiter unless it is the root itself
    return std::string(path.substr(0, n));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t p = ExtStart(path);
    std::string out(path.substr(0, p == std::string_view::npos ? path.size() : p));
    out += ext;
    return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    // An empty path becomes "/", which turns a relative location into the root.
    if (out.empty() || out.back() != PathDelim)
        out += PathDelim;
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    // Removes one delimiter at most: "a//" becomes "a/".
    if (out.size() > 1 && out.back() == PathDelim)
        out.pop_back();
    return out;
}

// --- UTF-8 --------------------------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t cp) {
    // Replacing first means the branches below only see encodable values, so the output is always
    // well formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte carries the top bits and each later byte six more: U+00E9 gives 0xC0 | 3
        // and 0x80 | 0x29, that is 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    // A Latin-1 byte is its own code point. The unsigned cast matters: a sign-extended 0xE9 would
    // be above U+10FFFF and turn into U+FFFD.
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t len = DecodeOne(utf8, i, cp);
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        // A valid character beyond Latin-1 gives one '?' whatever its length, while malformed
        // input gives one for each bad byte.
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += len;
    }
    return out;
}

std::u32string Utf8Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        size_t len = DecodeOne(utf8, i, cp);
        // A three-byte character cut to 0xE2 0x82 gives two replacements, one for the lead byte
        // and one for the now stray continuation byte.
        out += len ? cp : kReplacement;
        i += len ? len : 1;
    }
    return out;
}

std::string Utf8Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints)
        AppendUtf8(out, cp);
    return out;
}

bool IsValidUtf8(std::string_view s) {
    // Stops at the first malformed sequence; an empty text is valid.
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t len = DecodeOne(s, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace plat
