#include "analysis/ChartDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringUtils.h"
#include "xml/DomSimpleXml.h"

using xml::TDomSimpleXML;
using xml::TDomSimpleXMLElem;
using xml::TDomSimpleXMLProp;

namespace {

// Floats travel as text in the user's locale, as the readers expect them.
void AddFloat(TDomSimpleXMLElem& Elem, std::string_view Name, double Value) {
    Elem.Properties().Add(Name, plat::FloatToStr(Value));
}

void AddIndexList(TDomSimpleXMLElem& Frame, std::string_view ListName, std::string_view ItemName,
                  const std::vector<int>& Indices) {
    TDomSimpleXMLElem* list = Frame.Items().Add(ListName);
    list->Properties().AddInteger("Count", static_cast<int64_t>(Indices.size()));
    for (int index : Indices)
        list->Items().Add(ItemName)->Properties().AddInteger("index", index);
}

} // namespace

namespace {

// The writer's blocks appended to a text, which is handed out without a copy of the whole.
class TTextSink : public plat::TStream {
public:
    explicit TTextSink(std::string& Text) : FText(Text) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* Buffer, int64_t Count) override {
        FText.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
        return Count;
    }
    // Only where the writing stands can be asked: the text is written in one pass.
    int64_t Seek(int64_t Offset, plat::TSeekOrigin Origin) override {
        const auto end = static_cast<int64_t>(FText.size());
        if ((Origin == plat::soBeginning ? 0 : end) + Offset != end)
            throw plat::EStreamError("Invalid stream position");
        return end;
    }

private:
    std::string& FText;
};

// X and Y of one frame always come as a pair; a shorter Y would otherwise be read past its end.
size_t PointCount(const TChartDocumentFrame& Source) {
    return std::min(Source.X.size(), Source.Y.size());
}

// One frame as its element: title, colour, maximum, its point list with an empty point element in the
// place of its points (none when there are none), and its peak lists.
void BuildFrame(TDomSimpleXMLElem& Frame, const TChartDocumentFrame& Source) {
    Frame.Properties().Add("Title", Source.Title);
    Frame.Properties().AddInteger("Color", Source.Color);
    AddFloat(Frame, "MaxYValue", Source.MaxYValue);

    const size_t count = PointCount(Source);
    TDomSimpleXMLElem* points = Frame.Items().Add("points");
    points->Properties().AddInteger("Count", static_cast<int64_t>(count));
    if (count > 0)
        points->Items().Add("point");
    AddIndexList(Frame, "Maxima", "Max", Source.Maxima);
    AddIndexList(Frame, "Minima", "Min", Source.Minima);
}

// The frame's points, each as the tree writer writes a point element of Dom at Level.
void WritePoints(plat::TStream& Stream, TDomSimpleXML& Dom, const std::string& Level,
                 const TChartDocumentFrame& Source) {
    xml::TDomLeafWriter writer(Stream, Dom, Level);
    const plat::TFormatSettings& settings = plat::FormatSettings();
    const size_t count = PointCount(Source);
    char text[plat::kFloatTextSize];
    auto view = [&](const char* end) { return std::string_view(text, static_cast<size_t>(end - text)); };
    for (size_t i = 0; i < count; ++i) {
        writer.BeginElement("point");
        writer.Attribute("index", view(std::to_chars(text, text + sizeof text, static_cast<int64_t>(i)).ptr));
        writer.Attribute("X", view(plat::FloatToText(Source.X[i], text, settings)));
        writer.Attribute("Y", view(plat::FloatToText(Source.Y[i], text, settings)));
        writer.EndElement();
    }
    writer.Flush();
}

// The line of a written text that holds an empty element left in the place of others: where the line
// starts, its indentation and where the line after it starts. Texts and values are escaped, so the
// empty element's tag is found only where it stands.
struct TPlace {
    size_t LineStart;
    std::string Level;
    size_t LineEnd;
};

