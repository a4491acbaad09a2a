// The typed edit's value model: how text becomes a number and back, per edit type and locale.
#include <gtest/gtest.h>

#include "EditTestUtil.h"

using namespace plat;
using namespace ui;
using namespace edittest;

namespace {

// Checks how a typed edit turns text into a number and a number back into text. The first tests
// call the static conversion functions of TKvxEdit, which need only the locale; the later ones
// drive the fixture's Edit. There the edit type is set before the text, because it decides how
// text is read, formatted or refused. SetWindowTextRaw puts a text in as it stands, while
// SetTextProp formats it by type and precision. A TScopedFormatSettings sets the separators for
// the rest of its scope, so it has to live as long as the reads and writes it is meant for.
class EditValueTest : public EditFixture {};

TEST(EditValueRules, ClassifiesNumberTexts) {
    TScopedFormatSettings locale(English());
    struct Case {
        const char* Text;
        // In these cases 0 stands for plain digits, 1 for a number with a sign, decimals or
        // grouping, 5 for hex digits and 2 for the rest, the empty text included. "123" gives 0
        // although its characters are hex digits too, so the decimal classes come before the hex
        // one.
        int Class;
    } cases[] = {{"123", 0},     {"-1.5", 1}, {"1A", 5},    {"", 2},    {"1.2.3", 2}, {"--1", 2},
                 {"1,234.5", 1}, {",12", 2},  {"1,2,3", 2}, {"abc", 5}, {"1x", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TKvxEdit::ClassifyNumberText(c.Text), c.Class) << c.Text;
}

// A new word begins after a blank, a hyphen or an opening parenthesis but not after an apostrophe,
// hence "D'artagnan". Letters inside a word are lowered, except after the prefixes "Mc" and "Mac";
// the numeral "iii" goes to capitals as a whole.
TEST(EditValueRules, MixedCaseCapitalisesWordsAndNamePrefixes) {
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {{"mcdonald", "McDonald"},
                 {"macarthur", "MacArthur"},
                 {"henry iii", "Henry III"},
                 {"o-brien smith", "O-Brien Smith"},
                 {"d'ARTAGNAN", "D'artagnan"},
                 {"JOHN (jack) doe", "John (Jack) Doe"},
                 {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(TKvxEdit::ToMixedCase(c.In), c.Out) << c.In;
}

TEST(EditValueRules, HexTextIgnoresForeignCharactersAndWrapsIn32Bits) {
    EXPECT_EQ(TKvxEdit::HexTextToInt("FF"), 255);
    // The minus is skipped like any other foreign character, so the result is 31 and not -31.
    EXPECT_EQ(TKvxEdit::HexTextToInt("-1f"), 31);
    // Nine digits are more than 32 bits hold: the leading 1 falls out, and the remaining FFFFFFFF
    // read as a signed integer is -1.
    EXPECT_EQ(TKvxEdit::HexTextToInt("1FFFFFFFF"), -1);
    EXPECT_EQ(TKvxEdit::HexTextToInt(""), 0);
}

// A thousand separator that groups no three digits makes the text no number: "50,00" typed with the
// other locale's decimal separator is not 5000.
TEST(EditValueRules, ThousandSeparatorsCountOnlyWhereTheyGroupThreeDigits) {
    {
        // The inner block ends the English settings before the German ones begin.
        TScopedFormatSettings locale(English());
        EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat("50,00"), 0);
        EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat("1,234.5"), 1234.5);
        EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat("x"), 0);
    }
    TScopedFormatSettings locale(German());
    EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat("1.234,5"), 1234.5);
    // Under German settings the point is the thousand separator. Here it is followed by one digit
    // instead of three, so the text is no number and the result is 0.
    EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat("1234.5"), 0);
    // Blanks around the number are ignored and an exponent is read: 2,5 times 10 is 25.
    EXPECT_DOUBLE_EQ(TKvxEdit::ValueToFloat(" 2,5E1 "), 25);
}

