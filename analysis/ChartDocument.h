// The chart document: the XML file in which a chart window keeps its axes, its relative-mode state, its
// frames with their points and peak lists, and its text boxes. The live window writes the same format.
// This unit is the one writer and the one reader of the format; the windows move their state in and out
// of a TChartDocument.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

struct TChartDocumentAxis {
    std::string Title;
    std::string Format;
};

struct TChartDocumentFrame {
    std::string Title;
    int32_t Color = 0;
    double MaxYValue = 0;
    std::vector<double> X, Y;
    std::vector<int> Maxima, Minima;
    // Read only: how many of its X and Y values the file gave as no number, or not at all; each was
    // set to 0.
    int Unread = 0;
};

struct TChartDocumentTextBox {
    int Left = 0;
    int Top = 0;
    std::string Text;
};

// A list whose Count disagrees with the elements it holds, so that none of them is read.
struct TChartDocumentListMismatch {
    // The Count as the file gives it, empty when it gives none.
    std::string Count;
    // The elements of the list's own item name (a frame list's frames), and those of any other name.
    int Held = 0;
    int Other = 0;
};

// A frame as a document lists it: its title and the point count its list claims (a line of the import
// dialog's list).
struct TChartDocumentFrameEntry {
    std::string Title;
    int64_t PointCount = 0;
    // The count agrees with the points the list holds and is not 0.
    bool Readable = false;

    // Whether the frame can join a window whose frames hold RequiredPointCount points (0: any).
    bool Importable(int64_t RequiredPointCount) const {
        return Readable && (RequiredPointCount == 0 || PointCount == RequiredPointCount);
    }
};

struct TChartDocument {
    TChartDocumentAxis XAxis;
    int XMultiplier = 0;
    bool XInverted = false;
    TChartDocumentAxis YAxis;
    double ReferenceMax = 0;
    bool Relative = false;
    std::vector<TChartDocumentFrame> Frames;
    std::vector<TChartDocumentTextBox> TextBoxes;
    // The frames of the file that the reader left out, in file order, so that they can be named.
    std::vector<TChartDocumentFrameEntry> LeftOut;
    // Set when the frame list's Count disagrees with its frames, none of which was then read.
    std::optional<TChartDocumentListMismatch> FramesMismatch;
};

// The document's text as written to a file: declaration, CR LF line ends, values escaped.
std::string ChartDocumentText(const TChartDocument& Document);
// Writes the document; the file is replaced only once the new text is complete. File errors raise.
void WriteChartDocument(const TChartDocument& Document, const std::string& FileName);

// The three readers. Parser errors of an unreadable or malformed file raise. Lists are read only when
// their Count equals their number of children; an element or attribute a document lacks never leaves a
// frame half built: a frame without a readable point list is skipped whole, a missing text reads as
// empty and a missing number keeps the value the data starts with. Numbers are read with either decimal
// separator, since a document may have been written under another locale than the one reading it.

// Whether the file is a chart document at all (its root is "chart"), so that a caller can refuse a
// foreign XML file before it opens a window for it.
bool IsChartDocument(const std::string& FileName);

// The whole document. False, with Document left alone, when the root is not a chart document's. A
// window keeps one point count: frames whose count differs from the first frame read are skipped, and
// peak indices outside their frame are dropped. A document that claims relative values without a
// positive reference maximum is read as absolute. The frames left out are listed in LeftOut.
bool ReadChartDocument(const std::string& FileName, TChartDocument& Document);

// The frames of the document as the import dialog lists them.
std::vector<TChartDocumentFrameEntry> ListChartDocumentFrames(const std::string& FileName);
// The same, with FramesMismatch set when the frame list's Count disagrees with its frames (the list is
// then empty) and reset otherwise.
std::vector<TChartDocumentFrameEntry>
ListChartDocumentFrames(const std::string& FileName,
                        std::optional<TChartDocumentListMismatch>& FramesMismatch);

// The frame at Position (0-based), for import into a window whose frames hold RequiredPointCount points
// (0: any). Its Y values and MaxYValue are absolute: a frame of a relative document is scaled back by the
// document's reference maximum. False, with Frame left alone, when there is no such importable frame.
bool ReadChartDocumentFrame(const std::string& FileName, int Position, int64_t RequiredPointCount,
                            TChartDocumentFrame& Frame);

// What a reader left unread, in words for the user: each adds its line to Note, which one message shows.
// A frame list whose count disagrees with its frames.
void NoteFramesMismatch(std::string& Note, const TChartDocumentListMismatch& Mismatch);
// A frame that was left out, and why it could not join frames of Required points (0: any count).
void NoteLeftOutFrame(std::string& Note, const TChartDocumentFrameEntry& Entry, int64_t Required);
// A frame that was read with Unread values set to 0; nothing when there are none.
void NoteUnreadValues(std::string& Note, const std::string& Title, int Unread);

// A document parsed once, whose frames are then read by position as ReadChartDocumentFrame reads them:
// importing many frames of one file parses it once, not once per frame.
class TChartDocumentFrameReader {
public:
    explicit TChartDocumentFrameReader(const std::string& FileName);
    ~TChartDocumentFrameReader();
    TChartDocumentFrameReader(const TChartDocumentFrameReader&) = delete;
    TChartDocumentFrameReader& operator=(const TChartDocumentFrameReader&) = delete;

    bool Read(int Position, int64_t RequiredPointCount, TChartDocumentFrame& Frame) const;

private:
    struct TParsed;
    std::unique_ptr<TParsed> FParsed;
};
