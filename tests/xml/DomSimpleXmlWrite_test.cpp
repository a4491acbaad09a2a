// The writer: exact bytes of the layout, escaping, options, files, events, and output that other XML
// tools accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ExternalTool.h"
#include "platform/rtl/Stream.h"
#include "xml/DomSimpleXml.h"

using namespace xml;

namespace {

// Hands the document to SaveToStream and returns the raw bytes. The document is taken as non-const
// because a save can change it: a declaration that is missing is added to its prolog and stays
// there.
std::string Save(TDomSimpleXML& doc) {
    plat::TStringStream stream;
    doc.SaveToStream(stream);
    return stream.DataString();
}

// What the text holds replaces what the document held before, so one document can be loaded
// several times in a test. Errors from the reader pass through to the caller as exceptions.
void Load(TDomSimpleXML& doc, const std::string& text) {
    plat::TStringStream stream(text);
    doc.LoadFromStream(stream);
}

// Binary mode keeps each "\r\n" as the two bytes the writer wrote. A file that cannot be opened
// gives an empty string and no error, so a test that depends on the file has to check for that
// itself.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A chart document as the chart window builds it.
void BuildChart(TDomSimpleXML& doc) {
    // Items and attributes are written in the order they are added here, and the result is
    // compared byte for byte with chart.xml. A change to any name, value or order below needs the
    // same change in that file.
    TDomSimpleXMLElem* chart = doc.Root();
    chart->SetName("chart");
    TDomSimpleXMLProps& x = chart->Items().Add("XAxis")->Properties();
    // The two bytes C2 B5 are one character in UTF-8, U+00B5. With the default options it leaves
    // the writer as a numeric reference and the ampersand as an entity, so this one title covers
    // both kinds of escaping.
    x.Add("Title", "Pixel & \xC2\xB5m");
    x.Add("Format", "#,##0.###");
    x.AddInteger("Xmultipler", -3);
    x.AddBoolean("Inverted", false);
    TDomSimpleXMLProps& y = chart->Items().Add("YAxis")->Properties();
    y.Add("Title", "Counts");
    y.Add("Format", "#,##0.###");
    // Limits and coordinates are given as text, not as numbers, so the expected bytes do not
    // depend on how a floating-point value is formatted.
    y.Add("MaxValue", "4.94065645841247E-324");
    y.AddBoolean("Relative", false);
    TDomSimpleXMLElem* frames = chart->Items().Add("Frames");
    frames->Properties().AddInteger("Count", 2);
    struct TFrame {
        const char* Title;
        int Color;
        const char* Max;
        std::vector<std::pair<const char*, const char*>> Points;
        std::vector<int> Maxima;
    };
    // The second title is split into two literals because a hex escape takes every hex digit that
    // follows: without the break, the "e" after \x9F would become part of the escape. That frame
    // also has a negative colour and no maxima, so it covers the sign and an empty list.
    const TFrame data[] = {
        {"FRAME 1", 255, "30.5", {{"0", "10"}, {"1", "30.5"}, {"2", "-2.25"}}, {1}},
        {"Gr\xC3\xB6\xC3\x9F"
         "e <\xE2\x88\x91>",
         -16777211,
         "1",
         {{"0.000125", "1"}},
         {}},
    };
    for (const TFrame& f : data) {
        TDomSimpleXMLElem* frame = frames->Items().Add("Frame");
        frame->Properties().Add("Title", f.Title);
        frame->Properties().AddInteger("Color", f.Color);
        frame->Properties().Add("MaxYValue", f.Max);
        TDomSimpleXMLElem* points = frame->Items().Add("points");
        points->Properties().AddInteger("Count", static_cast<int64_t>(f.Points.size()));
        for (size_t i = 0; i < f.Points.size(); ++i) {
            TDomSimpleXMLProps& p = points->Items().Add("point")->Properties();
            p.AddInteger("index", static_cast<int64_t>(i));
            p.Add("X", f.Points[i].first);
            p.Add("Y", f.Points[i].second);
        }
        TDomSimpleXMLElem* maxima = frame->Items().Add("Maxima");
        maxima->Properties().AddInteger("Count", static_cast<int64_t>(f.Maxima.size()));
        for (int m : f.Maxima)
            maxima->Items().Add("Max")->Properties().AddInteger("index", m);
        // No child is ever added here, so the element has only its count of 0 and is written as a
        // self-closed tag.
        frame->Items().Add("Minima")->Properties().AddInteger("Count", 0);
    }
    TDomSimpleXMLElem* boxes = chart->Items().Add("TextBoxes");
    boxes->Properties().AddInteger("Count", 1);
    TDomSimpleXMLProps& box = boxes->Items().Add("Box")->Properties();
    box.AddInteger("left", 10);
    box.AddInteger("top", 20);
    // The carriage return goes into the file as a raw byte, while the double quotes become
    // entities. Both must come back unchanged when the fixture is loaded.
    box.Add("text", "line1\rline2 \"quoted\"");
}

// LUMETRA_TEST_DATA has to be defined by the build as a string; the fixture is looked up below
// that folder, not in the working directory.
const std::string kChartFixture = std::string(LUMETRA_TEST_DATA) + "/xml/chart.xml";

// Gives each test a new, empty folder and removes it with all its contents afterwards. Since no
// two tests share a folder, a test can count the entries to see whether a save left anything
// beside its target.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in the buffer it is given, so the pattern must be
        // a writable string, and after the call it holds the name of the folder that was made.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumetra-xml-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }
    std::string Path(const std::string& name) const { return FFolder + name; }
    // The empty braces stand for the default directory iterator, which marks the end. Only direct
    // entries are counted, which is enough to notice a temporary file left next to the saved one.
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(FFolder), {}));
    }
    std::string FFolder;
};

} // namespace