// FloatValue gives 0 both for "0" and for a text that is no number, so a caller who must tell them
// apart has to ask HoldsNumber. NoNumberReason then gives the message for the user, and is empty
// when HoldsNumber is true. A string edit passes with any of its texts here, the empty one
// included.
TEST_F(EditValueTest, NumberEditsTellTextThatIsNoNumberFromZero) {
    TScopedFormatSettings locale(English());
    struct Case {
        TKvxEditType Type;
        const char* Text;
        bool Number;
        // In a float edit IntegerValue takes the digits up to the first separator, whether or not
        // the whole text is a number: "1,000.5" gives 1 and "1000,5" gives 1000. A numeric edit
        // reads across valid grouping, so "12,000" gives 12000.
        int Integer;
        const char* Reason;
    } cases[] = {
        {etFloat, "1,000.5", true, 1, ""},
        {etFloat, "1000,5", false, 1000, "'1000,5' is not a valid floating point value"},
        {etFloat, "", false, 0, "The field is empty: enter a number"},
        {etFloat, "-", false, 0, "'-' is not a valid floating point value"},
        {etFloat, ".", false, 0, "'.' is not a valid floating point value"},
        {etFloat, "0", true, 0, ""},
        {etNumeric, "12,000", true, 12000, ""},
        {etNumeric, "1,0", false, 0, "'1,0' is not a valid integer value"},
        {etNumeric, "", false, 0, "The field is empty: enter a whole number"},
        {etString, "1,0", true, 0, ""},
        {etString, "", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " type " + std::to_string(c.Type));
        Edit->SetEditType(c.Type);
        Edit->SetWindowTextRaw(c.Text);
        EXPECT_EQ(Edit->HoldsNumber(), c.Number);
        EXPECT_EQ(Edit->NoNumberReason(), c.Reason);
        EXPECT_EQ(Edit->IntegerValue(), c.Integer);
        if (c.Type != etString && !c.Number) {
            EXPECT_EQ(Edit->FloatValue(), 0);
        }
    }
}

// An empty value becomes "0" in the number types but stays empty in a string edit. Text that is no
// number is kept as it is, as "abc" in the numeric case shows. A precision of -1 leaves the
// decimals as they were given.
TEST_F(EditValueTest, WritingAValueFormatsItByType) {
    struct Case {
        TKvxEditType Type;
        int Precision;
        TPrecisionDisplay Display;
        const char* Value;
        const char* Shown;
    } cases[] = {
        {etNumeric, 0, pdNormal, "", "0"},
        {etFloat, 0, pdNormal, "", "0"},
        {etMoney, 0, pdNormal, "", "0"},
        {etHex, 0, pdNormal, "", "0"},
        {etString, 0, pdNormal, "", ""},
        {etFloat, 2, pdNormal, "3", "3.00"},
        {etFloat, 2, pdShortest, "3.50", "3.5"},
        {etMoney, 2, pdNormal, "1234.5", "1,234.50"},
        {etHex, 0, pdNormal, "ab", "AB"},
        {etNumeric, 0, pdNormal, "abc", "abc"},
        {etFloat, -1, pdNormal, "1.2345", "1.2345"},
    };
    for (const Case& c : cases) {
        Edit->SetEditType(c.Type);
        Edit->SetPrecisionDisplay(c.Display);
        Edit->SetPrecision(c.Precision);
        Edit->SetTextProp(c.Value);
        EXPECT_EQ(Edit->Text(), c.Shown) << kKvxEditTypeNames[c.Type] << " " << c.Value;
        // A value written through SetTextProp does not count as a modification, whereas
        // SetFloatValue leaves ModifiedState true in NumericValuesSurviveTheirThousandSeparators.
        EXPECT_FALSE(Edit->ModifiedState());
        // Back to a plain string edit, so that type, precision and display of one case do not
        // reach into the next.
        Edit->SetTextProp("");
        Edit->SetPrecision(0);
        Edit->SetPrecisionDisplay(pdNormal);
        Edit->SetEditType(etString);
    }
}

