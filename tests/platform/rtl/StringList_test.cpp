/*
 * Exercises string lists: sorting and duplicates, name and value lines, delimited and line-broken
 * text, owned objects, change events, streaming and files. Most tests load a list with Fill, act
 * on it and compare a copy of its lines taken by Of, while ErrorOf turns an expected exception
 * into a message to compare. The last test applies the same random edits to a hashed and a plain
 * list, with the plain one as the reference.
 */
#include "platform/rtl/StringList.h"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Stream.h"

using namespace plat;

namespace {

using Lines = std::vector<std::string>;

Lines Of(const TStrings& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// Goes through Clear and Add, so it raises change events like other edits, and a sorted list would
// place the lines by its own order.
void Fill(TStrings& list, const Lines& lines) {
    list.Clear();
    for (const std::string& s : lines)
        list.Add(s);
}

// Counts its own destruction, to check which list frees what.
struct TCounted : TObject {
    // Keeps a reference, so the counter has to outlive each object that counts on it.
    explicit TCounted(int& deaths) : FDeaths(deaths) {}
    ~TCounted() override { ++FDeaths; }
    int& FDeaths;
};

// Catches string list errors only; another exception passes through and fails the test. When
// nothing is thrown, the "(no error)" text makes the comparison fail readably.
std::string ErrorOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const EStringListError& e) {
        return e.Message();
    }
    return "(no error)";
}

// A component with a list of lines, like a memo.
class TLinesHolder : public TComponent {
    PLAT_CLASS(TLinesHolder)
public:
    explicit TLinesHolder(TComponent* owner) : TComponent(owner) {}
    TStringList* Lines() const { return FLines.get(); }

private:
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};

PLAT_CLASS_INFO(TLinesHolder, TComponent)
PLAT_PROPERTIES(TLinesHolder) {
    // Registered with a getter alone: the holder keeps its list, and streaming fills that list in
    // place.
    props.Object("Lines", &TLinesHolder::Lines);
}

} // namespace

