/*
 * Turns a span of a rich document into RTF and parses RTF back into a document. The writer makes
 * two passes: it first collects the fonts and colours in use into tables, then walks the
 * characters and emits control words where the format changes. The reader is a byte-driven state
 * machine whose state is saved at an opening brace and restored at the closing one, so formatting
 * and destination end with their group. Decoded characters go through Emit, which sends them to
 * the font table, the colour table or the text according to the current destination. Text is
 * gathered in runs of one format and appended to the output document by Flush.
 */
#include "platform/ui/RichEditRtf.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <unordered_map>

#include "platform/rtl/Exception.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; the other bytes are Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80 to 0x9F equal their code point, so 0xE9 stays U+00E9, while 0x93 takes entry
// 19 of the table and gives U+201C.
char32_t FromCp1252(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

// These colours get no table entry of their own; they are written as \cf0, the empty first entry
// of the colour table.
bool IsAutoColor(TColor c) {
    return c == clWindowText || c == clDefault || c == clNone;
}

// ---- Writer ----------------------------------------------------------------------------------------------

class TRtfWriter {
public:
    // Keeps a reference to the document, which must outlive the writer. The span must already lie
    // within the document, as WriteRtf ensures.
    TRtfWriter(const TRichDocument& doc, int pos, int len) : FDoc(doc), FPos(pos), FLen(len) {}

    std::string Write() {
        CollectTables();
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
        out += "{\\fonttbl";
        for (size_t i = 0; i < FFonts.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" +
                   std::to_string(FFontCharsets[i] == SYMBOL_CHARSET ? 2 : 0) + ' ';
            AppendText(out, Utf8Decode(FFonts[i]), true);
            out += ";}";
        }
        out += "}";
        out += "{\\colortbl ;";
        for (TColor c : FColors) {
            // ColorToRGB yields red in the lowest byte, so 0x0000FF is written as
            // \red255\green0\blue0.
            TColor rgb = ColorToRGB(c);
            out += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
                   "\\blue" + std::to_string((rgb >> 16) & 0xFF) + ';';
        }
        out += "}\r\n";

        const std::u32string& chars = FDoc.Chars();
        int end = FPos + FLen;
        int para = FDoc.ParagraphOf(FPos);
        ParagraphStart(out, para);
        bool first = true;
        uint32_t lastId = 0;
        TCharFormat current;
        for (int i = FPos; i < end; ++i) {
            // Format ids are compared first because that is cheap. FormatChange then compares the
            // formats themselves, since two ids may still lead to the same control words.
            if (first || FDoc.FormatIdAt(i) != lastId) {
                const TCharFormat& f = FDoc.FormatAt(i);
                FormatChange(out, first ? nullptr : &current, f);
                current = f;
                lastId = FDoc.FormatIdAt(i);
                first = false;
            }
            char32_t c = chars[i];
            if (c == RichParagraphBreak) {
                out += "\\par\r\n";
                // The line end after \par already ends the control word, so a space here would be
                // read back as text.
                FNeedSpace = false;
                // The empty paragraph after a final break has a format of its own too.
                if (i + 1 < end || end == FDoc.Length())
                    ParagraphStart(out, ++para);
            } else {
                AppendText(out, std::u32string_view(&chars[i], 1), false);
            }
        }
        out += "}\r\n";
        return out;
    }

private:
    // Looks at the first character of each run of equal format ids, which is enough to meet every
    // format in the span. FontIndex and ColorIndex use at(), which throws for a font or colour
    // that was not collected here.
    void CollectTables() {
        auto addFont = [this](const TCharFormat& f) {
            if (FFontIndex.try_emplace(FontKey(f), static_cast<int>(FFonts.size())).second) {
                FFonts.push_back(f.Name);
                FFontCharsets.push_back(TableCharset(f.Charset));
            }
        };
        auto addColor = [this](TColor c) {
            // Numbering starts at 1, so the first colour found becomes \cf1. The size is taken
            // before push_back, which keeps the map in step with the order of FColors.
            if (!IsAutoColor(c) && FColorIndex.try_emplace(c, static_cast<int>(FColors.size()) + 1).second)
                FColors.push_back(c);
        };
        int end = FPos + FLen;
        for (int i = FPos; i < end; ++i) {
            if (i > FPos && FDoc.FormatIdAt(i) == FDoc.FormatIdAt(i - 1))
                continue;
            addFont(FDoc.FormatAt(i));
            addColor(FDoc.FormatAt(i).Color);
        }
        // An empty span still needs one font, because the header names font 0 as the default.
        if (FFonts.empty())
            addFont(FDoc.DefaultFormat());
    }

    // The table tells symbol fonts from the others, so one name may need two entries.
    static uint8_t TableCharset(uint8_t charset) {
        return charset == SYMBOL_CHARSET ? SYMBOL_CHARSET : DEFAULT_CHARSET;
    }
    // The tables are looked up by hash: a text of many colours would otherwise cost the square of them.
    static std::string FontKey(const TCharFormat& f) {
        // The charset is added as one byte after the name. Charsets other than the symbol one fold
        // into the same key, so a font used with several of them keeps one entry.
        return f.Name + static_cast<char>(TableCharset(f.Charset));
    }
    int FontIndex(const TCharFormat& f) const { return FFontIndex.at(FontKey(f)); }
    int ColorIndex(TColor c) const { return IsAutoColor(c) ? 0 : FColorIndex.at(c); }

    // Leaves the delimiter pending instead of writing it. Another control word needs none because
    // its backslash ends this one; AppendText adds the space when text follows.
    void Word(std::string& out, const std::string& word) {
        out += '\\';
        out += word;
        FNeedSpace = true;
    }

    // \pard resets the paragraph to its defaults, so left alignment and zero indents need no word.
    // Indents are points in the document and twentieths of a point in RTF: 36 becomes \li720.
    void ParagraphStart(std::string& out, int para) {
        const TParaFormat& p = FDoc.ParaFormat(para);
        Word(out, "pard");
        if (p.Alignment == taCenter)
            Word(out, "qc");
        else if (p.Alignment == taRightJustify)
            Word(out, "qr");
        if (p.LeftIndent)
            Word(out, "li" + std::to_string(p.LeftIndent * 20));
        if (p.FirstIndent)
            Word(out, "fi" + std::to_string(p.FirstIndent * 20));
        if (p.RightIndent)
            Word(out, "ri" + std::to_string(p.RightIndent * 20));
    }

    // With no previous format, font, size and colour are written in full, but styles only where
    // they are set, as the text starts without any. Later calls write just the differences,
    // comparing table indexes so that formats which share an entry cause no output.
    void FormatChange(std::string& out, const TCharFormat* was, const TCharFormat& now) {
        if (!was || FontIndex(*was) != FontIndex(now))
            Word(out, std::string("f").append(std::to_string(FontIndex(now))));
        if (!was || was->HalfPoints != now.HalfPoints)
            Word(out, "fs" + std::to_string(now.HalfPoints));
        if (!was || ColorIndex(was->Color) != ColorIndex(now.Color))
            Word(out, "cf" + std::to_string(ColorIndex(now.Color)));
        auto style = [&](TFontStyle bit, const char* on, const char* off) {
            bool before = was ? (was->Style & bit) != 0 : false;
            bool after = (now.Style & bit) != 0;
            if (before != after)
                Word(out, after ? on : off);
        };
        style(fsBold, "b", "b0");
        style(fsItalic, "i", "i0");
        style(fsUnderline, "ul", "ulnone");
        style(fsStrikeOut, "strike", "strike0");
    }

    void AppendText(std::string& out, std::u32string_view text, bool inTable) {
        for (char32_t c : text) {
            if (c == '\t' && !inTable) {
                Word(out, "tab");
                continue;
            }
            // Without this space a letter or digit in the text would join the control word: \b0
            // followed by "5" would read as \b05. The reader drops exactly one space, so a blank
            // that belongs to the text survives.
            if (FNeedSpace) {
                out += ' ';
                FNeedSpace = false;
            }
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                auto unit = [&](int u) { out += "\\u" + std::to_string(u > 32767 ? u - 65536 : u) + '?'; };
                if (c > 0xFFFF) {
                    char32_t v = c - 0x10000;
                    unit(static_cast<int>(0xD800 + (v >> 10)));
                    unit(static_cast<int>(0xDC00 + (v & 0x3FF)));
                } else {
                    unit(static_cast<int>(c));
                }
            }
        }
    }

    const TRichDocument& FDoc;
    int FPos, FLen;
    std::vector<std::string> FFonts;
    std::vector<uint8_t> FFontCharsets;
    std::vector<TColor> FColors;
    std::unordered_map<std::string, int> FFontIndex;
    std::unordered_map<TColor, int> FColorIndex; // from 1: 0 is the automatic colour
    bool FNeedSpace = false;
};