TEST_F(EditValueTest, AffixesSurroundTheValueAndAreNotPartOfIt) {
    Edit->SetEditType(etNumeric);
    Edit->SetTextProp("12");
    Edit->SetPrefix("$ ");
    Edit->SetSuffix(" kg");
    EXPECT_EQ(Edit->WindowText(), "$ 12 kg");
    EXPECT_EQ(Edit->Text(), "12");
    EXPECT_EQ(Edit->IntegerValue(), 12);
    // Writing a value replaces only the part between the affixes; prefix and suffix stay in the
    // window text.
    Edit->SetIntegerValue(7);
    EXPECT_EQ(Edit->WindowText(), "$ 7 kg");
    Edit->SetPrefix("");
    EXPECT_EQ(Edit->WindowText(), "7 kg");
}

TEST_F(EditValueTest, ShortestFormFollowsTheLocale) {
    TScopedFormatSettings german(German());
    Edit->SetEditType(etFloat);
    Edit->SetPrecisionDisplay(pdShortest);
    Edit->SetTextProp("3,50");
    EXPECT_EQ(Edit->Text(), "3,5");
    Edit->SetPrecision(11);
    Edit->SetFloatValue(0.000001);
    // 0,000001 would fit into 11 decimals, but the shortest form writes it with an exponent, and
    // that form must read back to the same value.
    EXPECT_NE(Edit->Text().find('E'), std::string::npos) << Edit->Text();
    EXPECT_DOUBLE_EQ(Edit->FloatValue(), 0.000001);
}

// A numeric edit writes a float with thousand separators; reading it as an integer must see the whole
// number, not stop at the separator.
TEST_F(EditValueTest, NumericValuesSurviveTheirThousandSeparators) {
    for (const TFormatSettings& fs : {English(), German()}) {
        TScopedFormatSettings locale(fs);
        Edit->SetEditType(etNumeric);
        Edit->SetFloatValue(2047);
        EXPECT_EQ(Edit->Text(), std::string("2") + fs.ThousandSeparator + "047");
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), 2047);
        EXPECT_EQ(Edit->IntegerValue(), 2047);
        EXPECT_TRUE(Edit->ModifiedState());
        // Seven digits bring two separators and a sign, so reading has to pass more than one
        // group.
        Edit->SetFloatValue(-1234567);
        EXPECT_EQ(Edit->IntegerValue(), -1234567);
    }
}

// The texts use a decimal point and no settings are chosen here, so the test relies on such
// separators being in force already.
TEST_F(EditValueTest, ReadsNumbersPerType) {
    struct Case {
        TKvxEditType Type;
        const char* Text;
        // Float and Integer are read by different rules and may disagree: a string edit gives 3.5
        // and 0 for "3.5abc", a numeric edit gives 0 and 31 for "0x1F". A money edit reads its
        // integer across the grouping, 1234 from "1,234.56", where a float edit stops at the
        // separator.
        double Float;
        int Integer;
    } cases[] = {
        {etFloat, "-", 0, 0},
        {etFloat, "1,234.5", 1234.5, 1},
        {etFloat, "12.50", 12.5, 12},
        {etMoney, "12.", 12, 12},
        {etMoney, "1,234.56", 1234.56, 1234},
        {etString, "3.5abc", 3.5, 0},
        {etString, "abc", 0, 0},
        {etHex, "FF", 255, 255},
        {etRange, "1-5", 0, 0},
        {etNumeric, "0x1F", 0, 31},
        {etNumeric, "", 0, 0},
        {etNumeric, "-12a", 0, 12},
    };
    for (const Case& c : cases) {
        Edit->SetEditType(c.Type);
        Edit->SetWindowTextRaw(c.Text);
        EXPECT_DOUBLE_EQ(Edit->FloatValue(), c.Float) << kKvxEditTypeNames[c.Type] << " '" << c.Text << "'";
        EXPECT_EQ(Edit->IntegerValue(), c.Integer) << kKvxEditTypeNames[c.Type] << " '" << c.Text << "'";
        Edit->SetEditType(etString);
    }
}