TEST(TStringList, SortedInsertionWithEachDuplicatesMode) {
    // Without case, dupIgnore keeps the first comer, so "Cherry" stays and both "cherry" are
    // dropped; dupAccept keeps equal lines in the order they were added. With case, capitals sort
    // before small letters, which puts "Cherry" ahead of "apple".
    const struct {
        TDuplicates dup;
        bool caseSensitive;
        Lines expected;
    } cases[] = {
        {dupIgnore, false, {"apple", "b", "Cherry"}},
        {dupAccept, false, {"apple", "Apple", "b", "Cherry", "cherry", "cherry"}},
        {dupIgnore, true, {"Apple", "Cherry", "apple", "b", "cherry"}},
        {dupAccept, true, {"Apple", "Cherry", "apple", "b", "cherry", "cherry"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // The rules for duplicates and case are set before the first Add, since a sorted list
        // applies them as each line comes in.
        list.SetDuplicates(c.dup);
        list.SetCaseSensitive(c.caseSensitive);
        list.SetSorted(true);
        for (const char* s : {"Cherry", "apple", "b", "Apple", "cherry", "cherry"})
            list.Add(s);
        EXPECT_EQ(Of(list), c.expected) << c.dup << " " << c.caseSensitive;
    }

    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    list.Add("one");
    // The list ignores case by default, so "ONE" counts as a duplicate of "one".
    EXPECT_EQ(ErrorOf([&] { list.Add("ONE"); }), "String list does not allow duplicates");
    EXPECT_EQ(Of(list), Lines{"one"});
    list.SetDuplicates(dupIgnore);
    // An ignored duplicate answers the index of the line already there.
    EXPECT_EQ(list.Add("ONE"), 0);
}

TEST(TStringList, CaseInsensitiveForEveryLetter) {
    TStringList list;
    Fill(list, {"\xC3\x89t\xC3\xA9", "Zeta"}); // "Été"
    // The same word with the case of each letter swapped, the accented ones included.
    EXPECT_EQ(list.IndexOf("\xC3\xA9T\xC3\x89"), 0);
    list.SetSorted(true);
    // The order is not that of a dictionary, which would put the accented E before Z.
    EXPECT_EQ(Of(list), (Lines{"Zeta", "\xC3\x89t\xC3\xA9"}));
    EXPECT_EQ(list.IndexOf("\xC3\xA9t\xC3\xA9"), 1);
}

TEST(TStringList, FindAndIndexOfFollowCaseSensitivity) {
    TStringList list;
    Fill(list, {"delta", "Alpha", "charlie", "bravo"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    list.SetSorted(true);
    EXPECT_EQ(Of(list), (Lines{"Alpha", "bravo", "charlie", "delta"}));
    int index = -1;
    EXPECT_TRUE(list.Find("charlie", index));
    EXPECT_EQ(index, 2);
    // Not found, but the index still tells where to insert: "c" belongs after "bravo" and before
    // "charlie", at 2.
    EXPECT_FALSE(list.Find("c", index));
    EXPECT_EQ(index, 2); // where it would go
    // Turning case sensitivity off re-sorts, so the binary search stays right.
    list.Add("ALPHA2");
    // With case, "ALPHA2" stands before "Alpha", as 'L' is less than 'l'. Without case "alpha" is
    // the shorter of the two and comes first, so the lines must change places.
    list.SetCaseSensitive(false);
    EXPECT_EQ(Of(list), (Lines{"Alpha", "ALPHA2", "bravo", "charlie", "delta"}));
    EXPECT_EQ(list.IndexOf("alpha2"), 1);
}

TEST(TStringList, ErrorsLeaveTheListAsItWas) {
    TStringList list;
    Fill(list, {"b", "a"});
    EXPECT_EQ(ErrorOf([&] { list.Get(2); }), "List index out of bounds (2)");
    EXPECT_EQ(ErrorOf([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    // Insert accepts an index equal to the count, to append; with two lines, 3 is the first one
    // refused.
    EXPECT_EQ(ErrorOf([&] { list.Insert(3, "x"); }), "List index out of bounds (3)");
    // The message names the index that is out of range, here the target and not the source.
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 2); }), "List index out of bounds (2)");
    EXPECT_EQ(ErrorOf([&] { list.SetValueFromIndex(5, "x"); }), "List index out of bounds (5)");

    list.SetSorted(true);
    // A sorted list owns its order, so whatever would place a line by index is refused.
    const std::string sortedError = "Operation not allowed on sorted list";
    EXPECT_EQ(ErrorOf([&] { list.Insert(0, "c"); }), sortedError);
    EXPECT_EQ(ErrorOf([&] { list.Put(0, "z"); }), sortedError);
    EXPECT_EQ(ErrorOf([&] { list.Exchange(0, 1); }), sortedError);
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 1); }), sortedError);
    EXPECT_EQ(ErrorOf([&] { list.CustomSort([](TStringList&, int, int) { return 0; }); }), sortedError);
    EXPECT_EQ(Of(list), (Lines{"a", "b"}));
}

TEST(TStringList, NameValueLines) {
    TStringList list;
    // One line each without a separator, with an empty name, with two separators and with an empty
    // value.
    Fill(list, {"plain", "Width=10", "=empty name", "color=red=dark", "Height="});
    EXPECT_EQ(list.Names(0), "");
    EXPECT_EQ(list.ValueFromIndex(0), "");
    EXPECT_EQ(list.Names(3), "color");
    // Only the first separator splits the line; later ones belong to the value.
    EXPECT_EQ(list.ValueFromIndex(3), "red=dark");
    EXPECT_EQ(list.Values("WIDTH"), "10");
    EXPECT_EQ(list.Values("plain"), "");
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    EXPECT_EQ(list.IndexOfName(""), 2);
    EXPECT_EQ(list.IndexOfName("height"), 4);

    list.SetValues("width", "20");
    // The whole line is rewritten, so the name takes on the caller's spelling.
    EXPECT_EQ(list[1], "width=20");
    list.SetValues("Depth", "3");
    EXPECT_EQ(list[5], "Depth=3");
    // Setting an empty value removes the line.
    list.SetValues("COLOR", "");
    EXPECT_EQ(list.IndexOfName("color"), -1);
    // Removing a name that is not there changes nothing and adds no line.
    list.SetValues("missing", "");
    // The line had no name, so it becomes an empty name, the separator and the value.
    list.SetValueFromIndex(0, "v");
    EXPECT_EQ(list[0], "=v");
    // With the color line gone, "Depth=3" has moved up from index 5 to 4.
    EXPECT_EQ(Of(list), (Lines{"=v", "width=20", "=empty name", "Height=", "Depth=3"}));

    list.SetNameValueSeparator(':');
    list.Add("key:value");
    EXPECT_EQ(list.Values("KEY"), "value");
    // Once ':' separates, "width=20" is a plain line without a name.
    EXPECT_EQ(list.Values("width"), "");
}