TEST(DomSimpleXmlWrite, NewDocumentIsOneDeclarationLine) {
    TDomSimpleXML doc;
    const std::string text = Save(doc);
    // The root has no name and no children, so it adds nothing after the declaration. The 45 bytes
    // are 43 characters and the line end of two bytes.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n");
    EXPECT_EQ(text.size(), 45u);
    // The declaration is added to the prolog for good.
    EXPECT_EQ(doc.Prolog().Count(), 1);
    // The count is checked before this call for a reason: FindHeader also yields a declaration for
    // a document that has none, as the leaf writer test relies on, so on its own it would not
    // prove that the save added one.
    EXPECT_EQ(doc.Prolog().FindHeader()->Name(), "xml");
}

TEST(DomSimpleXmlWrite, SmallChartDocumentBytes) {
    TDomSimpleXML doc;
    doc.Root()->SetName("chart");
    TDomSimpleXMLProps& p = doc.Root()->Items().Add("XAxis")->Properties();
    p.Add("Title", "Pixel");
    p.Add("Format", "0.00");
    // Attributes keep the order they were added in, an element without children or value closes
    // itself, and each level below the root is indented by the default two spaces.
    EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                         "<chart>\r\n"
                         "  <XAxis Title=\"Pixel\" Format=\"0.00\"/>\r\n"
                         "</chart>\r\n");
}