// ---- Reader ----------------------------------------------------------------------------------------------

class TRtfReader {
public:
    // Holds a view of the bytes, not a copy, so they must stay alive until Read returns. The
    // defaults are copied.
    TRtfReader(std::string_view rtf, const TCharFormat& defaults) : FIn(rtf), FDefaults(defaults) {}

    // Appends to the given document, which ReadRtf passes in empty. Input that ends with groups
    // still open leaves the loop normally, and what was gathered is flushed as usual.
    void Read(TRichDocument& out) {
        FOut = &out;
        size_t start = FIn.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos || FIn.substr(start, 5) != "{\\rtf")
            throw EParserError("The text is not in the Rich Text Format");
        FPos = start;
        while (FPos < FIn.size()) {
            char c = FIn[FPos++];
            if (FTooDeep > 0) {
                SkipTooDeep(c);
            } else if (c == '{' && FStack.size() >= kMaxGroupDepth) {
                FTooDeep = 1;
            } else if (c == '{') {
                FStack.push_back(FState); // a group starts with its parent's state and destination
                FState.GroupStart = true;
            } else if (c == '}') {
                // Must come before the state is restored, as it depends on the destination of the
                // group being closed.
                EndGroupDestination();
                if (FStack.empty())
                    break;
                FState = FStack.back();
                FStack.pop_back();
                FState.GroupStart = false;
                FSkipChars = 0;
                if (FStack.empty())
                    break; // the document's own group is closed
            } else if (c == '\\') {
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Raw line ends only lay out the file; paragraphs come from \par and its
                // relatives.
                continue;
            } else {
                Char(FromCp1252(static_cast<unsigned char>(c)));
            }
        }
        Flush();
        // The last paragraph has no break to give it a format. FTextPara is used instead of
        // FState.Para because closing groups has restored the older state: in {\rtf1{\qc Hi}} the
        // centring would already be gone.
        out.SetParaFormat(out.ParagraphCount() - 1, FTextPara);
    }