TEST(TStringList, CommaTextWritesAndReadsBack) {
    // Blanks, tabs, commas and quotes force quoting, with inner quotes doubled. A single empty
    // line is written as a pair of quotes, because an empty text already means no lines; next to a
    // comma an empty line needs none.
    const struct {
        Lines lines;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a,b"},
        {{"two words", "x"}, "\"two words\",x"},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"", ""}, ","},
        {{"a", "", "b"}, "a,,b"},
        {{" lead", "tab\there"}, "\" lead\",\"tab\there\""},
        {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        TStringList list;
        Fill(list, c.lines);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Of(back), c.lines) << c.text;
    }
}

TEST(TStringList, CommaTextReadsLooseInput) {
    // Blanks separate items as commas do, and those around a comma add no items. A closing quote
    // ends its item even when text follows at once, and an open quote runs to the end of the
    // input.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a b, c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"\"a b\"c", {"a b", "c"}},
        {"\"open ended", {"open ended"}},
        {"x,\"\"", {"x", ""}},
        {",", {"", ""}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(Of(list), c.lines) << c.text;
    }
}

TEST(TStringList, DelimitedTextWithOwnDelimiterAndStrictMode) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    // Without strict mode a blank splits too, so "a b" gives two lines, while the quotes protect
    // the ';' in "c;d".
    list.SetDelimitedText("a b;'c;d';e");
    EXPECT_EQ(Of(list), (Lines{"a", "b", "c;d", "e"}));
    list.SetStrictDelimiter(true);
    // Strict mode splits at the delimiter alone: blanks stay part of the line, and the last ';'
    // opens one more, empty line.
    list.SetDelimitedText(" a b ;'c;d';");
    EXPECT_EQ(Of(list), (Lines{" a b ", "c;d", ""}));
    // Only "c;d" is quoted, as it holds the delimiter; in strict mode blanks need no quotes.
    EXPECT_EQ(list.DelimitedText(), " a b ;'c;d';");
    // CommaText keeps to ',' and '"' whatever the list's own delimiter is.
    EXPECT_EQ(list.CommaText(), " a b ,c;d,");
    // Asking for CommaText must leave the list's own delimiter as it was.
    EXPECT_EQ(list.Delimiter(), ';');
}

TEST(TStringList, TextSplitsOnEveryLineEnd) {
    // A break ends a line and does not start one, so a final break adds nothing and "\r\n" alone
    // is one empty line. The pair counts once only in that order: "\n\r" is two breaks, and
    // "a\r\r\nb" is a lone "\r" followed by a pair.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"last without break", {"last without break"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Of(list), c.lines) << testing::PrintToString(c.text);
    }
    TStringList list;
    Fill(list, {"a", "", "b"});
    // Each line is written with a break after it, the last one included.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    list.SetLineBreak("\n");
    EXPECT_EQ(list.Text(), "a\n\nb\n");
}

TEST(TStringList, OwnedObjectsAreFreedOnceAndCarriedAlong) {
    int deaths = 0;
    {
        // Passing true makes the list the owner of its objects.
        TStringList list(true);
        auto* a = new TCounted(deaths);
        auto* b = new TCounted(deaths);
        list.AddObject("a", a);
        list.AddObject("b", b);
        list.AddObject("c", new TCounted(deaths));
        list.AddObject("d", new TCounted(deaths));
        list.Exchange(0, 1);
        // An object moves with its line, in Exchange and in sorting alike.
        EXPECT_EQ(list.Objects(0), b);
        list.SetSorted(true);
        EXPECT_EQ(list.Objects(0), a);
        EXPECT_EQ(list.IndexOfObject(b), 1);
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.SetObjects(0, b); // the same object again: kept
        EXPECT_EQ(deaths, 1);
        // Replacing an object frees the one before it, here b, the second to go.
        list.SetObjects(0, new TCounted(deaths));
        EXPECT_EQ(deaths, 2);
        list.Clear();
        // Clear frees the three still held: the replacement and those of "c" and "d".
        EXPECT_EQ(deaths, 5);
        list.AddObject("e", new TCounted(deaths));
    }
    // The list's destructor freed the object of "e".
    EXPECT_EQ(deaths, 6);

    // Lives on the stack, so a list that does not own its objects must leave it alone.
    TCounted keep(deaths);
    {
        TStringList list;
        list.AddObject("x", &keep);
    }
    EXPECT_EQ(deaths, 6);
}