// Checks the writer and the reader against each other: the tree built in code must give the
// fixture's bytes, the fixture must load into the same values, and saving what was loaded must
// give the same bytes once more.
TEST(DomSimpleXmlWrite, ChartDocumentMatchesTheFixtureAndReadsBack) {
    TDomSimpleXML doc;
    BuildChart(doc);
    const std::string fixture = ReadFile(kChartFixture);
    // A missing fixture is read as an empty string. Stopping here reports that directly instead of
    // showing a long difference between the document and nothing.
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(Save(doc), fixture);

    TDomSimpleXML loaded;
    loaded.LoadFromFile(kChartFixture);
    TDomSimpleXMLElem* chart = loaded.Root();
    EXPECT_EQ(chart->Name(), "chart");
    EXPECT_EQ(chart->Items().ItemByName("xaxis")->Properties().ValueOf("Title"), "Pixel & \xC2\xB5m");
    TDomSimpleXMLElem* frames = chart->Items().ItemByName("Frames");
    ASSERT_EQ(frames->Items().Count(), 2);
    TDomSimpleXMLElem* second = frames->Items().Item(1);
    EXPECT_EQ(second->Properties().ItemByName("Color")->IntValue(), -16777211);
    EXPECT_EQ(second->Properties().ValueOf("Title"), "Gr\xC3\xB6\xC3\x9F"
                                                     "e <\xE2\x88\x91>");
    // FloatValue gives a long double, and 0.000125 has no exact binary form. The L suffix is
    // needed so that both sides are rounded to the same precision; where long double is wider than
    // double, a plain literal would not be equal.
    EXPECT_EQ(
        second->Items().ItemByName("Points")->Items().Item(0)->Properties().ItemByName("X")->FloatValue(),
        0.000125L);
    EXPECT_EQ(chart->Items().ItemByName("TextBoxes")->Items().Item(0)->Properties().ValueOf("text"),
              "line1\rline2 \"quoted\"");
    EXPECT_EQ(Save(loaded), fixture);
}

TEST(DomSimpleXmlWrite, ValuesAreEscapedAndReadBackUnchanged) {
    const std::string value = "a\"b&c'd<e>f \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\r\n\tend";
    TDomSimpleXML doc;
    doc.Root()->SetName("r");
    doc.Root()->Properties().Add("v", value);
    doc.Root()->Items().Add("e", value);
    // Each character beyond ASCII becomes one reference to its code point: E4 B8 AD gives 4E2D,
    // and the four bytes F0 9F 98 80 give the single value 1F600, not a pair of surrogates. Line
    // ends and the tab are left as they are.
    const std::string escaped = "a&quot;b&amp;c&apos;d&lt;e&gt;f &#xE9; &#x4E2D; &#x1F600;\r\n\tend";
    const std::string text = Save(doc);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                    "<r v=\"" +
                        escaped +
                        "\">\r\n"
                        "  <e>" +
                        escaped +
                        "</e>\r\n"
                        "</r>\r\n");
    TDomSimpleXML back;
    Load(back, text);
    EXPECT_EQ(back.Root()->Properties().ValueOf("v"), value);
    EXPECT_EQ(back.Root()->Items().Item(0)->Value(), value);
    // Bytes that are no UTF-8 are written as the Latin-1 characters they would be.
    EXPECT_EQ(EncodeXmlText("\xE9\x01"), "&#xE9;\x01");
}

TEST(DomSimpleXmlWrite, ValueOnOneLineOrSelfClosed) {
    TDomSimpleXML doc;
    // Adding the flag to the options already set leaves out the declaration and keeps the
    // indentation and escaping, so the expected texts below start at the root.
    doc.SetOptions(doc.Options() | sxoDoNotSaveProlog);
    doc.Root()->SetName("r");
    TDomSimpleXMLElem* e = doc.Root()->Items().Add("e", "v");
    EXPECT_EQ(Save(doc), "<r>\r\n  <e>v</e>\r\n</r>\r\n");
    e->SetValue("");
    EXPECT_EQ(Save(doc), "<r>\r\n  <e/>\r\n</r>\r\n");
    // With children the value is not written.
    e->SetValue("v");
    e->Items().Add("c");
    EXPECT_EQ(Save(doc), "<r>\r\n  <e>\r\n    <c/>\r\n  </e>\r\n</r>\r\n");
}

