/*
 * Holds the chart document's XML format from both ends: the text the writer gives for a
 * TChartDocument, and what the readers make of whole, inconsistent and broken files. Writer tests
 * compare the text with a stored file, with expected fragments, or with what TDomSimpleXML writes
 * after loading that same text. Reader tests mostly build a body from Points and Frame, store it
 * through DocumentFile and compare the fields read from it. Some loops store case after case under
 * one scratch name, so a case has to write its file before it reads. Number formatting follows
 * global settings, which the tests change only while a TScopedFormatSettings is alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "analysis/ChartDocument.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Stream.h"
#include "platform/testing/TestOutput.h"
#include "xml/DomSimpleXml.h"

namespace {

const std::string kData = std::string(LUMETRA_TEST_DATA) + "/";

// The document of tests/data/xml/chart.xml, a window's document as its format lays it out: escaped
// titles, a character beyond Latin-1, a negative colour, a CR inside a text box, the reference maximum of
// a window that was never relative.
TChartDocument SampleDocument() {
    TChartDocument doc;
    doc.XAxis = {"Pixel & \xC2\xB5m", "#,##0.###"};
    doc.XMultiplier = -3;
    doc.YAxis = {"Counts", "#,##0.###"};
    // The smallest positive double, about 4.94E-324. The round-trip test compares it exactly, so
    // its text must lead back to the same value.
    doc.ReferenceMax = std::numeric_limits<double>::denorm_min();
    TChartDocumentFrame first;
    first.Title = "FRAME 1";
    first.Color = 255;
    first.MaxYValue = 30.5;
    first.X = {0, 1, 2};
    first.Y = {10, 30.5, -2.25};
    // Marks are point indices, not values: 1 names the point at X 1 with Y 30.5, the highest of
    // the frame.
    first.Maxima = {1};
    TChartDocumentFrame second;
    // The literal is split before the 'e' because a hex escape takes as many hex digits as follow
    // it. Written in one piece, \x9F would swallow the 'e' and give a different character.
    second.Title = "Gr\xC3\xB6\xC3\x9F"
                   "e <\xE2\x88\x91>";
    // As 32 bits this is FF000005 in hex. The set top bit makes it negative as a signed integer,
    // and the file has to carry the sign.
    second.Color = -16777211;
    second.MaxYValue = 1;
    // One point against the three of the first frame. The writer accepts that, but
    // ReadChartDocument keeps one point count per document, so this frame does not come back when
    // the sample is read.
    second.X = {0.000125};
    second.Y = {1};
    doc.Frames = {first, second};
    doc.TextBoxes = {{10, 20, "line1\rline2 \"quoted\""}};
    return doc;
}

std::string Scratch(const std::string& name) {
    // Only the chart-document folder itself is made here. A name with a folder in it needs that
    // folder created by the caller, as the test with failing/is-a-folder.xml does.
    const std::string dir = plat::TestOutputDir("analysis") + "/chart-document";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Text read into Tree, and the text the tree writes for it.
std::string TreesText(const std::string& Text, xml::TDomSimpleXML& Tree) {
    // Tree keeps the loaded elements after the call, so callers can compare the returned text
    // first and then look up single elements in the same tree.
    plat::TStringStream in(Text);
    Tree.LoadFromStream(in);
    plat::TStringStream out;
    Tree.SaveToStream(out);
    return out.DataString();
}

} // namespace

TEST(ChartDocumentWriter, MatchesTheFormatsLayoutByteForByte) {
    EXPECT_EQ(ChartDocumentText(SampleDocument()), plat::ReadAllText(kData + "xml/chart.xml"));
}

TEST(ChartDocumentWriter, FloatsFollowTheLocale) {
    // Kept for the whole test, so that the comma set on the global settings below does not reach
    // other tests.
    plat::TScopedFormatSettings scope;
    plat::FormatSettings().DecimalSeparator = ',';
    TChartDocument doc;
    TChartDocumentFrame frame;
    frame.MaxYValue = 30.5;
    // Both values are small or large enough to be written with an exponent. 1.5e-7 becomes 1,5E-7
    // with the locale's comma, while 1e20 becomes 1E20 and needs no separator at all.
    frame.X = {1.5e-7};
    frame.Y = {1e20};
    doc.ReferenceMax = 2000.25;
    doc.Frames = {frame};
    const std::string text = ChartDocumentText(doc);
    EXPECT_NE(text.find("MaxValue=\"2000,25\""), std::string::npos) << text;
    EXPECT_NE(text.find("MaxYValue=\"30,5\""), std::string::npos) << text;
    EXPECT_NE(text.find("<point index=\"0\" X=\"1,5E-7\" Y=\"1E20\"/>"), std::string::npos) << text;
}

// Points are written straight from their values, the rest of a frame by the tree: the text must be the
// tree's also where the locale's decimal separator is a character the file escapes, and for values of
// every form.
TEST(ChartDocumentWriter, PointsWrittenStraightAreTheTreesText) {
    TChartDocumentFrame frame;
    frame.Title = "FRAME 1";
    // Whole, fractional, negative, exponent and long values together with infinity, and in Y a
    // NaN, a negative zero and an endless fraction, so that a form handled differently by the two
    // ways of writing shows up.
    frame.X = {0, 1.5, -2.25, 1e20, 1.5e-7, 1234.56789012345, std::numeric_limits<double>::infinity()};
    frame.Y = {std::nan(""), -0.0, 0.1, 1e-5, 999999999999999.9, -4096, 1.0 / 3};
    TChartDocument doc;
    doc.Frames = {frame, frame};
    // The ampersand, the less-than sign and the quote must be escaped inside an attribute, so with
    // them 1.5 cannot be stored as FloatToStr gives it. The last separator is a single byte above
    // 0x7F.
    for (char separator : {'.', ',', '&', '<', '"', '\xB7'}) {
        plat::TScopedFormatSettings scope;
        plat::FormatSettings().DecimalSeparator = separator;
        const std::string text = ChartDocumentText(doc);
        xml::TDomSimpleXML tree;
        EXPECT_EQ(text, TreesText(text, tree)) << separator;
        // Item(1) is the second of two equal frames, so this also shows that writing the first one
        // left the next in its proper place.
        xml::TDomSimpleXMLElem* points =
            tree.Root()->Items().ItemByName("Frames")->Items().Item(1)->Items().ItemByName("points");
        ASSERT_EQ(points->Items().Count(), 7) << separator;
        // A byte from 0x80 alone is no UTF-8: it is read back as the Latin-1 character it stands for.
        for (int i = 0; i < 7 && static_cast<unsigned char>(separator) < 0x80; ++i) {
            xml::TDomSimpleXMLProps& p = points->Items().Item(i)->Properties();
            EXPECT_EQ(p.ValueOf("index"), std::to_string(i));
            // The tree hands back unescaped text, and FloatToStr runs under the separator the file
            // was written with, so the two strings agree even where the file holds an escape.
            EXPECT_EQ(p.ValueOf("X"), plat::FloatToStr(frame.X[i])) << separator;
            EXPECT_EQ(p.ValueOf("Y"), plat::FloatToStr(frame.Y[i])) << separator;
        }
    }
}

TEST(ChartDocumentWriter, PointsStopAtTheShorterOfXAndY) {
    TChartDocument doc;
    TChartDocumentFrame frame;
    // Three X against two Y: only the indices 0 and 1 have both, so the count says 2 and no point
    // with index 2 may appear.
    frame.X = {1, 2, 3};
    frame.Y = {4, 5};
    doc.Frames = {frame};
    const std::string text = ChartDocumentText(doc);
    EXPECT_NE(text.find("<points Count=\"2\">"), std::string::npos) << text;
    EXPECT_EQ(text.find("index=\"2\""), std::string::npos) << text;
}

// Frames are written one at a time into the text of the document around them; the whole text must still be
// the one the XML model writes for the document as one tree, also where a title or a text reads like the
// empty frame the frames are put in place of.
TEST(ChartDocumentWriter, FramesWrittenOneAtATimeGiveTheWholeTreesText) {
    TChartDocumentFrame plain;
    plain.Title = "FRAME 1";
    plain.X = {0, 1};
    plain.Y = {5, 6};
    plain.Maxima = {1};
    TChartDocumentFrame lookalike = plain;
    // As a title this text has its less-than sign escaped in the file. A search for the bare tag
    // in the finished text must therefore not hit it.
    lookalike.Title = "<Frame/>";
    TChartDocumentFrame empty;
    empty.Title = "no points";
    // One document per case. AxisTitle goes to the X axis, which makes it possible to put the
    // lookalike tag outside the frame list as well.
    struct TCase {
        const char* Name;
        std::vector<TChartDocumentFrame> Frames;
        std::vector<TChartDocumentTextBox> Boxes;
        std::string AxisTitle;
    };
    const TCase cases[] = {
        {"no frames, no boxes", {}, {}, "Pixel"},
        {"no frames, a box", {}, {{1, 2, "note"}}, "Pixel"},
        {"one frame without points", {empty}, {}, "Pixel"},
        {"frames and boxes", {plain, empty, plain}, {{1, 2, "a"}, {3, 4, "b"}}, "Pixel"},
        {"the empty frame's tag as texts", {lookalike, plain}, {{1, 2, "<Frame/>"}}, "<Frame/>"},
    };
    for (const TCase& c : cases) {
        TChartDocument doc;
        doc.XAxis.Title = c.AxisTitle;
        doc.Frames = c.Frames;
        doc.TextBoxes = c.Boxes;
        const std::string text = ChartDocumentText(doc);
        xml::TDomSimpleXML tree;
        // The expected text comes from parsing the text under test, so this proves that the layout
        // is the tree's but would not notice a frame that was never written. The count of the
        // Frames children below covers that.
        EXPECT_EQ(text, TreesText(text, tree)) << c.Name;
        xml::TDomSimpleXMLElem* frames = tree.Root()->Items().ItemByName("Frames");
        // The Frames element must be there even for a document without frames.
        ASSERT_NE(frames, nullptr) << c.Name;
        EXPECT_EQ(frames->Items().Count(), static_cast<int>(c.Frames.size())) << c.Name;
    }
}

TEST(ChartDocumentWriter, ReplacesTheFileWholeAndKeepsItWhenWritingFails) {
    const std::string name = Scratch("replace.xml");
    // Far longer than the sample's text, so a write that went over the old content without
    // replacing it would leave a tail of x behind.
    plat::WriteFileAtomically(name, std::string(100000, 'x'));
    WriteChartDocument(SampleDocument(), name);
    EXPECT_EQ(plat::ReadAllText(name), ChartDocumentText(SampleDocument()));

    // A name that is a folder cannot be replaced: the error reaches the caller and the folder with what
    // it holds is left as it was.
    const std::string folder = Scratch("failing/is-a-folder.xml");
    // Creates the parent folder "failing" too, which holds nothing but this folder and can
    // therefore be counted below.
    std::filesystem::create_directories(folder);
    plat::WriteFileAtomically(folder + "/inside", std::string("kept"));
    EXPECT_THROW(WriteChartDocument(SampleDocument(), folder), plat::Exception);
    EXPECT_EQ(plat::ReadAllText(folder + "/inside"), "kept");
    // The braces stand for the end iterator. The one expected entry is the folder itself; a
    // temporary file left beside it would make two.
    const auto entries = std::distance(std::filesystem::directory_iterator(Scratch("failing")), {});
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

namespace {

// A file holding Body after the declaration.
std::string DocumentFile(const std::string& name, const std::string& Body) {
    // The declaration names iso-8859-1, so a body should keep to ASCII or use character
    // references, as the bodies here do with &#13; and &#10;.
    const std::string file = Scratch(name);
    plat::WriteFileAtomically(file, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n" + Body);
    return file;
}

// The X values are the indices and all Y are equal: Points(2, 50) gives (0, 50) and (1, 50). The
// Count always agrees with the points, so a test that needs a wrong count spells the list out. Y
// is formatted under the settings in force at the call.
std::string Points(int count, double y = 1) {
    std::string s = "<points Count=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i)
        s += "<point index=\"" + std::to_string(i) + "\" X=\"" + std::to_string(i) + "\" Y=\"" +
             plat::FloatToStr(y) + "\"/>";
    return s + "</points>";
}

// The title goes in as it is, so a caller has to escape it first. Colour 7 and MaxYValue 1 are
// fixed, and the import test relies on both.
std::string Frame(const std::string& title, const std::string& inner) {
    return "<Frame Title=\"" + title + "\" Color=\"7\" MaxYValue=\"1\">" + inner + "</Frame>";
}

std::vector<std::string> Titles(const TChartDocument& doc) {
    std::vector<std::string> titles;
    for (const TChartDocumentFrame& f : doc.Frames)
        titles.push_back(f.Title);
    return titles;
}

} // namespace

TEST(ChartDocumentReader, ReadsBackWhatWasWritten) {
    const std::string file = Scratch("round-trip.xml");
    WriteChartDocument(SampleDocument(), file);
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(file, doc));
    const TChartDocument want = SampleDocument();
    EXPECT_EQ(doc.XAxis.Title, want.XAxis.Title);
    EXPECT_EQ(doc.XAxis.Format, want.XAxis.Format);
    EXPECT_EQ(doc.XMultiplier, -3);
    EXPECT_EQ(doc.YAxis.Title, want.YAxis.Title);
    EXPECT_EQ(doc.ReferenceMax, want.ReferenceMax);
    EXPECT_FALSE(doc.Relative);
    // An ASSERT rather than an EXPECT because the lines below index the frame.
    ASSERT_EQ(doc.Frames.size(), 1u) << "the one-point frame differs from the first frame's count";
    EXPECT_EQ(doc.Frames[0].Title, "FRAME 1");
    EXPECT_EQ(doc.Frames[0].Color, 255);
    EXPECT_EQ(doc.Frames[0].X, want.Frames[0].X);
    EXPECT_EQ(doc.Frames[0].Y, want.Frames[0].Y);
    EXPECT_EQ(doc.Frames[0].Maxima, std::vector<int>{1});
    ASSERT_EQ(doc.TextBoxes.size(), 1u);
    EXPECT_EQ(doc.TextBoxes[0].Left, 10);
    EXPECT_EQ(doc.TextBoxes[0].Top, 20);
    EXPECT_EQ(doc.TextBoxes[0].Text, want.TextBoxes[0].Text);

    // The same text again when written back.
    EXPECT_TRUE(IsChartDocument(file));
    // The reader left out the one-point frame, so it is put back from the sample. Equal text then
    // also covers what is not compared singly above, such as MaxYValue and the second axis format.
    doc.Frames.push_back(want.Frames[1]);
    EXPECT_EQ(ChartDocumentText(doc), ChartDocumentText(want));
}

TEST(ChartDocumentReader, DocumentsThatBreakTheRules) {
    const std::string axes = "<XAxis Title=\"x\" Format=\"0\" Xmultipler=\"2\" Inverted=\"-1\"/>"
                             "<YAxis Title=\"y\" Format=\"0\" MaxValue=\"5\" Relative=\"0\"/>";
    const std::string box = "<TextBoxes Count=\"1\"><Box left=\"1\" top=\"2\" text=\"a&#10;b\"/></TextBoxes>";
    // Titles are those of the frames expected to be read, in file order, and Boxes is the number
    // of text boxes expected.
    struct Case {
        const char* Name;
        std::string Body;
        std::vector<std::string> Titles;
        size_t Boxes;
    };
    // The first frame that loads sets the point count for the rest: with 4, 2 and 4 points, "b" is
    // dropped and "c" stays. A skipped frame sets nothing, or "b" would be lost after the empty
    // list and after the list that claims 3 points but holds 1. In the case of missing pieces the
    // frame without a point list is skipped, the one without a title loads with an empty title,
    // and the box goes unread because its list has no count.
    const Case cases[] = {
        {"frame count disagrees: no frame, axes and boxes still read",
         "<chart>" + axes + "<Frames Count=\"3\">" + Frame("a", Points(2)) + Frame("b", Points(2)) +
             "</Frames>" + box + "</chart>",
         {},
         1},
        {"empty point list skipped, the next frame loads",
         "<chart>" + axes + "<Frames Count=\"2\">" + Frame("a", Points(0)) + Frame("b", Points(2)) +
             "</Frames>" + box + "</chart>",
         {"b"},
         1},
        {"point count disagrees: that frame skipped",
         "<chart><Frames Count=\"2\">" + Frame("a", "<points Count=\"3\"><point X=\"1\" Y=\"1\"/></points>") +
             Frame("b", Points(1)) + "</Frames></chart>",
         {"b"},
         0},
        {"one point count per window",
         "<chart><Frames Count=\"3\">" + Frame("a", Points(4)) + Frame("b", Points(2)) +
             Frame("c", Points(4)) + "</Frames></chart>",
         {"a", "c"},
         0},
        {"missing pieces: no axes, no point list, no title, no box count",
         "<chart><Frames Count=\"2\"><Frame/><Frame>" + Points(1) +
             "</Frame></Frames><TextBoxes><Box/></TextBoxes></chart>",
         {""},
         0},
        {"names in any case and children in any order",
         "<chart><TEXTBOXES COUNT=\"1\"><box LEFT=\"1\" Top=\"2\" Text=\"t\"/></TEXTBOXES>"
         "<frames count=\"1\"><frame title=\"a\"><MAXIMA count=\"0\"/>" +
             Points(1) + "</frame></frames>" + axes + "</chart>",
         {"a"},
         1},
        {"wrong root",
         "<Chart>" + axes + "<Frames Count=\"1\">" + Frame("a", Points(1)) + "</Frames></Chart>",
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = DocumentFile("rules.xml", c.Body);
        TChartDocument doc;
        doc.XMultiplier = 99;
        const bool chart = ReadChartDocument(file, doc);
        EXPECT_EQ(chart, IsChartDocument(file));
        // Decided by the case's name, so renaming the last case without changing this string turns
        // the expectation round. Only the root's name makes a file no chart; the other faults
        // still give true.
        EXPECT_EQ(chart, std::string(c.Name) != "wrong root");
        EXPECT_EQ(Titles(doc), c.Titles);
        EXPECT_EQ(doc.TextBoxes.size(), c.Boxes);
        for (const TChartDocumentFrame& f : doc.Frames)
            EXPECT_EQ(f.X.size(), f.Y.size());
    }
}

// What the reader leaves unread it keeps as the format says (no frame, 0), and reports, so that the user
// can be told.
TEST(ChartDocumentReader, ReportsAFrameListThatDisagreesAndValuesThatAreNoNumbers) {
    // Mismatch holds the Count attribute as its text in the file, then the number of frames held
    // and of other elements. No value means that there is nothing to report.
    struct Case {
        const char* Name;
        std::string Frames;
        std::optional<TChartDocumentListMismatch> Mismatch;
    };
    const std::string two = Frame("a", Points(2)) + Frame("b", Points(2));
    // The count is kept as text because it need not be a number: "two" is reported as written and
    // a missing one as an empty string. An element of another name makes the list disagree even
    // where the frames alone would match, as with count 2, two frames and a Note.
    const Case cases[] = {
        {"count 3, two frames", "<Frames Count=\"3\">" + two + "</Frames>",
         TChartDocumentListMismatch{"3", 2, 0}},
        {"count 2, three frames", "<Frames Count=\"2\">" + two + Frame("c", Points(2)) + "</Frames>",
         TChartDocumentListMismatch{"2", 3, 0}},
        {"count no number", "<Frames Count=\"two\">" + two + "</Frames>",
         TChartDocumentListMismatch{"two", 2, 0}},
        {"no count", "<Frames>" + two + "</Frames>", TChartDocumentListMismatch{"", 2, 0}},
        // Frames are told by their name, in any case; what else the list holds is counted apart.
        {"count 2, two frames and an element of another name",
         "<Frames Count=\"2\">" + Frame("a", Points(2)) + "<Note/><FRAME title=\"b\"/></Frames>",
         TChartDocumentListMismatch{"2", 2, 1}},
        {"count agrees", "<Frames Count=\"2\">" + two + "</Frames>", std::nullopt},
        {"no frame list", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = DocumentFile("mismatch.xml", "<chart>" + c.Frames + "</chart>");
        TChartDocument doc;
        ASSERT_TRUE(ReadChartDocument(file, doc));
        // Starts with a stale report, so the cases without a mismatch show that the listing clears
        // what the caller passes in.
        std::optional<TChartDocumentListMismatch> listed = TChartDocumentListMismatch{"stale", 9};
        const std::vector<TChartDocumentFrameEntry> entries = ListChartDocumentFrames(file, listed);
        // The full reader and the listing each give their own report, and both must say the same.
        for (const auto& mismatch : {doc.FramesMismatch, listed}) {
            ASSERT_EQ(mismatch.has_value(), c.Mismatch.has_value());
            if (mismatch) {
                EXPECT_EQ(mismatch->Count, c.Mismatch->Count);
                EXPECT_EQ(mismatch->Held, c.Mismatch->Held);
                EXPECT_EQ(mismatch->Other, c.Mismatch->Other);
            }
        }
        // Three outcomes: a disagreeing list gives no frames, a document without a list gives none
        // either but reports nothing, and an agreeing list gives both.
        EXPECT_EQ(doc.Frames.size(), c.Mismatch || c.Frames.empty() ? 0u : 2u)
            << "a list that disagrees is not read";
        EXPECT_EQ(entries.size(), doc.Frames.size());
    }

    // Values that are no number, missing, beyond a double or without a digit: each is 0 and counted
    // with its frame.
    const std::string file = DocumentFile(
        "unread.xml",
        "<chart><Frames Count=\"3\">" +
            Frame("a", "<points Count=\"4\"><point X=\"0\" Y=\"abc\"/><point X=\"1,5\" Y=\"1.5\"/>"
                       "<point Y=\"\"/><point X=\"1e400\" Y=\"NAN\"/></points>") +
            Frame("b", Points(4, 2.5)) +
            Frame("c", "<points Count=\"4\"><point X=\".\" Y=\",\"/><point X=\"-,\" Y=\",E5\"/>"
                       "<point X=\",5\" Y=\"-.5E1\"/><point X=\"3,\" Y=\"1\"/></points>") +
            "</Frames></chart>");
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(file, doc));
    ASSERT_EQ(doc.Frames.size(), 3u);
    EXPECT_EQ(doc.Frames[0].X, (std::vector<double>{0, 1.5, 0, 0}));
    EXPECT_EQ(doc.Frames[0].Y, (std::vector<double>{0, 1.5, 0, 0}));
    // One for abc, two for the point without X and with an empty Y, two for 1e400 and NAN. 1,5 and
    // 1.5 are both read, as either separator is accepted.
    EXPECT_EQ(doc.Frames[0].Unread, 5);
    EXPECT_EQ(doc.Frames[1].Unread, 0);
    EXPECT_EQ(doc.Frames[2].X, (std::vector<double>{0, 0, 0.5, 3}));
    EXPECT_EQ(doc.Frames[2].Y, (std::vector<double>{0, 0, -5, 1}));
    // The four texts without a digit in front of any exponent: a lone point, a lone comma, a minus
    // with a comma, and ,E5. A digit on one side of the separator is enough, so ,5 is 0.5, -.5E1
    // is -5 and 3, is 3.
    EXPECT_EQ(doc.Frames[2].Unread, 4);
    EXPECT_FALSE(doc.FramesMismatch);
    // The single-frame import must count the same unread values as the full reader. The 0 after
    // the index asks for no particular point count.
    for (int index : {0, 2}) {
        TChartDocumentFrame imported;
        ASSERT_TRUE(ReadChartDocumentFrame(file, index, 0, imported));
        EXPECT_EQ(imported.Unread, doc.Frames[static_cast<size_t>(index)].Unread) << index;
    }
}

TEST(ChartDocumentReader, AxesBoxesAndMarksAsRead) {
    const std::string file = DocumentFile(
        "marks.xml",
        "<chart><XAxis Title=\"x\" Format=\"0.0\" Xmultipler=\"abc\" Inverted=\"True\"/>"
        "<YAxis Title=\"y\" MaxValue=\"2000\" Relative=\"-1\"/><Frames Count=\"1\">" +
            Frame("a", Points(3, 50) +
                           "<Maxima Count=\"3\"><Max index=\"2\"/><Max index=\"7\"/><Max index=\"-1\"/>"
                           "</Maxima><Minima Count=\"2\"><Min index=\"0\"/></Minima>") +
            "</Frames><TextBoxes Count=\"1\"><Box left=\"3\" top=\"4\" text=\"a&#13;&#10;b\"/>"
            "</TextBoxes></chart>");
    TChartDocument doc;
    ASSERT_TRUE(ReadChartDocument(file, doc));
    EXPECT_EQ(doc.XAxis.Format, "0.0");
    EXPECT_EQ(doc.XMultiplier, -1) << "text that is no integer";
    EXPECT_TRUE(doc.XInverted);
    EXPECT_EQ(doc.YAxis.Format, "");
    EXPECT_EQ(doc.ReferenceMax, 2000);
    EXPECT_TRUE(doc.Relative);
    ASSERT_EQ(doc.Frames.size(), 1u);
    // ReadChartDocument leaves the percentages alone and passes the flag on, whereas
    // ReadChartDocumentFrame turns them into absolute values.
    EXPECT_EQ(doc.Frames[0].Y, (std::vector<double>{50, 50, 50})) << "a relative document stays relative";
    // The frame has points 0 to 2, so of the marks 2, 7 and -1 only 2 remains. The Minima list
    // claims two marks and holds one, which drops it whole.
    EXPECT_EQ(doc.Frames[0].Maxima, std::vector<int>{2}) << "marks on points the frame lacks are dropped";
    EXPECT_TRUE(doc.Frames[0].Minima.empty()) << "a list whose count disagrees is skipped";
    ASSERT_EQ(doc.TextBoxes.size(), 1u);
    // A CR LF pair in the file becomes the single CR that a text box uses between its lines.
    EXPECT_EQ(doc.TextBoxes[0].Text, "a\rb");
}

namespace {

// The locales whose documents meet: C, and the separators de_DE.UTF-8 gives.
struct TLocaleCase {
    const char* Name;
    plat::TFormatSettings Settings;
};

// The German settings are set by hand, so the tests using them need no such locale on the machine.
// Its thousand separator is the C locale's decimal point, which is what could make a reader
// misjudge 2000.25.
std::vector<TLocaleCase> Locales() {
    plat::TFormatSettings german;
    german.DecimalSeparator = ',';
    german.ThousandSeparator = '.';
    return {{"C", plat::TFormatSettings{}}, {"de_DE.UTF-8", german}};
}

} // namespace

// A document written on one machine is read on another, whatever locale either of them uses: every value
// the writer wrote, through Load Chart's reader and through the import's.
TEST(ChartDocumentReader, ReadsWhatAnyLocaleWroteUnderAnyLocale) {
    // Integers, fractions, exponents, negatives; none has more digits than the writer keeps.
    const std::vector<double> values = {0,      7,      -4096,      1234,  2.5,           -0.125,
                                        1234.5, 0.1,    -30.25,     1e-5,  1.5e-7,        -2.25e-12,
                                        1e15,   1.5e20, -6.25e-300, 1e300, 123456789.125, 0.000123};
    TChartDocument written;
    written.Relative = true;
    written.ReferenceMax = 2000.25;
    TChartDocumentFrame frame;
    frame.Title = "values";
    frame.X = values;
    // Y is X in reverse order, so mixed-up axes or a shifted index would not go unnoticed.
    frame.Y = std::vector<double>(values.rbegin(), values.rend());
    frame.MaxYValue = 1e300;
    written.Frames = {frame};
    const std::string file = Scratch("locales.xml");
    for (const TLocaleCase& writer : Locales()) {
        {
            // The inner block ends the writer's settings before a reader's begin, so the file is
            // all that passes between them.
            plat::TScopedFormatSettings scope(writer.Settings);
            WriteChartDocument(written, file);
        }
        const std::string text = plat::ReadAllText(file);
        EXPECT_NE(text.find("MaxValue=\"2000" + std::string(1, writer.Settings.DecimalSeparator) + "25\""),
                  std::string::npos)
            << "the writer keeps its locale's separator";
        for (const TLocaleCase& reader : Locales()) {
            SCOPED_TRACE(std::string("written under ") + writer.Name + ", read under " + reader.Name);
            plat::TScopedFormatSettings scope(reader.Settings);
            TChartDocument doc;
            ASSERT_TRUE(ReadChartDocument(file, doc));
            EXPECT_TRUE(doc.Relative);
            EXPECT_EQ(doc.ReferenceMax, 2000.25);
            ASSERT_EQ(doc.Frames.size(), 1u);
            const TChartDocumentFrame& read = doc.Frames[0];
            // Counts wrong values instead of failing on each, which gives one line per locale
            // pair. With 18 values on two axes the most it can reach is 36.
            int wrong = 0;
            for (size_t i = 0; i < values.size(); ++i)
                wrong += (read.X[i] != frame.X[i]) + (read.Y[i] != frame.Y[i]);
            EXPECT_EQ(wrong, 0) << "values read wrongly, of " << 2 * values.size();
            EXPECT_EQ(read.Unread, 0);

            TChartDocumentFrame imported;
            ASSERT_TRUE(ReadChartDocumentFrame(file, 0, 0, imported));
            EXPECT_EQ(imported.X, frame.X);
            // Only Y is scaled, here by 2000.25 / 100 = 20.0025, so 2.5 becomes 50.00625. The
            // factor is worked out first, as doubles are compared exactly and another order of
            // operations could round differently.
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(imported.Y[i], frame.Y[i] * (2000.25 / 100))
                    << "the import scales by the reference";
        }
    }
}

// Text that is no XML and a file that is not there raise. The plain false of IsChartDocument is
// kept for a readable document with another root.
TEST(ChartDocumentReader, MalformedFileRaises) {
    const std::string file = DocumentFile("broken.xml", "<chart><Frames Count=\"1\"><Frame");
    TChartDocument doc;
    EXPECT_THROW(ReadChartDocument(file, doc), plat::Exception);
    EXPECT_THROW(IsChartDocument(file), plat::Exception);
    EXPECT_THROW(ListChartDocumentFrames(file), plat::Exception);
    EXPECT_THROW(IsChartDocument(Scratch("missing.xml")), plat::Exception);
}

TEST(ChartDocumentImport, ListsAndReadsSingleFrames) {
    const std::string file = DocumentFile(
        "import.xml", "<chart><YAxis MaxValue=\"2000\" Relative=\"-1\"/><Frames Count=\"4\">" +
                          Frame("a &amp; &lt;b&gt;", Points(2, 50)) + Frame("short", Points(1, 50)) +
                          Frame("bad", "<points Count=\"2\"><point X=\"1\" Y=\"1\"/></points>") +
                          Frame("empty", Points(0)) + "</Frames></chart>");
    const std::vector<TChartDocumentFrameEntry> entries = ListChartDocumentFrames(file);
    // All four frames are listed, also those that cannot be imported, so an entry's index is the
    // position to give ReadChartDocumentFrame.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Title, "a & <b>");
    EXPECT_EQ(entries[0].PointCount, 2);
    // The count the list claims: "bad" says 2 and holds one point. Importable still refuses it, so
    // the claim alone does not decide.
    EXPECT_EQ(entries[2].PointCount, 2);
    // Expected results when any point count will do (0) and when exactly two points are needed.
    // The frame with one point passes only the first.
    const bool anyCount[] = {true, true, false, false};
    const bool twoPoints[] = {true, false, false, false};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Importable(0), anyCount[i]) << i;
        EXPECT_EQ(entries[i].Importable(2), twoPoints[i]) << i;
    }

    TChartDocumentFrame frame;
    ASSERT_TRUE(ReadChartDocumentFrame(file, 0, 0, frame));
    EXPECT_EQ(frame.Title, "a & <b>");
    EXPECT_EQ(frame.Color, 7);
    // 50 percent of 2000 is 1000. The frame's MaxYValue goes through the same factor: 1 * 2000 /
    // 100 = 20.
    EXPECT_EQ(frame.Y, (std::vector<double>{1000, 1000})) << "stored percent made absolute";
    EXPECT_EQ(frame.MaxYValue, 20);
    // With two points asked for, 1 has one point, 2 has a wrong count, 3 is empty, and 4 and -1
    // lie outside the list.
    for (int position : {1, 2, 3, 4, -1})
        EXPECT_FALSE(ReadChartDocumentFrame(file, position, 2, frame)) << position;
    EXPECT_TRUE(ReadChartDocumentFrame(file, 1, 0, frame));

    // Relative without a reference maximum to undo it: the values as they stand, never scaled to 0.
    for (const char* reference : {"0", "-5", "4.94065645841247E-324", "x"}) {
        const std::string noReference =
            DocumentFile("no-reference.xml", std::string("<chart><YAxis MaxValue=\"") + reference +
                                                 "\" Relative=\"-1\"/><Frames Count=\"1\">" +
                                                 Frame("a", Points(2, 50)) + "</Frames></chart>");
        ASSERT_TRUE(ReadChartDocumentFrame(noReference, 0, 0, frame)) << reference;
        EXPECT_EQ(frame.Y, (std::vector<double>{50, 50})) << reference;
        TChartDocument doc;
        ASSERT_TRUE(ReadChartDocument(noReference, doc));
        // The full reader also gives up the relative state here, since nothing is left to turn the
        // percentages back with.
        EXPECT_FALSE(doc.Relative) << reference;
    }

    const std::string foreign = DocumentFile("foreign.xml", "<Chart><Frames Count=\"1\">" +
                                                                Frame("a", Points(1)) + "</Frames></Chart>");
    // The root's name is matched with its case, unlike the elements below it. A foreign root gives
    // an empty list or false and does not raise.
    EXPECT_TRUE(ListChartDocumentFrames(foreign).empty());
    EXPECT_FALSE(ReadChartDocumentFrame(foreign, 0, 0, frame));
}
