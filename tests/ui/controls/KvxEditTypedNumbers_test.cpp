// What a user types into a typed edit is what the program reads from it: Ctrl+A takes the whole value,
// typing replaces a selection, the number typed is the FloatValue, and each change of the text is told
// once, the first key that replaces a selection included.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CompiledLocale.h"
#include "EditTestUtil.h"
#include "ExternalTool.h"

using namespace plat;
using namespace ui;
using namespace edittest;

namespace {

class TypedNumbersTest : public EditFixture {
protected:
    // Keys as a user presses them: '^' is Ctrl+A, '\b' Backspace; everything else is typed.
    void Press(const std::string& keys) {
        for (char k : keys) {
            if (k == '^')
                Driver.PressKey('A', modControl);
            else if (k == '\b')
                Driver.PressKey(VK_BACK);
            else
                Driver.Type(std::string(1, k));
        }
    }
    // A click behind the text leaves the caret at its end and nothing selected (the clock moves on, so
    // that clicks of successive cases are no double click).
    void ClickAtEnd(TKvxEdit* e) {
        Driver.Advance(1000, 250);
        Driver.Click(e, TPoint(e->ClientWidth() - 3, e->ClientHeight() / 2));
        ASSERT_TRUE(e->Focused());
        ASSERT_EQ(e->SelLength(), 0);
    }
};

// The parameter dialogs' 11-decimal edits in the shortest form, and the live window's value edits
// with two fixed decimals.
struct TNumberEdit {
    const char* Name;
    int Precision;
    TPrecisionDisplay Display;
    bool Signed;
    double Start;
};
const TNumberEdit kShortest11{"11 decimals, shortest", 11, pdShortest, true, 0};
const TNumberEdit kFixed2{"2 decimals", 2, pdNormal, false, 50};

TEST_F(TypedNumbersTest, TheNumberTypedIsTheValueRead) {
    struct Case {
        const TNumberEdit& Kind;
        bool GermanSeparators;
        bool CtrlA; // else typed behind the text shown
        const char* Keys;
        double Value;
    } cases[] = {
        {kShortest11, false, true, "1000.5", 1000.5},
        {kShortest11, false, false, "1000.5", 1000.5},
        {kShortest11, false, true, "-0.25", -0.25},
        {kShortest11, false, true, "0.00000000001", 1e-11},
        {kShortest11, false, true, "1,000.5", 1000.5},
        {kShortest11, true, true, "1000,5", 1000.5},
        {kShortest11, true, true, "-0,000002", -2e-6},
        {kFixed2, false, true, "123.45", 123.45},
        {kFixed2, false, true, "7", 7},
        {kFixed2, false, true, "1.999", 1.99}, // a third decimal is refused, as shown
        {kFixed2, false, false, "5", 50},      // behind all decimals: refused, as shown
        {kFixed2, true, true, "123,45", 123.45},
        {kFixed2, true, true, "0,5", 0.5},
        // Leaving does not round what was typed with an exponent to the field's decimals.
        {kShortest11, false, true, "1.5E-13", 1.5e-13},
        {kFixed2, true, true, "1,5e-3", 0.0015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Kind.Name) + (c.GermanSeparators ? ", german: " : ", english: ") +
                     (c.CtrlA ? "Ctrl+A " : "") + c.Keys);
        TScopedFormatSettings locale(c.GermanSeparators ? German() : English());
        Edit->SetEditType(etFloat);
        Edit->SetPrecision(c.Kind.Precision);
        Edit->SetPrecisionDisplay(c.Kind.Display);
        Edit->SetSigned(c.Kind.Signed);
        Edit->SetFloatValue(c.Kind.Start);
        ClickAtEnd(Edit);
        Press(std::string(c.CtrlA ? "^" : "") + c.Keys);
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), c.Value) << Edit->Text();
        Other->SetFocus(); // leaving tidies the text, never the number
        Driver.Pump();
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), c.Value) << Edit->Text();
    }
}