TEST(DomSimpleXmlWrite, OptionsAndIndentStringsChangeTheLayout) {
    TDomSimpleXML doc;
    doc.Root()->SetName("r");
    doc.Root()->Items().Add("a")->Items().Add("b", "x");
    const std::string decl = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

    // Taking away sxoAutoIndent removes only the spaces at the start of each line. Every tag still
    // gets a line of its own.
    doc.SetOptions(DefaultSimpleXMLOptions & ~sxoAutoIndent);
    EXPECT_EQ(Save(doc), decl + "<r>\r\n<a>\r\n<b>x</b>\r\n</a>\r\n</r>\r\n");
    doc.SetOptions(DefaultSimpleXMLOptions | sxoDoNotSaveProlog);
    EXPECT_EQ(Save(doc), "<r>\r\n  <a>\r\n    <b>x</b>\r\n  </a>\r\n</r>\r\n");

    doc.SetIndentString("\t");
    EXPECT_EQ(doc.IndentString(), "\t");
    // A string with a letter in it is ignored without an exception, and the tab set before stays
    // in force. Otherwise the indentation would put text between the elements.
    doc.SetIndentString("a ");
    EXPECT_EQ(doc.IndentString(), "\t");
    EXPECT_EQ(Save(doc), "<r>\r\n\t<a>\r\n\t\t<b>x</b>\r\n\t</a>\r\n</r>\r\n");
    // The empty string is accepted, unlike the one with a letter. It gives the same layout as
    // switching off sxoAutoIndent, although that option is still on.
    doc.SetIndentString("");
    EXPECT_EQ(Save(doc), "<r>\r\n<a>\r\n<b>x</b>\r\n</a>\r\n</r>\r\n");
}

TEST(DomSimpleXmlWrite, EscapingOptions) {
    TDomSimpleXML doc;
    // The document has no declaration of its own, so the default encoding iso-8859-1 decides which
    // characters fit. U+00E9 has a byte there, 4E2D has none and must become a reference even
    // though only entities were asked for.
    doc.SetOptions(sxoDoNotSaveProlog | sxoAutoEncodeEntity);
    doc.Root()->SetName("r");
    doc.Root()->Properties().Add("v", "<\xC3\xA9\xE4\xB8\xAD>");
    // Entities only: Latin-1 characters go into the file as their byte, others as references.
    EXPECT_EQ(Save(doc), "<r v=\"&lt;\xE9&#x4E2D;&gt;\"/>\r\n");
    // No escaping: a double quote in the value makes the writer use single quotes.
    doc.SetOptions(sxoDoNotSaveProlog);
    // With no escaping option set, the ampersand and the angle brackets go out as they are. Only
    // the choice of the quote depends on the value.
    doc.Root()->Properties().Item(0)->SetValue("say \"hi\" & <go>");
    EXPECT_EQ(Save(doc), "<r v='say \"hi\" & <go>'/>\r\n");
    // A detached subtree is written without escaping.
    TDomSimpleXMLElemClassic detached(nullptr);
    detached.SetName("d");
    detached.SetValue("a&b");
    plat::TStringStream stream;
    // The second argument is the indentation put before the tag. The null document means there are
    // no options, encoding or events to follow, which is why the ampersand stays a plain
    // character.
    detached.SaveToStream(stream, "  ", nullptr);
    EXPECT_EQ(stream.DataString(), "  <d>a&b</d>\r\n");
}

TEST(DomSimpleXmlWrite, EveryNodeKindHasItsForm) {
    TDomSimpleXML doc;
    Load(doc, "<?xml version='1.0' encoding='UTF-8'?><!--c--><?xml-stylesheet href='s'?><!DOCTYPE r>"
              "<p:r q:a='1'>t<![CDATA[<x>]]><!-- n --><e/>\xC3\xA9</p:r>");
    const std::string text = Save(doc);
    // The input stands on one line with single quotes; the writer gives each node its own line and
    // uses double quotes. Text gets a line and indentation like any other child, so mixed content
    // does not keep its original spacing.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<!--c-->\r\n"
                    "<?xml-stylesheet href=\"s\"?>\r\n"
                    "<!DOCTYPE r>\r\n"
                    "<p:r q:a=\"1\">\r\n"
                    "  t\r\n"
                    "  <![CDATA[<x>]]>\r\n"
                    "  <!-- n -->\r\n"
                    "  <e/>\r\n"
                    "  &#xE9;\r\n"
                    "</p:r>\r\n");
    // Element names are written as they are, in the file's encoding.
    doc.Root()->Items().Item(3)->SetName("\xC3\xA9l\xC3\xA9ment");
    // Item 3 is the element e, after the text, the CDATA section and the comment. The loaded
    // declaration says UTF-8, so the new name keeps its two bytes for each accented letter instead
    // of turning into a reference or a Latin-1 byte.
    EXPECT_NE(Save(doc).find("<\xC3\xA9l\xC3\xA9ment/>"), std::string::npos);
    // The declaration goes first, also when the file had it after a comment.
    Load(doc, "<!--c--><?xml version='1.0' encoding='iso-8859-1'?><r a::='no name' b='1'/>");
    // The second load replaces the whole first document, its prolog included. The attribute "a::"
    // has nothing after its last colon, so it ends up without a name and is not written, while b
    // is.
    EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<!--c-->\r\n<r b=\"1\"/>\r\n");
    // An element without a name writes only its children.
    TDomSimpleXML nameless;
    nameless.SetOptions(DefaultSimpleXMLOptions | sxoDoNotSaveProlog);
    nameless.Root()->Properties().Add("lost", "1");
    nameless.Root()->Items().Add("a");
    nameless.Root()->Items().Add("b", "v");
    // The attribute of the nameless root is lost with its tag, but the children keep the
    // indentation of the level they stand on, so they start with two spaces and not at the margin.
    EXPECT_EQ(Save(nameless), "  <a/>\r\n  <b>v</b>\r\n");
}