TEST_F(EditValueTest, WritesNumbersPerType) {
    Edit->SetEditType(etHex);
    Edit->SetIntegerValue(-1);
    EXPECT_EQ(Edit->Text(), "FFFFFFFF");
    // A float is written to hex through 64 bits and an integer through 32, so -1 gives sixteen F
    // here and eight above.
    Edit->SetFloatValue(-1);
    EXPECT_EQ(Edit->Text(), "FFFFFFFFFFFFFFFF");
    // The fraction is cut off, not rounded: 255.9 becomes 255, which is FF.
    Edit->SetFloatValue(255.9);
    EXPECT_EQ(Edit->Text(), "FF");
    Edit->SetEditType(etFloat);
    Edit->SetPrecision(2);
    Edit->SetIntegerValue(3);
    EXPECT_EQ(Edit->Text(), "3.00");
    Edit->SetEditType(etRange);
    Edit->SetTextProp("1-3");
    // A range edit takes no single number, so the write leaves its text alone.
    Edit->SetFloatValue(5);
    EXPECT_EQ(Edit->Text(), "1-3");
}

TEST_F(EditValueTest, MoneyRegroupsTheIntegerPartAndKeepsTheCaretFromTheEnd) {
    Edit->SetEditType(etMoney);
    for (bool grouped : {true, false}) {
        Edit->SetAutoThousandSeparator(grouped);
        Edit->SetWindowTextRaw("-1234567.5");
        Edit->SetSelStart(3); // two characters into the digits, 7 from the end
        Edit->FormatMoney();
        EXPECT_EQ(Edit->Text(), grouped ? "-1,234,567.5" : "-1234567.5");
        // Grouping makes 12 characters out of 10, so the caret moves from 3 to 5; ungrouped it
        // stays at 3. The distance counts characters, separators included.
        EXPECT_EQ(Edit->CharCount() - Edit->SelStart(), 7);
    }
}

TEST_F(EditValueTest, ChangingTheTypeResetsValuesItCannotRead) {
    struct Case {
        TKvxEditType To;
        const char* Text;
        const char* After;
    } cases[] = {{etNumeric, "12", "12"},  {etNumeric, "1.5", "0"}, {etFloat, "1.5", "1.5"},
                 {etFloat, "abc", "0.00"}, {etHex, "1A", "1A"},     {etHex, "xyz", "0"}};
    for (const Case& c : cases) {
        Edit->SetEditType(etString);
        // The precision is set while the edit is still a string edit, because the change of type
        // already writes the replacing zero with its decimals: "abc" becomes "0.00".
        Edit->SetPrecision(c.To == etFloat ? 2 : 0);
        Edit->SetTextProp(c.Text);
        Edit->SetEditType(c.To);
        EXPECT_EQ(Edit->Text(), c.After) << kKvxEditTypeNames[c.To] << " " << c.Text;
    }
    Edit->SetEditType(etNumeric);
    // A numeric edit holds whole numbers only and keeps its precision at 0 whatever is set.
    Edit->SetPrecision(3);
    EXPECT_EQ(Edit->Precision(), 0);
    Edit->SetEditType(etPassword);
    EXPECT_EQ(Edit->PasswordChar(), U'*');
    EXPECT_FALSE(Edit->CanUndo());
}

// An at sign counts only with something before it, and "www" only with more behind it, in capitals
// or small letters.
TEST_F(EditValueTest, LinksAreRecognisedBySchemeAtSignOrWwwPrefix) {
    struct Case {
        const char* Text;
        bool Link;
    } cases[] = {{"http://x.org", true}, {"a@b", true},    {"@b", false},        {"WWW.x.org", true},
                 {"www", false},         {"plain", false}, {"mailto:me@x", true}};
    for (const Case& c : cases) {
        Edit->SetTextProp(c.Text);
        EXPECT_EQ(Edit->IsURL(), c.Link) << c.Text;
    }
}

} // namespace