// Every form a float field writes, "1E-6" and "1.50000000000000000E+020" among them, typed back gives
// the value it was written for: none of its keys is dropped on the way.
TEST_F(TypedNumbersTest, TypingTheFormShownGivesItsValueBack) {
    const TNumberEdit unsignedShortest{"11 decimals, shortest, unsigned", 11, pdShortest, false, 0};
    const struct {
        const TNumberEdit& Kind;
        double Value;
    } cases[] = {
        {unsignedShortest, 1e-6}, {unsignedShortest, 1.25e-7}, {unsignedShortest, 2e20},
        {kShortest11, -3.5e-9},   {kShortest11, 1000.5},       {kFixed2, 1.5e20},
        {kFixed2, 2047},
    };
    for (bool german : {false, true}) {
        for (const auto& c : cases) {
            TScopedFormatSettings locale(german ? German() : English());
            Edit->SetEditType(etFloat);
            Edit->SetPrecision(c.Kind.Precision);
            Edit->SetPrecisionDisplay(c.Kind.Display);
            Edit->SetSigned(c.Kind.Signed);
            Edit->SetFloatValue(c.Value);
            const std::string shown = Edit->Text();
            SCOPED_TRACE(std::string(c.Kind.Name) + (german ? ", german: " : ", english: ") + shown);
            ClickAtEnd(Edit);
            Press("^" + shown);
            EXPECT_EQ(Edit->Text(), shown);
            EXPECT_DOUBLE_EQ(Edit->FloatValue(), c.Value);
            Other->SetFocus();
            Driver.Pump();
        }
    }
    // Typed in small letters too; any other letter stays out.
    TScopedFormatSettings locale(English());
    Edit->SetPrecision(11);
    Edit->SetPrecisionDisplay(pdShortest);
    Edit->SetSigned(false);
    ClickAtEnd(Edit);
    Press("^1e3x");
    EXPECT_EQ(Edit->Text(), "1e3");
    EXPECT_DOUBLE_EQ(Edit->FloatValue(), 1000);
}

// A float edit as a program makes it, in the user's locale. Its Precision decides its decimals: 0 (the
// default) makes it a field of whole numbers that drops the separator key, a negative one takes any
// decimals, a positive one that many. An exponent goes in whatever the precision; the other locale's
// separator is its thousands separator, so "4,75" under C is no number rather than 475.
TEST_F(TypedNumbersTest, AFloatFieldTakesDecimalsByItsPrecisionAndAnExponentAlways) {
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    struct Case {
        int Precision;
        const char* Keys;
        std::optional<double> ValueC, ValueDe; // none: the text is no number
    } const cases[] = {
        {0, "4.75", 475, {}},   {0, "4,75", {}, 475},   {0, "1E-6", 1e-6, 1e-6},
        {-1, "4.75", 4.75, {}}, {-1, "4,75", {}, 4.75}, {-1, "1E-6", 1e-6, 1e-6},
        {2, "4.75", 4.75, {}},  {2, "4,75", {}, 4.75},  {2, "1E-6", 1e-6, 1e-6},
    };
    for (const Case& c : cases) {
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            SCOPED_TRACE(std::string(c.Keys) + ", precision " + std::to_string(c.Precision) + ", decimal '" +
                         fs->DecimalSeparator + "'");
            TScopedFormatSettings locale(*fs);
            auto* edit = New(120, 60);
            edit->SetEditType(etFloat);
            edit->SetPrecision(c.Precision);
            ClickAtEnd(edit);
            Press("^" + std::string(c.Keys));
            const std::optional<double> value = fs == &neutral ? c.ValueC : c.ValueDe;
            Driver.PressKey(VK_TAB);
            ASSERT_FALSE(edit->Focused());
            EXPECT_EQ(edit->HoldsNumber(), value.has_value()) << edit->Text();
            if (value) {
                EXPECT_DOUBLE_EQ(edit->FloatValue(), *value) << edit->Text();
            }
            delete edit;
        }
    }
}