TEST(TStringList, UpdatesBatchChangeNotifications) {
    TStringList list;
    int changes = 0, changings = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changings; };
    list.Add("a");
    list.Add("b");
    // Outside an update each Add raises one OnChanging and one OnChange.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changings, 2);

    changes = changings = 0;
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    // The inner EndUpdate only lowers the count; the event waits for the outermost one.
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changings, 1);
    list.EndUpdate(); // unmatched: ignored
    // The extra call must not take the count below zero, or the next BeginUpdate would not start a
    // batch.
    EXPECT_EQ(list.UpdateCount(), 0);

    changes = 0;
    list.SetText("x\ny\nz");
    list.SetCommaText("p,q");
    // Each call replaces several lines but tells of one change.
    EXPECT_EQ(changes, 2);
}

// Writing what the list holds tells of no change; anything that would change the list, objects dropped
// included, is told as before.
TEST(TStringList, TextOrALineEqualToWhatTheListHoldsIsNoChange) {
    struct TCase {
        const char* Name;
        Lines Before;
        std::function<void(TStringList&)> Write;
        int Changes;
        Lines After;
        TObject* FirstObject = nullptr;
    };
    TObject object;
    const TCase cases[] = {
        {"the same text", {"a", "b"}, [](TStringList& l) { l.SetText("a\r\nb\r\n"); }, 0, {"a", "b"}},
        {"the same lines, other line breaks",
         {"a", "b"},
         [](TStringList& l) { l.SetText("a\nb"); },
         0,
         {"a", "b"}},
        {"no text on an empty list", {}, [](TStringList& l) { l.SetText(""); }, 0, {}},
        {"the same line", {"a", "b"}, [](TStringList& l) { l.Put(1, "b"); }, 0, {"a", "b"}},
        {"another line", {"a", "b"}, [](TStringList& l) { l.Put(1, "c"); }, 1, {"a", "c"}},
        {"a line more", {"a", "b"}, [](TStringList& l) { l.SetText("a\nb\n\n"); }, 1, {"a", "b", ""}},
        {"a line less", {"a", "b"}, [](TStringList& l) { l.SetText("a"); }, 1, {"a"}},
        {"a line other in case", {"a", "b"}, [](TStringList& l) { l.SetText("a\nB"); }, 1, {"a", "B"}},
        {"no text", {"a"}, [](TStringList& l) { l.SetText(""); }, 1, {}},
        {"the same text over a line with an object",
         {"a", "b"},
         [](TStringList& l) { l.SetText("a\nb"); },
         1,
         {"a", "b"},
         &object},
    };
    for (const TCase& c : cases) {
        TStringList list;
        Fill(list, c.Before);
        // Filling and attaching come before the handlers are set, so the preparation is not
        // counted.
        if (c.FirstObject)
            list.PutObject(0, c.FirstObject);
        int changes = 0, changings = 0;
        list.OnChange = [&](TObject*) { ++changes; };
        list.OnChanging = [&](TObject*) { ++changings; };
        c.Write(list);
        EXPECT_EQ(changes, c.Changes) << c.Name;
        EXPECT_EQ(changings, c.Changes) << c.Name;
        EXPECT_EQ(Of(list), c.After) << c.Name;
        if (list.Count() > 0) {
            // In the last case SetText dropped the object although the text stayed equal, which is
            // why that case expects one change.
            EXPECT_EQ(list.Objects(0), nullptr) << c.Name;
        }
    }
}