TPlace FindPlace(const std::string& Text, std::string_view Tag) {
    const size_t place = Text.find(Tag);
    const size_t lineStart = Text.rfind('\n', place) + 1;
    return {lineStart, Text.substr(lineStart, place - lineStart), Text.find('\n', place) + 1};
}

constexpr std::string_view kFramePlace = "<Frame/>";
constexpr std::string_view kPointPlace = "<point/>";

// The document around its frames: axes, the frame list with an empty frame element in the place of the
// frames (none when there are none), and the text boxes.
void BuildSurroundings(TDomSimpleXML& Dom, const TChartDocument& Document) {
    TDomSimpleXMLElem* root = Dom.Root();
    root->SetName("chart");

    TDomSimpleXMLElem* xAxis = root->Items().Add("XAxis");
    xAxis->Properties().Add("Title", Document.XAxis.Title);
    xAxis->Properties().Add("Format", Document.XAxis.Format);
    xAxis->Properties().AddInteger("Xmultipler", Document.XMultiplier);
    xAxis->Properties().AddBoolean("Inverted", Document.XInverted);

    TDomSimpleXMLElem* yAxis = root->Items().Add("YAxis");
    yAxis->Properties().Add("Title", Document.YAxis.Title);
    yAxis->Properties().Add("Format", Document.YAxis.Format);
    AddFloat(*yAxis, "MaxValue", Document.ReferenceMax);
    yAxis->Properties().AddBoolean("Relative", Document.Relative);

    TDomSimpleXMLElem* frames = root->Items().Add("Frames");
    frames->Properties().AddInteger("Count", static_cast<int64_t>(Document.Frames.size()));
    if (!Document.Frames.empty())
        frames->Items().Add("Frame");

    TDomSimpleXMLElem* boxes = root->Items().Add("TextBoxes");
    boxes->Properties().AddInteger("Count", static_cast<int64_t>(Document.TextBoxes.size()));
    for (const TChartDocumentTextBox& source : Document.TextBoxes) {
        TDomSimpleXMLElem* box = boxes->Items().Add("Box");
        box->Properties().AddInteger("left", source.Left);
        box->Properties().AddInteger("top", source.Top);
        box->Properties().Add("text", source.Text);
    }
}

// The text a tree writes, for a document written in pieces.
std::string WrittenText(TDomSimpleXMLElem& Elem, const std::string& Level, TDomSimpleXML& Dom) {
    std::string text;
    TTextSink sink(text);
    Elem.SaveToStream(sink, Level, &Dom);
    return text;
}

// The frames are written one at a time into the place the document around them leaves, each built in
// a document of its own without its points, which are written straight from their values into the
// place the frame leaves: fifty frames of 4096 points would otherwise stand in memory as a quarter of a
// million elements (some fifty megabytes), and be built node by node, only to be written out. Every
// byte still comes from the XML model's writer, so the text is the one the whole tree would give.
void WriteChartDocumentTo(const TChartDocument& Document, plat::TStream& Stream) {
    TDomSimpleXML dom;
    BuildSurroundings(dom, Document);
    if (Document.Frames.empty()) {
        dom.SaveToStream(Stream);
        return;
    }
    std::string around;
    {
        TTextSink sink(around);
        dom.SaveToStream(sink);
    }
    const TPlace frames = FindPlace(around, kFramePlace);
    Stream.WriteBuffer(around.data(), static_cast<int64_t>(frames.LineStart));
    for (const TChartDocumentFrame& source : Document.Frames) {
        TDomSimpleXML frameDom;
        TDomSimpleXMLElem* frame = frameDom.Root();
        frame->SetName("Frame");
        BuildFrame(*frame, source);
        const std::string text = WrittenText(*frame, frames.Level, frameDom);
        if (PointCount(source) == 0) {
            Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
            continue;
        }
        const TPlace points = FindPlace(text, kPointPlace);
        Stream.WriteBuffer(text.data(), static_cast<int64_t>(points.LineStart));
        WritePoints(Stream, frameDom, points.Level, source);
        Stream.WriteBuffer(text.data() + points.LineEnd, static_cast<int64_t>(text.size() - points.LineEnd));
    }
    Stream.WriteBuffer(around.data() + frames.LineEnd, static_cast<int64_t>(around.size() - frames.LineEnd));
}

} // namespace