TEST(DomSimpleXmlWrite, DeclarationValuesReadBack) {
    TDomSimpleXML doc;
    Load(doc, "<?xml version='1\"0' encoding='x'?><r/>");
    const std::string text = Save(doc);
    // A double quote inside a value of the declaration changes the quotes around it and is not
    // turned into an entity. The choice is made for each value: the encoding next to it keeps
    // double quotes.
    EXPECT_EQ(text, "<?xml version='1\"0' encoding=\"x\"?>\r\n<r/>\r\n");
    TDomSimpleXML back;
    Load(back, text);
    EXPECT_EQ(dynamic_cast<TDomSimpleXMLElemHeader*>(back.Prolog().Item(0))->Version(), "1\"0");
}

// Elements written straight from their texts are the bytes the tree writer writes for the same elements
// as nodes, whatever the document's options, encoding and events, and for attributes of every kind:
// plain, escaped, beyond ASCII, inline or long, and values too long for the writer's direct path.
TEST(DomSimpleXmlWrite, LeafWriterWritesWhatTheTreeWrites) {
    // The single byte B7 at the end of "high" is not valid UTF-8, so this entry also covers the
    // Latin-1 reading of stray bytes. The last entry has no name, which both writers must treat
    // alike.
    const std::vector<std::pair<std::string, std::string>> attributes = {
        {"index", "12"},
        {"X", "1234.56789012345"},
        {"a", ""},
        {"quote", "say \"hi\" & 'bye' <now>"},
        {"high", "Gr\xC3\xB6\xC3\x9F"
                 "e \xE2\x88\x91 \xB7"},
        {"n\xC3\xA4me", "v"},
        {"long", std::string(5000, 'x') + "&"},
        {"", "nameless"},
    };
    struct TCase {
        const char* Name;
        TDomSimpleXMLOptions Options;
        bool Utf8;
        bool Event;
    };
    const TCase cases[] = {
        {"defaults", DefaultSimpleXMLOptions, false, false},
        {"UTF-8 file", DefaultSimpleXMLOptions, true, false},
        {"entities only", sxoAutoIndent | sxoAutoEncodeEntity, false, false},
        {"no escaping", sxoAutoIndent, false, false},
        {"encode event", DefaultSimpleXMLOptions, false, true},
    };
    for (const TCase& c : cases) {
        TDomSimpleXML doc;
        doc.SetOptions(c.Options);
        // FindHeader supplies the declaration on this new document, and its encoding then governs
        // how both writers put out names and values. The options, the encoding and the event are
        // all set before the leaf writer is made from the document.
        if (c.Utf8)
            doc.Prolog().FindHeader()->SetEncoding("UTF-8");
        if (c.Event)
            doc.OnEncodeValue = [](plat::TObject*, std::string& value) { value = "[" + value + "]"; };
        doc.Root()->SetName("r");
        plat::TStringStream tree, straight;
        TDomLeafWriter leaves(straight, doc, "    ");
        // Each attribute alone, all of them together, none, and an element without a name.
        std::vector<std::vector<std::pair<std::string, std::string>>> elements;
        for (const auto& attribute : attributes)
            elements.push_back({attribute});
        // This gives ten elements: eight with one attribute each, one with all eight, and one with
        // none. Only the last, at i = 9, is given an empty name below.
        elements.push_back(attributes);
        elements.push_back({});
        for (size_t i = 0; i < elements.size(); ++i) {
            const std::string name = i + 1 == elements.size() ? "" : "e";
            // The nameless element is made by hand and handed to AddElement, which takes it into
            // the root's list. Its parent is the root in both branches, so the two kinds differ
            // only in the name.
            TDomSimpleXMLElem* e =
                name.empty() ? doc.Root()->Items().AddElement(new TDomSimpleXMLElemClassic(doc.Root()))
                             : doc.Root()->Items().Add(name);
            leaves.BeginElement(name);
            for (const auto& [attribute, value] : elements[i]) {
                e->Properties().Add(attribute, value);
                leaves.Attribute(attribute, value);
            }
            leaves.EndElement();
            e->SaveToStream(tree, "    ", &doc);
        }
        // The leaf writer may still hold output of its own at this point, so it has to be flushed
        // before the bytes in its stream are compared.
        leaves.Flush();
        EXPECT_EQ(straight.DataString(), tree.DataString()) << c.Name;
    }
}