private:
    // Word processors nest groups a few levels deep; far deeper groups are skipped whole, so that a
    // file of braces cannot make the state stack grow with it.
    static constexpr size_t kMaxGroupDepth = 256;

    void SkipTooDeep(char c) {
        if (c == '{')
            ++FTooDeep;
        else if (c == '}')
            --FTooDeep;
        else if (c == '\\' && FPos < FIn.size())
            ++FPos; // an escaped brace does not count
    }

    // Where decoded characters go. The value is part of the state, so it is inherited by nested
    // groups and ends with the group that set it.
    enum TDest { dText, dSkip, dFontTable, dColorTable };
    struct TState {
        TDest Skip = dText;
        bool GroupStart = false;
        int Font = -1;
        int HalfPoints = 24;
        int Color = 0;
        TFontStyles Style = 0;
        TParaFormat Para;
        int Uc = 1;
    };

    static int Clamp(long long v, int lo, int hi) {
        return static_cast<int>(std::clamp<long long>(v, lo, hi));
    }

    // Called with FPos just after the backslash. Reads the letters, an optional signed number and
    // one delimiting space, then hands the word on to Word. A backslash at the very end of the
    // input is ignored.
    void ControlWord() {
        if (FPos >= FIn.size())
            return;
        char c = FIn[FPos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPos;
            ControlSymbol(c);
            return;
        }
        size_t s = FPos;
        while (FPos < FIn.size() && std::isalpha(static_cast<unsigned char>(FIn[FPos])) && FPos - s < 32)
            ++FPos;
        std::string word(FIn.substr(s, FPos - s));
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // The minus belongs to the word only when a digit follows; otherwise it is left in place
        // as text.
        if (FPos < FIn.size() && FIn[FPos] == '-' && FPos + 1 < FIn.size() &&
            std::isdigit(static_cast<unsigned char>(FIn[FPos + 1]))) {
            negative = true;
            ++FPos;
        }
        while (FPos < FIn.size() && std::isdigit(static_cast<unsigned char>(FIn[FPos]))) {
            hasParam = true;
            // Stops adding digits once the value has reached INT_MAX, so it fits a long long
            // however many digits there are. The remaining digits are still consumed, and the
            // users of the value clamp it.
            if (param < INT_MAX)
                param = param * 10 + (FIn[FPos] - '0');
            ++FPos;
        }
        if (negative)
            param = -param;
        if (FPos < FIn.size() && FIn[FPos] == ' ')
            ++FPos; // the delimiter belongs to the word
        // Remembered and cleared together, because a word counts as first in its group just once.
        bool groupStart = FState.GroupStart;
        FState.GroupStart = false;
        // A control word among the fallback characters counts as one of them and has no effect.
        if (FSkipChars > 0) {
            --FSkipChars;
            return;
        }
        Word(word, hasParam, param, groupStart);
    }

    void ControlSymbol(char c) {
        bool groupStart = FState.GroupStart;
        FState.GroupStart = false;
        switch (c) {
        // Marks a destination that may be ignored. The whole group is skipped, but only when the
        // mark comes right after the opening brace.
        case '*':
            if (groupStart)
                FState.Skip = dSkip;
            return;
        // Takes up to two hex digits: e9 gives 14 * 16 + 9 = 233, which is U+00E9. Fewer digits at
        // a damaged spot give a smaller value instead of an error.
        case '\'': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && FPos < FIn.size() && std::isxdigit(static_cast<unsigned char>(FIn[FPos]))) {
                char h = static_cast<char>(std::tolower(static_cast<unsigned char>(FIn[FPos++])));
                value = value * 16 + (h >= 'a' ? h - 'a' + 10 : h - '0');
                ++digits;
            }
            Char(FromCp1252(static_cast<unsigned char>(value)));
            return;
        }
        case '\\':
        case '{':
        case '}':
            Char(static_cast<char32_t>(c));
            return;
        case '~':
            Char(0xA0);
            return;
        case '_':
            Char(0x2011);
            return;
        // A backslash before a line end means the same as \par. With "\r\n" the '\r' makes the
        // break, and the '\n' is then dropped by Read as a raw line end.
        case '\r':
        case '\n':
            if (FSkipChars > 0)
                --FSkipChars;
            else
                Break();
            return;
        default: // "\-" (optional hyphen) and unknown symbols show nothing
            if (FSkipChars > 0)
                --FSkipChars;
            return;
        }
    }

    void Word(const std::string& w, bool hasParam, long long param, bool groupStart) {
        // A toggle word without a number switches on, as in \b or \b1; \b0 switches off.
        bool on = !hasParam || param != 0;
        // Destinations whose content is not text.
        static const char* const kSkipped[] = {"stylesheet",   "info",
                                               "pict",         "object",
                                               "header",       "headerl",
                                               "headerr",      "headerf",
                                               "footer",       "footerl",
                                               "footerr",      "footerf",
                                               "footnote",     "fldinst",
                                               "listtable",    "listoverridetable",
                                               "revtbl",       "rsidtbl",
                                               "xe",           "tc",
                                               "themedata",    "colorschememapping",
                                               "latentstyles", "datastore",
                                               "generator",    "bkmkstart",
                                               "bkmkend",      "annotation",
                                               "atnid",        "atnauthor",
                                               "private",      "nonshppict"};
        // Changing the destination affects the current group, and its closing brace brings the
        // former one back.
        if (groupStart || FState.Skip == dText) {
            for (const char* s : kSkipped)
                if (w == s) {
                    FState.Skip = dSkip;
                    return;
                }
        }
        if (w == "fonttbl") {
            FState.Skip = dFontTable;
            return;
        }
        if (w == "colortbl") {
            FState.Skip = dColorTable;
            // Starts the first entry clean, so that an empty one is recognised as the automatic
            // colour.
            FColorHas = false;
            FRed = FGreen = FBlue = 0;
            return;
        }
        if (FState.Skip == dSkip)
            return;
        // Unicode escapes count in every destination that holds text: font names are written with them.
        if (w == "uc") {
            FState.Uc = Clamp(param, 0, 10);
            return;
        }
        if (w == "u") {
            // Undoes the signed form: -3913 + 65536 = 61623, which is U+F0B7. The unit is passed
            // on before FSkipChars is set, so just what follows it is skipped.
            long long v = param < 0 ? param + 65536 : param;
            UnicodeUnit(static_cast<char32_t>(Clamp(v, 0, 0xFFFF)));
            FSkipChars = FState.Uc;
            return;
        }
        if (FState.Skip == dFontTable) {
            // A font number opens a new table entry; the characters that follow collect in
            // FTableName until CommitFont stores them.
            if (w == "f") {
                FTableFont = Clamp(param, 0, 65535);
                FTableName.clear();
            } else if (w == "fcharset") {
                FTableCharset = Clamp(param, 0, 255);
            }
            return;
        }
        if (FState.Skip == dColorTable) {
            if (w == "red" || w == "green" || w == "blue") {
                int v = Clamp(param, 0, 255);
                (w == "red" ? FRed : w == "green" ? FGreen : FBlue) = v;
                // Tells an entry with components from an empty one: \red0\green0\blue0; is black,
                // a lone semicolon is the automatic colour.
                FColorHas = true;
            }
            return;
        }
        if (w == "deff") {
            // Just the number is kept. It is looked up in Resolve, because \deff stands in the
            // header before the font table.
            FDefaultFont = Clamp(param, 0, 65535);
        } else if (w == "par" || w == "line" || w == "row") {
            Break();
        } else if (w == "tab" || w == "cell") {
            // Together with \row above, this turns a table into lines of text with a tab after
            // each cell.
            Char('\t');
        } else if (w == "emdash") {
            Char(0x2014);
        } else if (w == "endash") {
            Char(0x2013);
        } else if (w == "bullet") {
            Char(0x2022);
        } else if (w == "lquote") {
            Char(0x2018);
        } else if (w == "rquote") {
            Char(0x2019);
        } else if (w == "ldblquote") {
            Char(0x201C);
        } else if (w == "rdblquote") {
            Char(0x201D);
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            Char(' ');
        } else if (w == "plain") {
            // The same values a fresh TState has, but paragraph properties are left alone.
            FState.Font = -1;
            FState.HalfPoints = 24;
            FState.Color = 0;
            FState.Style = 0;
        } else if (w == "f") {
            FState.Font = Clamp(param, 0, 65535);
        } else if (w == "fs") {
            FState.HalfPoints = Clamp(hasParam ? param : 24, 2, 3276);
        } else if (w == "cf") {
            FState.Color = Clamp(param, 0, 65535);
        } else if (w == "b") {
            SetStyle(fsBold, on);
        } else if (w == "i") {
            SetStyle(fsItalic, on);
        } else if (w == "strike" || w == "striked") {
            SetStyle(fsStrikeOut, on);
        } else if (w == "ulnone") {
            SetStyle(fsUnderline, false);
        } else if (w.size() >= 2 && w.compare(0, 2, "ul") == 0 && w != "ulc") {
            SetStyle(fsUnderline, on);
        } else if (IsParagraphWord(w)) {
            ParagraphWord(w, param);
            // Recorded even if no text follows, so a last empty paragraph still gets its format.
            FTextPara = FState.Para;
        }
    }

    static bool IsParagraphWord(const std::string& w) {
        return w == "pard" || w == "ql" || w == "qj" || w == "qd" || w == "qr" || w == "qc" || w == "li" ||
               w == "fi" || w == "ri";
    }

    // Indents arrive in twentieths of a point and are cut to whole points: 730 gives 36, and -360
    // gives -18, a hanging first line. Justified text is taken as left-aligned.
    void ParagraphWord(const std::string& w, long long param) {
        if (w == "pard") {
            FState.Para = TParaFormat();
        } else if (w == "ql" || w == "qj" || w == "qd") {
            FState.Para.Alignment = taLeftJustify;
        } else if (w == "qr") {
            FState.Para.Alignment = taRightJustify;
        } else if (w == "qc") {
            FState.Para.Alignment = taCenter;
        } else if (w == "li") {
            FState.Para.LeftIndent = Clamp(param / 20, -10000, 10000);
        } else if (w == "fi") {
            FState.Para.FirstIndent = Clamp(param / 20, -10000, 10000);
        } else if (w == "ri") {
            FState.Para.RightIndent = Clamp(param / 20, -10000, 10000);
        }
    }

    void SetStyle(TFontStyle bit, bool on) {
        FState.Style = on ? (FState.Style | bit) : (FState.Style & ~bit);
    }

    void EndGroupDestination() {
        // A font entry may end with its group instead of a semicolon.
        if (FState.Skip == dFontTable && !FTableName.empty())
            CommitFont();
    }

    // Stores the collected name under the current font number, replacing an earlier entry with
    // that number. A blank name is dropped, so Resolve then falls back to the default font's name.
    // Clearing FTableName keeps the closing brace from storing the entry a second time.
    void CommitFont() {
        std::string name = Trim(FTableName);
        if (!name.empty())
            FFonts[FTableFont] = {
                name, static_cast<uint8_t>(FTableCharset == 2 ? SYMBOL_CHARSET : DEFAULT_CHARSET)};
        FTableName.clear();
    }

    void UnicodeUnit(char32_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            FHighSurrogate = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (FHighSurrogate)
                Emit(0x10000 + ((FHighSurrogate - 0xD800) << 10) + (u - 0xDC00));
            FHighSurrogate = 0;
            return;
        }
        FHighSurrogate = 0;
        Emit(u);
    }

    // For characters that can be fallback text and so use up FSkipChars. UnicodeUnit calls Emit
    // directly, because its character is the one the fallback stands in for.
    void Char(char32_t c) {
        if (FSkipChars > 0) {
            --FSkipChars;
            return;
        }
        Emit(c);
    }

    // A character of the current destination.
    void Emit(char32_t c) {
        // Content ends the start of the group, so a \* after it no longer marks a destination.
        FState.GroupStart = false;
        switch (FState.Skip) {
        case dSkip:
            return;
        case dFontTable:
            if (c == ';')
                CommitFont();
            else
                AppendUtf8(FTableName, c);
            return;
        case dColorTable:
            if (c == ';') {
                // Packs the colour with red in the lowest byte, the order the writer takes apart.
                // Entries are pushed in file order, so their position is the number \cf uses.
                FColors.push_back(FColorHas ? static_cast<TColor>(FRed | (FGreen << 8) | (FBlue << 16))
                                            : clWindowText);
                FColorHas = false;
                FRed = FGreen = FBlue = 0;
            }
            return;
        case dText:
            Text(c);
            return;
        }
    }

    // Starts from the default format, so an unknown font number keeps the default name and
    // charset. A colour number beyond the table gives the automatic colour. Size and style come
    // from the state.
    TCharFormat Resolve() const {
        TCharFormat f = FDefaults;
        int font = FState.Font >= 0 ? FState.Font : FDefaultFont;
        auto it = FFonts.find(font);
        if (it != FFonts.end()) {
            f.Name = it->second.first;
            f.Charset = it->second.second;
        }
        f.HalfPoints = FState.HalfPoints;
        f.Color = FState.Color < static_cast<int>(FColors.size()) ? FColors[FState.Color] : clWindowText;
        f.Style = FState.Style;
        return f;
    }

    // Collects characters while their format stays the same and flushes when it changes, so the
    // document gets one Insert per run, not one per character.
    void Text(char32_t c) {
        if (FState.Skip != dText)
            return;
        TCharFormat f = Resolve();
        if (!FPending.empty() && !(f == FPendingFormat))
            Flush();
        FPendingFormat = f;
        FPending.push_back(c);
        FTextPara = FState.Para;
    }

    void Break() {
        if (FState.Skip != dText)
            return;
        Text(RichParagraphBreak);
        // The paragraph the break ends takes the paragraph properties in force.
        Flush();
        // After the insert the document ends with the new, still empty paragraph, so the one just
        // ended is second to last: with "one" and its break there are two paragraphs, and index 0
        // is formatted.
        int para = FOut->ParagraphCount() - 2;
        if (para >= 0)
            FOut->SetParaFormat(para, FState.Para);
        FTextPara = FState.Para;
    }

    // Must run before anything that relies on the paragraph count, since pending characters are
    // not in the document yet.
    void Flush() {
        if (FPending.empty())
            return;
        FOut->Insert(FOut->Length(), FPending, FPendingFormat);
        FPending.clear();
    }

    std::string_view FIn;
    size_t FPos = 0;
    TCharFormat FDefaults;
    TRichDocument* FOut = nullptr;
    TState FState;
    std::vector<TState> FStack;
    size_t FTooDeep = 0; // open groups beyond kMaxGroupDepth
    int FSkipChars = 0;
    // The first half of a surrogate pair waiting for its second; 0 when there is none.
    char32_t FHighSurrogate = 0;
    int FDefaultFont = 0;
    std::map<int, std::pair<std::string, uint8_t>> FFonts;
    int FTableFont = 0;
    int FTableCharset = 0;
    std::string FTableName;
    std::vector<TColor> FColors;
    bool FColorHas = false;
    int FRed = 0, FGreen = 0, FBlue = 0;
    std::u32string FPending;
    TCharFormat FPendingFormat;
    // The paragraph format for the text read last. It lies outside TState so that closing braces
    // do not undo it.
    TParaFormat FTextPara;
};

} // namespace

// Out-of-range arguments are cut to the document. Len is compared with what remains after Pos, so
// a very large value cannot overflow a sum.
std::string WriteRtf(const TRichDocument& Doc, int Pos, int Len) {
    Pos = std::clamp(Pos, 0, Doc.Length());
    if (Len < 0 || Len > Doc.Length() - Pos)
        Len = Doc.Length() - Pos;
    return TRtfWriter(Doc, Pos, Len).Write();
}

// Makes the same test as the reader, so bytes accepted here are not refused by ReadRtf with
// EParserError.
bool IsRtf(std::string_view Bytes) {
    size_t start = Bytes.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && Bytes.substr(start, 5) == "{\\rtf";
}

// Parses into a separate document first: if the reader raises EParserError, Doc still has its old
// content. Doc's default format fills in what the RTF leaves open.
void ReadRtf(std::string_view Rtf, TRichDocument& Doc) {
    TRichDocument read;
    TRtfReader(Rtf, Doc.DefaultFormat()).Read(read);
    Doc.Clear();
    Doc.Insert(0, read);
}

} // namespace plat