TEST(TStringList, AssignAddStringsEqualsAndCustomSort) {
    TStringList source;
    source.SetNameValueSeparator(':');
    Fill(source, {"ccc", "a", "bb", "dd"});
    TStringList copy;
    copy.Add("old");
    // Replaces the lines, "old" included, and takes over the name and value separator.
    copy.Assign(source);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(copy.NameValueSeparator(), ':');
    // Adding a list to itself has to stop at the four lines it began with; a loop up to the
    // growing count would never end.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 8);
    EXPECT_FALSE(copy.Equals(source));
    TPersistent* asPersistent = &source;
    // The static type is now the base class, so Assign has to recognise the string list at run
    // time.
    copy.Assign(asPersistent);
    EXPECT_TRUE(copy.Equals(source));
    TPersistent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);

    // Compares lengths only. "bb" and "dd" are equal by that measure and are expected in their
    // former order.
    source.CustomSort([](TStringList& list, int i, int j) {
        return static_cast<int>(list[i].size()) - static_cast<int>(list[j].size());
    });
    EXPECT_EQ(Of(source), (Lines{"a", "bb", "dd", "ccc"}));
    source.Sort();
    // Back in text order, where "ccc" comes before "dd".
    EXPECT_EQ(Of(source), (Lines{"a", "bb", "ccc", "dd"}));
}

TEST(TStringList, StreamsAsTheStringsProperty) {
    TLinesHolder holder(nullptr);
    holder.SetName("Memo1");
    const std::string emptyText = WriteComponentToText(&holder);
    // An empty list writes no Strings entry at all.
    EXPECT_EQ(emptyText.find("Strings"), std::string::npos) << emptyText;

    // A quote mark, an empty line and a non-ASCII letter are what the text form could lose.
    Fill(*holder.Lines(), {"first", "it's", "", "caf\xC3\xA9"});
    const std::string text = WriteComponentToText(&holder);
    EXPECT_NE(text.find("Lines.Strings = ("), std::string::npos) << text;

    TLinesHolder back(nullptr);
    // This line must be gone afterwards: reading replaces the contents and does not append.
    back.Lines()->Add("stale");
    ReadComponentFromText(text, &back);
    EXPECT_EQ(Of(*back.Lines()), (Lines{"first", "it's", "", "caf\xC3\xA9"}));
}

class TStringListFiles : public TempFolderTest {};

TEST_F(TStringListFiles, LoadAcceptsAnyLineEndAndSaveWritesCrLf) {
    // Starts with the UTF-8 byte order mark, which must not end up in the first line, and mixes
    // all three kinds of line end.
    WriteFileAtomically(Path("in.txt"), std::string("\xEF\xBB\xBFone\r\ntwo\nthree\rfour"));
    TStringList list;
    list.LoadFromFile(Path("in.txt"));
    EXPECT_EQ(Of(list), (Lines{"one", "two", "three", "four"}));
    list.SaveToFile(Path("out.txt"));
    EXPECT_EQ(ReadAllText(Path("out.txt")), "one\r\ntwo\r\nthree\r\nfour\r\n");

    EXPECT_THROW(list.LoadFromFile(Path("missing.txt")), EFOpenError);
    // The failed load kept the four lines.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_THROW(list.SaveToFile(Path("no/such/folder.txt")), EFCreateError);

    TStringStream stream("skip|a\nb");
    // Loading begins at the stream's position, so the five characters of "skip|" are left out.
    stream.SetPosition(5);
    list.LoadFromStream(stream);
    EXPECT_EQ(Of(list), (Lines{"a", "b"}));
    TStringStream out;
    list.SaveToStream(out);
    EXPECT_EQ(out.DataString(), "a\r\nb\r\n");
}