TEST(DomSimpleXmlWrite, EventsSeeEveryNodeAndValue) {
    TDomSimpleXML doc;
    Load(doc, "<!--c--><r a='1'><b>x</b><c/></r>");
    std::vector<std::pair<int64_t, int64_t>> progress;
    doc.OnSaveProgress = [&](plat::TObject*, int64_t position, int64_t total) {
        progress.emplace_back(position, total);
    };
    doc.OnEncodeValue = [](plat::TObject*, std::string& value) { value = "[" + value + "]"; };
    const std::string text = Save(doc);
    // Values and tag names are passed through the event, attribute names are not.
    EXPECT_NE(text.find("<[r] a=\"[1]\">\r\n  <[b]>[x]</[b]>\r\n  <[c]/>\r\n</[r]>"), std::string::npos);
    // Total: three elements and the one prolog item there is before the declaration is added; the
    // declaration is then written too, so the count passes the total before the final report.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 4}, {1, 4}, {2, 4}, {3, 4},
                                                               {4, 4}, {5, 4}, {4, 4}};
    EXPECT_EQ(progress, expected);
    // Saved again, the declaration is counted; without the prolog its items are counted all the same.
    progress.clear();
    // The total is now 5: three elements, the comment, and the declaration that the first save
    // left in the prolog. The count therefore ends exactly at the total this time.
    Save(doc);
    EXPECT_EQ(progress.front(), std::make_pair(int64_t(0), int64_t(5)));
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(5), int64_t(5)));
    progress.clear();
    doc.SetOptions(doc.Options() | sxoDoNotSaveProlog);
    Save(doc);
    // Only the three elements are reported one by one. The total still includes the two prolog
    // items, so the final report jumps from 3 to 5.
    const std::vector<std::pair<int64_t, int64_t>> withoutProlog = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {5, 5}};
    EXPECT_EQ(progress, withoutProlog);
    // The prolog is switched on again because the last save in this test expects the declaration
    // right behind the text that the stream event puts in front.
    doc.SetOptions(DefaultSimpleXMLOptions);

    // Names are shown to the event but never escaped; the end tag is the start tag's.
    TDomSimpleXML names;
    names.Root()->SetName("\xC3\x84pfel");
    names.Root()->Items().Add("a&b", "v");
    int calls = 0;
    // The counter becomes part of the replaced name and so shows the order of the calls. The
    // root's name is call 1, "a&b" is call 2 and turns into "ab2", and the value is call 3. A
    // second call for an end tag would change the total.
    names.OnEncodeValue = [&](plat::TObject*, std::string& value) {
        ++calls;
        if (value == "a&b")
            value = "ab" + std::to_string(calls);
    };
    EXPECT_EQ(Save(names), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<\xC4pfel>\r\n"
                           "  <ab2>v</ab2>\r\n</\xC4pfel>\r\n");
    EXPECT_EQ(calls, 3); // two names, one value

    doc.OnEncodeValue = nullptr;
    doc.OnEncodeStream = [](plat::TObject*, plat::TStream& in, plat::TStream& out) {
        out.WriteString("<!--wrapped-->");
        out.CopyFrom(in, in.Size());
    };
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the wrapped prolog without comparing the rest.
    EXPECT_EQ(Save(doc).rfind("<!--wrapped--><?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<!--c-->", 0),
              0u);
}