std::string ChartDocumentText(const TChartDocument& Document) {
    std::string text;
    TTextSink sink(text);
    WriteChartDocumentTo(Document, sink);
    return text;
}

void WriteChartDocument(const TChartDocument& Document, const std::string& FileName) {
    // The old document stays whole until the new one is on disk: a failed save never costs the user
    // the file they had.
    plat::WriteFileAtomically(FileName,
                              [&](plat::TStream& Stream) { WriteChartDocumentTo(Document, Stream); });
}

// --- Readers -------------------------------------------------------------------------------------------

namespace {

// The document's root, or null when it is no chart document's.
TDomSimpleXMLElem* DocumentRoot(const TDomSimpleXML& Dom) {
    // The root is compared exactly: a "Chart" root is somebody else's document.
    TDomSimpleXMLElem* root = Dom.Root();
    return root->Name() == "chart" && root->NameSpace().empty() ? root : nullptr;
}

// A parsed file and the root it must have; Root() is null for any other root.
class TChartDocumentFile {
public:
    explicit TChartDocumentFile(const std::string& FileName) { FDom.LoadFromFile(FileName); }
    TDomSimpleXMLElem* Root() const { return DocumentRoot(FDom); }

private:
    TDomSimpleXML FDom;
};

TDomSimpleXMLElem* Child(TDomSimpleXMLElem* Parent, std::string_view Name) {
    return Parent && Parent->HasItems() ? Parent->Items().ItemByName(Name) : nullptr;
}

const TDomSimpleXMLProp* Attribute(TDomSimpleXMLElem* Elem, std::string_view Name) {
    return Elem ? Elem->Properties().ItemByName(Name) : nullptr;
}

std::string Text(TDomSimpleXMLElem* Elem, std::string_view Name) {
    const TDomSimpleXMLProp* prop = Attribute(Elem, Name);
    return prop ? std::string(prop->Value()) : std::string();
}

// Text that is no integer reads as -1, as the model reads it; a missing attribute keeps Default.
int64_t Integer(TDomSimpleXMLElem* Elem, std::string_view Name, int64_t Default) {
    const TDomSimpleXMLProp* prop = Attribute(Elem, Name);
    return prop ? prop->IntValue() : Default;
}

int32_t Integer32(TDomSimpleXMLElem* Elem, std::string_view Name, int32_t Default) {
    const int64_t value = Integer(Elem, Name, Default);
    return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

// The attribute's number, in either decimal separator: the document may come from a machine of
// another locale. False, with Value 0, for a missing attribute, text that is no number, and a number
// beyond the range of a double, which no chart could show. Read straight into a double: the model's
// extended reading costs several times as much, and a document holds a great many values.
bool ReadNumber(const TDomSimpleXMLProp* Prop, const plat::TFormatSettings& Settings, double& Value) {
    if (Prop && plat::TextToFloatEitherSeparator(Prop->Value(), Value, Settings) && std::isfinite(Value))
        return true;
    Value = 0;
    return false;
}

// Text that is no number reads as 0, as the model reads it; a missing attribute keeps Default.
double Float(TDomSimpleXMLElem* Elem, std::string_view Name, double Default) {
    const TDomSimpleXMLProp* prop = Attribute(Elem, Name);
    double value = Default;
    if (prop)
        ReadNumber(prop, plat::FormatSettings(), value);
    return value;
}

// A point's X and Y, found in one pass over its attributes: a document holds a great many points, and
// a lookup by name walks them once for each value. As with such a lookup, names ignore case and the
// first attribute of a name counts. Unread counts the values that could not be read and became 0.
void ReadPoint(TDomSimpleXMLElem* Point, const plat::TFormatSettings& Settings, double& X, double& Y,
               int& Unread) {
    const TDomSimpleXMLProp* x = nullptr;
    const TDomSimpleXMLProp* y = nullptr;
    xml::TDomSimpleXMLProps& props = Point->Properties();
    for (int i = 0; i < props.Count() && !(x && y); ++i) {
        const TDomSimpleXMLProp* prop = props.Item(i);
        const std::string_view name = prop->Name();
        if (name.size() != 1)
            continue;
        const char letter = static_cast<char>(name[0] | 0x20);
        if (letter == 'x' && !x)
            x = prop;
        else if (letter == 'y' && !y)
            y = prop;
    }
    Unread += !ReadNumber(x, Settings, X);
    Unread += !ReadNumber(y, Settings, Y);
}

bool Boolean(TDomSimpleXMLElem* Elem, std::string_view Name, bool Default) {
    const TDomSimpleXMLProp* prop = Attribute(Elem, Name);
    return prop ? prop->BoolValue() : Default;
}

// Relative values can be turned back into counts only through a real positive reference maximum; a
// document that claims relative values without one has them read as they stand, never scaled to 0.
bool UsableReference(double ReferenceMax) {
    return ReferenceMax > std::numeric_limits<double>::denorm_min() && std::isfinite(ReferenceMax);
}

// The list's children when its Count agrees with them (a list that is missing has none), else null.
xml::TDomSimpleXMLElems* CheckedList(TDomSimpleXMLElem* List) {
    if (!List)
        return nullptr;
    const int children = List->HasItems() ? List->Items().Count() : 0;
    if (Integer(List, "Count", -1) != children)
        return nullptr;
    return &List->Items();
}

int ChildCount(const xml::TDomSimpleXMLElems* List) {
    return List ? List->Count() : 0;
}

// What a list of ItemName elements whose Count disagrees with its children claims and holds; nothing
// for a list that agrees or is missing. Its children are told apart by name: an element of another
// name among ten frames makes the count disagree, yet the list holds ten frames, not eleven.
std::optional<TChartDocumentListMismatch> ListMismatch(TDomSimpleXMLElem* List, std::string_view ItemName) {
    if (!List || CheckedList(List))
        return std::nullopt;
    TChartDocumentListMismatch mismatch{Text(List, "Count"), 0, 0};
    const int children = List->HasItems() ? List->Items().Count() : 0;
    for (int i = 0; i < children; ++i) {
        if (plat::SameText(List->Items().Item(i)->Name(), ItemName))
            ++mismatch.Held;
        else
            ++mismatch.Other;
    }
    return mismatch;
}

// Peak or valley indices of a frame of PointCount points; indices outside the frame are dropped, as
// a mark on a point that does not exist cannot be drawn or measured.
std::vector<int> ReadIndices(TDomSimpleXMLElem* List, size_t PointCount) {
    std::vector<int> indices;
    xml::TDomSimpleXMLElems* items = CheckedList(List);
    for (int i = 0; i < ChildCount(items); ++i) {
        const int64_t index = Integer(items->Item(i), "index", -1);
        if (index >= 0 && static_cast<uint64_t>(index) < PointCount)
            indices.push_back(static_cast<int>(index));
    }
    return indices;
}

// The frame's points when its list is readable and not empty, with its peaks and valleys; false
// leaves Frame as it was.
bool ReadFrame(TDomSimpleXMLElem* Source, int64_t RequiredPointCount, TChartDocumentFrame& Frame) {
    xml::TDomSimpleXMLElems* points = CheckedList(Child(Source, "Points"));
    const int count = ChildCount(points);
    if (count == 0 || (RequiredPointCount != 0 && count != RequiredPointCount))
        return false;
    TChartDocumentFrame frame;
    frame.Title = Text(Source, "Title");
    frame.Color = Integer32(Source, "Color", 0);
    frame.MaxYValue = Float(Source, "MaxYValue", 0);
    const plat::TFormatSettings& settings = plat::FormatSettings();
    frame.X.resize(count);
    frame.Y.resize(count);
    for (int i = 0; i < count; ++i)
        ReadPoint(points->Item(i), settings, frame.X[i], frame.Y[i], frame.Unread);
    frame.Maxima = ReadIndices(Child(Source, "Maxima"), frame.X.size());
    frame.Minima = ReadIndices(Child(Source, "Minima"), frame.X.size());
    Frame = std::move(frame);
    return true;
}

TChartDocumentFrameEntry FrameEntry(TDomSimpleXMLElem* Frame) {
    TDomSimpleXMLElem* points = Child(Frame, "Points");
    TChartDocumentFrameEntry entry;
    entry.Title = Text(Frame, "Title");
    entry.PointCount = Integer(points, "Count", -1);
    entry.Readable = entry.PointCount > 0 && CheckedList(points) != nullptr;
    return entry;
}

} // namespace

bool IsChartDocument(const std::string& FileName) {
    return TChartDocumentFile(FileName).Root() != nullptr;
}

bool ReadChartDocument(const std::string& FileName, TChartDocument& Document) {
    TChartDocumentFile file(FileName);
    TDomSimpleXMLElem* root = file.Root();
    if (!root)
        return false;
    TChartDocument doc;

    TDomSimpleXMLElem* xAxis = Child(root, "XAxis");
    doc.XAxis.Title = Text(xAxis, "Title");
    doc.XAxis.Format = Text(xAxis, "Format");
    doc.XMultiplier = Integer32(xAxis, "Xmultipler", doc.XMultiplier);
    doc.XInverted = Boolean(xAxis, "Inverted", doc.XInverted);

    TDomSimpleXMLElem* yAxis = Child(root, "YAxis");
    doc.YAxis.Title = Text(yAxis, "Title");
    doc.YAxis.Format = Text(yAxis, "Format");
    doc.ReferenceMax = Float(yAxis, "MaxValue", doc.ReferenceMax);
    doc.Relative = Boolean(yAxis, "Relative", doc.Relative) && UsableReference(doc.ReferenceMax);

    xml::TDomSimpleXMLElems* frames = CheckedList(Child(root, "Frames"));
    doc.FramesMismatch = ListMismatch(Child(root, "Frames"), "Frame");
    int64_t pointCount = 0;
    for (int i = 0; i < ChildCount(frames); ++i) {
        TChartDocumentFrame frame;
        if (!ReadFrame(frames->Item(i), pointCount, frame)) {
            doc.LeftOut.push_back(FrameEntry(frames->Item(i)));
            continue;
        }
        pointCount = static_cast<int64_t>(frame.X.size());
        doc.Frames.push_back(std::move(frame));
    }

    xml::TDomSimpleXMLElems* boxes = CheckedList(Child(root, "TextBoxes"));
    for (int i = 0; i < ChildCount(boxes); ++i) {
        TDomSimpleXMLElem* source = boxes->Item(i);
        TChartDocumentTextBox box;
        box.Left = Integer32(source, "left", 0);
        box.Top = Integer32(source, "top", 0);
        box.Text = Text(source, "text");
        // Lines are kept apart by CR alone; an LF that crept in would show as a second line break.
        std::erase(box.Text, '\n');
        doc.TextBoxes.push_back(std::move(box));
    }

    Document = std::move(doc);
    return true;
}

std::vector<TChartDocumentFrameEntry>
ListChartDocumentFrames(const std::string& FileName,
                        std::optional<TChartDocumentListMismatch>& FramesMismatch) {
    std::vector<TChartDocumentFrameEntry> entries;
    TChartDocumentFile file(FileName);
    xml::TDomSimpleXMLElems* frames = CheckedList(Child(file.Root(), "Frames"));
    FramesMismatch = ListMismatch(Child(file.Root(), "Frames"), "Frame");
    for (int i = 0; i < ChildCount(frames); ++i) {
        entries.push_back(FrameEntry(frames->Item(i)));
    }
    return entries;
}

std::vector<TChartDocumentFrameEntry> ListChartDocumentFrames(const std::string& FileName) {
    std::optional<TChartDocumentListMismatch> mismatch;
    return ListChartDocumentFrames(FileName, mismatch);
}

bool ReadChartDocumentFrame(const std::string& FileName, int Position, int64_t RequiredPointCount,
                            TChartDocumentFrame& Frame) {
    return TChartDocumentFrameReader(FileName).Read(Position, RequiredPointCount, Frame);
}

struct TChartDocumentFrameReader::TParsed {
    xml::TDomSimpleXML Dom;
};

TChartDocumentFrameReader::TChartDocumentFrameReader(const std::string& FileName)
    : FParsed(std::make_unique<TParsed>()) {
    FParsed->Dom.LoadFromFile(FileName);
}

TChartDocumentFrameReader::~TChartDocumentFrameReader() = default;

bool TChartDocumentFrameReader::Read(int Position, int64_t RequiredPointCount,
                                     TChartDocumentFrame& Frame) const {
    TDomSimpleXMLElem* root = DocumentRoot(FParsed->Dom);
    xml::TDomSimpleXMLElems* frames = CheckedList(Child(root, "Frames"));
    if (Position < 0 || Position >= ChildCount(frames))
        return false;
    TChartDocumentFrame frame;
    if (!ReadFrame(frames->Item(Position), RequiredPointCount, frame))
        return false;
    TDomSimpleXMLElem* yAxis = Child(root, "YAxis");
    const double reference = Float(yAxis, "MaxValue", 0);
    if (Boolean(yAxis, "Relative", false) && UsableReference(reference)) {
        // Stored in percent of the document's reference maximum.
        const double scale = reference / 100;
        frame.MaxYValue *= scale;
        for (double& y : frame.Y)
            y *= scale;
    }
    Frame = std::move(frame);
    return true;
}

// --- What was not read, for the user --------------------------------------------------------------------

namespace {

// Each note stands on a line of its own.
void StartLine(std::string& Note) {
    if (!Note.empty())
        Note += '\n';
}

} // namespace

void NoteFramesMismatch(std::string& Note, const TChartDocumentListMismatch& Mismatch) {
    StartLine(Note);
    Note += "The frame list of the file ";
    Note += Mismatch.Count.empty() ? std::string("gives no count")
                                   : "gives its count as \"" + Mismatch.Count + "\"";
    Note += " but holds " + std::to_string(Mismatch.Held) + (Mismatch.Held == 1 ? " frame" : " frames");
    if (Mismatch.Other > 0)
        Note += " and " + std::to_string(Mismatch.Other) +
                (Mismatch.Other == 1 ? " other element" : " other elements");
    Note += ", so no frame was read.";
}

void NoteLeftOutFrame(std::string& Note, const TChartDocumentFrameEntry& Entry, int64_t Required) {
    StartLine(Note);
    Note += "\"" + Entry.Title + "\": ";
    if (!Entry.Readable && Entry.PointCount == 0)
        Note += "it holds no points.";
    else if (Entry.Readable && Required != 0 && Entry.PointCount != Required)
        Note += std::to_string(Entry.PointCount) + " points, the frames of this window have " +
                std::to_string(Required) + ".";
    else
        Note += "it could not be read from the file.";
}

void NoteUnreadValues(std::string& Note, const std::string& Title, int Unread) {
    if (Unread == 0)
        return;
    StartLine(Note);
    Note += "\"" + Title + "\": " + std::to_string(Unread) +
            (Unread == 1 ? " value could not be read and was set to 0."
                         : " values could not be read and were set to 0.");
}