TEST(THashedStringList, AgreesWithPlainListUnderRandomEdits) {
    // Holds pairs that differ in case only, lines for both separators, and empty names and values,
    // so that lookups meet many near matches.
    const Lines pool = {"alpha", "ALPHA", "beta", "key=1", "KEY=2", "k:v", "K:w", "=x", "",
                        "gamma=", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9=summer",
                        "Beta",
                        // Not UTF-8: a stray byte compares equal to the letter of the same value.
                        "\xE3", "\xC3\xA3", "\xC3\x83=1", "\xE3=2"};
    const Lines names = {
        "alpha", "key",  "KEY",     "k", "", "gamma", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89",
        "zz",    "\xE3", "\xC3\xA3"};
    // A fixed seed repeats the same steps on each run, so the step number in a failure message can
    // be reached again.
    std::mt19937 rng(12345);
    // n must not be 0, as the remainder would be undefined; the branches below test the count
    // first where they need a line.
    auto pick = [&](size_t n) { return static_cast<int>(rng() % n); };
    THashedStringList hashed;
    TStringList plain;
    for (int step = 0; step < 3000; ++step) {
        const int op = pick(12);
        const std::string s = pool[static_cast<size_t>(pick(pool.size()))];
        auto both = [&](const std::function<void(TStringList&)>& f) {
            f(hashed);
            f(plain);
        };
        const int count = plain.Count();
        // An edit whose condition does not hold, such as Delete on an empty list, falls through to
        // the last branch, which works in each state.
        if (op <= 2) {
            both([&](TStringList& l) { l.Add(s); });
        } else if (op == 3 && count > 0) {
            const int i = pick(static_cast<size_t>(count));
            both([&](TStringList& l) { l.Delete(i); });
        } else if (op == 4 && !plain.Sorted()) {
            // One more than the count, because Insert may also append.
            const int i = pick(static_cast<size_t>(count) + 1);
            both([&](TStringList& l) { l.Insert(i, s); });
        } else if (op == 5 && count > 0 && !plain.Sorted()) {
            const int i = pick(static_cast<size_t>(count));
            both([&](TStringList& l) { l.Put(i, s); });
        } else if (op == 6 && count > 1 && !plain.Sorted()) {
            const int i = pick(static_cast<size_t>(count)), j = pick(static_cast<size_t>(count));
            both([&](TStringList& l) { l.Exchange(i, j); });
        } else if (op == 7 && !plain.Sorted()) {
            const std::string name = names[static_cast<size_t>(pick(names.size()))];
            // About a third or more of the values are empty, so lines are removed by name as well
            // as set.
            const std::string value = pick(3) == 0 ? std::string() : s;
            both([&](TStringList& l) { l.SetValues(name, value); });
        } else if (op == 8) {
            // Changes which lines count as equal, so lookups by text and by name must follow the
            // new rule.
            const bool cs = pick(2) == 0;
            both([&](TStringList& l) { l.SetCaseSensitive(cs); });
        } else if (op == 9) {
            const char sep = pick(2) == 0 ? '=' : ':';
            both([&](TStringList& l) { l.SetNameValueSeparator(sep); });
        } else if (op == 10) {
            // Sorted in one of four draws only, since most edits by index need an unsorted list.
            const bool sorted = pick(4) == 0;
            both([&](TStringList& l) { l.SetSorted(sorted); });
            // Duplicates are accepted so that a later Add of an equal line keeps it in the sorted
            // list.
            if (sorted)
                both([&](TStringList& l) { l.SetDuplicates(dupAccept); });
        } else if (op == 11 && count > 30) {
            both([&](TStringList& l) { l.Clear(); });
        } else {
            // Edits inside an update must reach the hash index too.
            both([&](TStringList& l) {
                l.BeginUpdate();
                // Looked up before the Add, so that an index built at this point is out of date if
                // the Add does not reach it.
                l.IndexOf(s);
                l.Add(s);
            });
            // Compared while the update is still open, before EndUpdate could refresh anything.
            EXPECT_EQ(hashed.IndexOf(s), plain.IndexOf(s));
            both([&](TStringList& l) { l.EndUpdate(); });
        }
        // ASSERT stops at the first difference; once the lists disagree, later steps say nothing
        // more.
        ASSERT_EQ(Of(hashed), Of(plain)) << "step " << step;
        // The whole pool is looked up after each step, so lines that are absent are checked for -1
        // too.
        for (const std::string& probe : pool)
            ASSERT_EQ(hashed.IndexOf(probe), plain.IndexOf(probe)) << "step " << step << " " << probe;
        for (const std::string& name : names)
            ASSERT_EQ(hashed.IndexOfName(name), plain.IndexOfName(name)) << "step " << step << " " << name;
    }
}