TEST(DomSimpleXmlWrite, DeepTreesAreWrittenAndFreedWithoutRecursion) {
    const int depth = 100000;
    std::string text;
    {
        TDomSimpleXML doc;
        // Indentation would grow with the depth: at two spaces a level, the start tags alone would
        // need about 10 GB for 100000 levels. Without it the text grows only in line with the
        // number of elements.
        doc.SetOptions(DefaultSimpleXMLOptions & ~sxoAutoIndent);
        TDomSimpleXMLElem* e = doc.Root();
        e->SetName("a");
        for (int i = 1; i < depth; ++i)
            e = e->Items().Add("a");
        // ChildsCount includes the element it is called on, so the root and its 99999 descendants
        // give exactly the depth.
        EXPECT_EQ(doc.Root()->ChildsCount(), depth);
        text = Save(doc);
        TDomSimpleXMLElemClassic copy(nullptr);
        copy.Assign(doc.Root());
        EXPECT_EQ(copy.ChildsCount(), depth);
    }
    // The innermost element closes itself on one line, and the other 99999 take two lines each,
    // which makes 199999. The declaration adds the last one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * depth);
    TDomSimpleXML back;
    // The writer has no trouble with this depth, but the reader refuses it with an exception of
    // its own.
    EXPECT_THROW(Load(back, text), EDomSimpleXMLError);
}

class DomSimpleXmlFiles : public TempFolder {};