TEST_F(TypedNumbersTest, TheShortestFormShowsNumbersWithoutPaddedDecimals) {
    struct Case {
        bool GermanSeparators;
        double Value;
        const char* Shown;
    } cases[] = {{false, 0, "0"},           {false, 1e-6, "1E-6"},     {false, 2000, "2000"},
                 {false, -0.5, "-0.5"},     {false, 1.5e-7, "1.5E-7"}, {true, -0.5, "-0,5"},
                 {true, 1.25e-6, "1,25E-6"}};
    for (const Case& c : cases) {
        TScopedFormatSettings locale(c.GermanSeparators ? German() : English());
        Edit->SetEditType(etFloat);
        Edit->SetPrecision(11);
        Edit->SetPrecisionDisplay(pdShortest);
        Edit->SetFloatValue(c.Value);
        EXPECT_EQ(Edit->Text(), c.Shown);
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), c.Value) << c.Shown;
    }
}

// Ctrl+A takes the value (never the fixed affixes) whatever characters the type accepts, and the next
// accepted key replaces it.
TEST_F(TypedNumbersTest, CtrlASelectsTheValueAndTheNextKeyReplacesIt) {
    struct Case {
        TKvxEditType Type;
        const char* Start;
        const char* Key;
        const char* After;
    } cases[] = {
        {etString, "Pixel", "W", "W"},     {etNumeric, "123", "7", "7"},   {etFloat, "1.50", "2", "2"},
        {etMoney, "1,234.00", "5", "5"},   {etHex, "AB", "C", "C"},        {etRange, "1-3", "5", "5"},
        {etAlphaNumeric, "ab1", "z", "z"}, {etValidChars, "aa", "b", "b"}, {etUppercase, "AB", "c", "C"},
        {etMixedCase, "Ab", "c", "C"},     {etLowerCase, "ab", "C", "c"},
    };
    for (bool affixes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kKvxEditTypeNames[c.Type]) + (affixes ? " with affixes" : ""));
            Edit->SetEditType(c.Type);
            Edit->SetPrecision(c.Type == etFloat || c.Type == etMoney ? 2 : 0);
            Edit->SetValidChars("ab");
            Edit->SetPrefix(affixes ? "$ " : "");
            Edit->SetSuffix(affixes ? " kg" : "");
            Edit->SetWindowTextRaw(Edit->Prefix() + c.Start + Edit->Suffix());
            ClickAtEnd(Edit);
            Press("^");
            EXPECT_EQ(Edit->SelStart(), affixes ? 2 : 0);
            EXPECT_EQ(Edit->SelText(), c.Start);
            Press(c.Key);
            EXPECT_EQ(Edit->Text(), c.After);
            EXPECT_EQ(Edit->WindowText(), Edit->Prefix() + c.After + Edit->Suffix());
            Other->SetFocus();
            Driver.Pump();
        }
    }
}

TEST_F(TypedNumbersTest, EveryChangeOfTheTextIsToldOnceWithTheNewText) {
    struct Case {
        const char* Name;
        TKvxEditType Type;
        const char* Start;
        const char* Keys;
        std::vector<std::string> Seen; // the value at each OnChange, in order
    } cases[] = {
        {"a title replaced by one key", etString, "Pixel", "^W", {"W"}},
        {"a title replaced by two keys", etString, "Pixel", "^Wa", {"W", "Wa"}},
        {"a title erased", etString, "Pixel", "^\b", {""}},
        {"a title typed on", etString, "Pixel", "s\b", {"Pixels", "Pixel"}},
        {"a value replaced by one digit", etFloat, "50.00", "^7", {"7"}},
        {"a value replaced by its sign", etNumeric, "12", "^-", {"-"}},
        {"a value erased", etNumeric, "12", "^\b", {""}},
        {"a refused key", etNumeric, "12", "^a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->SetEditType(c.Type);
        Edit->SetPrecision(c.Type == etFloat ? 2 : 0);
        Edit->SetSigned(true);
        Edit->SetWindowTextRaw(c.Start);
        std::vector<std::string> seen;
        Edit->OnChange = [&](TObject*) { seen.push_back(Edit->Text()); };
        ClickAtEnd(Edit);
        Press(c.Keys);
        EXPECT_EQ(seen, c.Seen);
        Edit->OnChange = nullptr;
        Other->SetFocus();
        Driver.Pump();
    }
}

} // namespace