TEST_F(DomSimpleXmlFiles, SavingReplacesTheWholeFile) {
    const std::string name = Path("chart.xml");
    TDomSimpleXML doc;
    BuildChart(doc);
    doc.SaveToFile(name);
    const std::string full = ReadFile(name);
    EXPECT_EQ(full, ReadFile(kChartFixture));

    TDomSimpleXML small;
    small.Root()->SetName("chart");
    small.SaveToFile(name);
    // The second text is much shorter than the first, so any bytes left over from the old file
    // would show up here. The checks that follow add that a save does not set the document's file
    // name and leaves no other file in the folder.
    EXPECT_EQ(ReadFile(name), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<chart/>\r\n");
    EXPECT_EQ(small.FileName(), "");
    EXPECT_EQ(EntryCount(), 1u);
}

// A text of some megabytes reaches a memory stream in pieces and a file in blocks: both get the same
// bytes in order, the memory stream from its position on.
TEST_F(DomSimpleXmlFiles, LargeTextsReachMemoryAndFileAlike) {
    TDomSimpleXML doc;
    doc.Root()->SetName("chart");
    TDomSimpleXMLElem* points = doc.Root()->Items().Add("points");
    for (int i = 0; i < 60000; ++i) {
        TDomSimpleXMLProps& p = points->Items().Add("point")->Properties();
        p.AddInteger("index", i);
        p.Add("Y", std::to_string(i * 7) + ".125 \xC3\xA9");
    }
    const std::string name = Path("large.xml");
    doc.SaveToFile(name);
    const std::string file = ReadFile(name);
    // Makes sure the text really passes 2 MiB, so that the comparison below covers more than a
    // single small write.
    ASSERT_GT(file.size(), size_t(2) << 20);
    EXPECT_NE(file.find("<point index=\"59999\" Y=\"419993.125 &#xE9;\"/>\r\n  </points>"),
              std::string::npos);

    plat::TStringStream memory("head:");
    // A stream made from a text starts at its beginning, which is what lets Load read from it. The
    // position is moved past the five bytes of "head:" so that the save does not overwrite them.
    memory.SetPosition(5);
    doc.SaveToStream(memory);
    EXPECT_EQ(memory.DataString(), "head:" + file);
}

TEST_F(DomSimpleXmlFiles, AFailedSaveLeavesTheOldFileWhole) {
    const std::string name = Path("chart.xml");
    TDomSimpleXML doc;
    BuildChart(doc);
    doc.SaveToFile(name);
    const std::string before = ReadFile(name);

    int nodes = 0;
    doc.OnSaveProgress = [&](plat::TObject*, int64_t, int64_t) {
        // The chart has more than ten nodes, so the exception comes in the middle of writing,
        // after some of the text has been made. Later saves with the same handler are not stopped,
        // because the counter passes 10 only once.
        if (++nodes == 10)
            throw plat::EWriteError("disk full");
    };
    // Changes the document after the good save. Without this, a save that went through would leave
    // the same bytes as before, and the comparison could not tell the difference.
    doc.Root()->Items().Add("Extra");
    EXPECT_THROW(doc.SaveToFile(name), plat::EWriteError);
    EXPECT_EQ(ReadFile(name), before);
    EXPECT_EQ(EntryCount(), 1u);
    // Here the folder itself is missing, so the failure comes from creating the file and has
    // another exception class than a failure while writing.
    EXPECT_THROW(doc.SaveToFile(Path("missing/chart.xml")), plat::EFCreateError);
}

TEST_F(DomSimpleXmlFiles, OutputIsWellFormedForOtherTools) {
    if (testtool::FindProgram("xmllint").empty())
        SKIP_WITHOUT_TOOL("xmllint is not installed");
    std::vector<std::string> files;
    // The name is built before the entry is added, so the files are doc0.xml, doc1.xml and so on,
    // each kept for the check at the end.
    auto save = [&](TDomSimpleXML& doc) {
        files.push_back(Path("doc" + std::to_string(files.size()) + ".xml"));
        doc.SaveToFile(files.back());
    };
    TDomSimpleXML chart;
    BuildChart(chart);
    save(chart);
    TDomSimpleXML mixed;
    // This input has no declaration. It combines a DOCTYPE with an internal subset, a namespace,
    // entities, references and a CDATA section, and its raw byte E9 is read as a Latin-1
    // character.
    Load(mixed,
         "<!--c--><?xml-stylesheet href='s'?><!DOCTYPE r [ <!ENTITY e \"x\"> ]>"
         "<p:r xmlns:p='urn:p' a='&lt;&amp;&quot;&apos;'>t&#xE9;&#x4E2D;<![CDATA[<x>&]]><e/>\xE9</p:r>");
    save(mixed);
    TDomSimpleXML utf8;
    Load(utf8, "<?xml version='1.0' encoding='UTF-8'?><\xC3\xA9l a='\xE4\xB8\xAD'>\xC3\xA9</\xC3\xA9l>");
    save(utf8);
    TDomSimpleXML latin1;
    // With entities only, accented letters are stored as single bytes, in the element name as
    // well. The tool can read them only if the encoding in the declaration matches the bytes.
    latin1.SetOptions(sxoAutoEncodeEntity);
    latin1.Root()->SetName("r\xC3\xA9");
    latin1.Root()->Properties().Add("v", "\xC3\xA9 \xE4\xB8\xAD <&>");
    latin1.Root()->SetValue("\xC3\xA9 \xE4\xB8\xAD");
    save(latin1);
    for (const std::string& f : files) {
        // On failure the trace shows the name and the full text of the file, which is needed
        // because the folder is gone once the test has ended.
        SCOPED_TRACE(f + ":\n" + ReadFile(f));
        // xmllint returns 0 only if it could parse the file, and --noout keeps it from printing
        // the document. The single quotes keep the shell from splitting the path.
        EXPECT_EQ(std::system(("xmllint --noout '" + f + "'").c_str()), 0);
    }
}
