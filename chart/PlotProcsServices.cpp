/*
 * Does small jobs for the rest of the chart code, nearly all as free functions that keep nothing
 * between calls. Two variables are shared: PlotFieldSeparator, which FieldCount and FieldAt read
 * and the variants with a separator argument set for one call, and PlotControlHook, which stays
 * idle until something is assigned to it. Failures in loading a bitmap or reading a setting turn
 * into False or the default, while writing settings and exporting let exceptions through. The
 * exporter base class routes clipboard, stream and file output through one virtual text method.
 */
#include "chart/PlotProcsServices.h"

#include <cmath>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Control.h"

namespace chart {

PLAT_CLASS_INFO(TPlotExportData, plat::TObject)

// --- Geometry ---------------------------------------------------------------------------------------

double PointSegmentDistance(TPoint P, TPoint A, TPoint B) {
    // The coordinates become doubles before they are subtracted, so large ones cannot overflow an
    // int in the differences or products.
    const double px = P.X, py = P.Y, ax = A.X, ay = A.Y, bx = B.X, by = B.Y;
    // A segment of no length would make the division below 0 / 0, so it is treated as a point.
    if (A.X == B.X && A.Y == B.Y)
        return std::hypot(px - ax, py - ay);
    const double dx = bx - ax, dy = by - ay;
    // t is the place of P's projection along the segment, 0 at A and 1 at B. For P (5, 3), A (0,
    // 0) and B (10, 0) it is 50 / 100 = 0.5, the foot is (5, 0) and the distance 3. Outside 0 to 1
    // the nearer end point counts instead.
    const double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    if (t < 0)
        return std::hypot(px - ax, py - ay);
    if (t > 1)
        return std::hypot(px - bx, py - by);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool PointInLine(TPoint P, TPoint A, TPoint B, int Tolerance) {
    if ((P.X == A.X && P.Y == A.Y) || (P.X == B.X && P.Y == B.Y))
        return true;
    // The extra pixel makes thin lines easier to hit: with Tolerance 0, (5, 1) hits the line from
    // (0, 0) to (10, 0) and (5, 2) misses it.
    return PointSegmentDistance(P, A, B) <= Tolerance + 1;
}

bool PointInLine(TPoint P, int X0, int Y0, int X1, int Y1, int Tolerance) {
    return PointInLine(P, TPoint(X0, Y0), TPoint(X1, Y1), Tolerance);
}

// LastIndex is the index of the last point, not the number of points. The polygon need not repeat
// its first point at the end.
bool PointInPolygon(TPoint P, const TPoint* Points, int LastIndex) {
    if (Points == nullptr || LastIndex < 0)
        return false;
    bool inside = false;
    // Starting with the last point makes the first edge tested the one that closes the polygon.
    int j = LastIndex;
    for (int k = 0; k <= LastIndex; ++k) {
        const TPoint& pk = Points[k];
        const TPoint& pj = Points[j];
        // Each edge includes its upper end and excludes its lower one, so a ray through a shared
        // corner is not counted twice. Horizontal edges fail this test, which also keeps pj.Y -
        // pk.Y from being zero in the division. The cast to double keeps the crossing point from
        // being cut to a whole number.
        if (((pk.Y <= P.Y && P.Y < pj.Y) || (pj.Y <= P.Y && P.Y < pk.Y)) &&
            P.X < pk.X + static_cast<double>(pj.X - pk.X) * (P.Y - pk.Y) / (pj.Y - pk.Y))
            inside = !inside;
        j = k;
    }
    return inside;
}

bool PointInPolygon(TPoint P, const std::vector<TPoint>& Points) {
    // An empty vector gives a LastIndex of -1, which the other overload answers with false.
    return PointInPolygon(P, Points.data(), static_cast<int>(Points.size()) - 1);
}

// Mind the argument order: both X values come first, then both Y values. X0 = 0, X1 = 10, Y0 = 0,
// Y1 = 8 gives the corners (0, 8), (5, 0) and (10, 8).
bool PointInTriangle(TPoint P, int X0, int X1, int Y0, int Y1) {
    const TPoint pts[3] = {TPoint(X0, Y1), TPoint((X0 + X1) / 2, Y0), TPoint(X1, Y1)};
    return PointInPolygon(P, pts, 2);
}

// Here the Y pair comes before the X pair, the reverse of PointInTriangle.
bool PointInSideTriangle(TPoint P, int Y0, int Y1, int X0, int X1) {
    const TPoint pts[3] = {TPoint(X1, Y0), TPoint(X0, (Y0 + Y1) / 2), TPoint(X1, Y1)};
    return PointInPolygon(P, pts, 2);
}

bool PointInEllipse(TPoint P, const TRect& Rect) {
    const int cx = (Rect.Left + Rect.Right) / 2;
    const int cy = (Rect.Top + Rect.Bottom) / 2;
    const double a = cx - Rect.Left;
    const double b = cy - Rect.Top;
    // Halving in whole numbers makes a rectangle from 4 to 5 have its centre at 4 and a half axis
    // of 0, which must not reach the division below.
    if (a == 0 || b == 0)
        return false;
    const double dx = P.X - cx, dy = P.Y - cy;
    return dx * dx / (a * a) + dy * dy / (b * b) <= 1;
}

// --- Text -------------------------------------------------------------------------------------------

std::string IntToText(int Value) {
    return std::to_string(Value);
}

std::string PlotFieldSeparator = ";";

int FieldCount(const std::string& Text) {
    if (Text.empty())
        return 0;
    const std::string& sep = PlotFieldSeparator;
    // An empty separator would be found at the same position again and again, and the loop would
    // not end.
    if (sep.empty())
        return 1;
    int n = 1;
    // The search goes on behind the whole separator, so a trailing one adds an empty field: "a;b;"
    // counts 3.
    for (size_t pos = Text.find(sep); pos != std::string::npos; pos = Text.find(sep, pos + sep.size()))
        ++n;
    return n;
}

std::string FieldAt(const std::string& Text, int Index) {
    if (Index < 1 || Text.empty())
        return std::string();
    const std::string& sep = PlotFieldSeparator;
    if (sep.empty())
        return Text;
    size_t start = 0;
    for (int field = 1;; ++field) {
        const size_t end = Text.find(sep, start);
        // For "b" in "a;b;c" with Index 2, the first pass moves start to 2 and the second finds
        // end at 3. When no separator is left, the rest of the text is returned whatever the
        // Index, so 5 gives "c".
        if (field == Index || end == std::string::npos)
            return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end + sep.size();
    }
}

namespace {
// Sets the field separator for one call and puts the old one back, also when the call raises.
class TSeparatorScope {
public:
    // The old separator is saved in the initializer, before the body overwrites it.
    explicit TSeparatorScope(const std::string& Separator) : FOld(PlotFieldSeparator) {
        PlotFieldSeparator = Separator;
    }
    ~TSeparatorScope() { PlotFieldSeparator = FOld; }

private:
    std::string FOld;
};
} // namespace

int CountSeparatedFields(const std::string& Text, const std::string& Separator) {
    TSeparatorScope scope(Separator);
    return FieldCount(Text);
}

std::string GetSeparatedField(const std::string& Text, int Index, const std::string& Separator) {
    TSeparatorScope scope(Separator);
    return FieldAt(Text, Index);
}

std::string SubstituteChar(const std::string& Text, char Character, char Replacement) {
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        if (c != Character)
            result += c;
        else if (Replacement != '\0')
            result += Replacement;
    }
    return result;
}

namespace {
// Maps two characters to two others in one pass, so that a separator put in by the first mapping is
// never taken for the second.
std::string MapSeparators(const std::string& Mask, char From1, char To1, char From2, char To2) {
    std::string result = Mask;
    for (char& c : result) {
        if (c == From1)
            c = To1;
        else if (c == From2)
            c = To2;
    }
    return result;
}
} // namespace

std::string FormatMaskToLocale(const std::string& Mask) {
    const plat::TFormatSettings& fs = plat::FormatSettings();
    // With equal separators both characters would map to the same one, and FormatMaskFromLocale
    // could not tell them apart again.
    if (fs.ThousandSeparator == fs.DecimalSeparator)
        return Mask;
    // With '.' for thousands and ',' for decimals, "#,##0.00" becomes "#.##0,00".
    return MapSeparators(Mask, ',', fs.ThousandSeparator, '.', fs.DecimalSeparator);
}

std::string FormatMaskFromLocale(const std::string& Mask) {
    const plat::TFormatSettings& fs = plat::FormatSettings();
    if (fs.ThousandSeparator == fs.DecimalSeparator)
        return Mask;
    return MapSeparators(Mask, fs.ThousandSeparator, ',', fs.DecimalSeparator, '.');
}

double TextToFloatOrDefault(const std::string& Text, double Default) {
    double value = 0;
    if (plat::TypedTextToFloat(Text, value))
        return value;
    return Default;
}

std::string FormatFloatFaithfully(const std::string& Mask, double Value) {
    std::string text = plat::FormatFloat(Mask, Value);
    double read = 0;
    // From 1E15 on, fixed notation writes more digits than a value holds, up to hundreds of them.
    const bool tooLong = std::fabs(Value) >= 1E15 && text.find_first_of("Ee") == std::string::npos;
    // The order matters: read holds the parsed number only after TypedTextToFloat has succeeded.
    // The comparison is exact, so 0.125 shown as "0.13" falls back to FloatToStr, and so does a
    // NaN, which equals nothing.
    if (tooLong || !plat::TypedTextToFloat(text, read) || read != Value)
        text = plat::FloatToStr(Value);
    return text;
}

// Gaps are filled: with Series1 and Series3 taken, the base "Series" gives Series2. The name is
// not reserved, so a second call returns the same one until a component carries it.
std::string MakeUniqueComponentName(plat::TComponent* Owner, const std::string& Base) {
    if (Owner == nullptr)
        return std::string();
    for (int n = 1;; ++n) {
        std::string name = Base + std::to_string(n);
        if (Owner->FindComponent(name) == nullptr)
            return name;
    }
}

// --- Controls and resources -------------------------------------------------------------------------

void SetControlsEnabled(bool Enabled, std::initializer_list<plat::TControl*> Controls) {
    for (plat::TControl* control : Controls)
        if (control != nullptr)
            control->SetEnabled(Enabled);
}

TPlotControlHook PlotControlHook;

void CallControlHookExcept(plat::TControl* Control, const std::vector<plat::TControl*>& Skip) {
    // Calling an empty std::function throws, so an unset hook is passed over.
    if (PlotControlHook)
        PlotControlHook(Control, Skip);
}

void CallControlHook(plat::TControl* Control) {
    CallControlHookExcept(Control, {});
}

bool LoadBitmapResource(plat::TBitmap* Bitmap, const std::string& Name, const std::string& Fallback) {
    if (Bitmap == nullptr)
        return false;
    for (const std::string* name : {&Name, &Fallback}) {
        // An empty name means there is no such candidate, as when LoadSeriesClassBitmap finds no
        // parent class.
        if (name->empty())
            continue;
        try {
            plat::LoadBitmapResource(*Bitmap, *name);
            return true;
        } catch (const plat::Exception&) {
            // Not found or not a picture: try the next name.
        }
    }
    return false;
}

bool LoadSeriesClassBitmap(const plat::TObject* Series, plat::TBitmap* Bitmap) {
    if (Series == nullptr)
        return false;
    const plat::TClassInfo& cls = Series->ClassType();
    const std::string parent = cls.Parent != nullptr ? cls.Parent->Name : std::string();
    return LoadBitmapResource(Bitmap, cls.Name, parent);
}

// --- Editor settings --------------------------------------------------------------------------------

const char* const PlotEditorKey = "SOFTWARE\\Corvane Software\\Plotwise Pro\\Editor";

namespace {
// The stored value as an integer when the key and the value exist.
bool ReadEditorValue(const std::string& Name, int& Value) {
    // Value is assigned only when the read succeeds, and the callers look at it only after a true
    // result. Exceptions not derived from plat::Exception still pass through.
    try {
        plat::TRegistry reg;
        reg.SetRootKey(plat::HKEY_CURRENT_USER);
        if (!reg.OpenKeyReadOnly(PlotEditorKey) || !reg.ValueExists(Name))
            return false;
        Value = reg.ReadInteger(Name);
        return true;
    } catch (const plat::Exception&) {
        // An unreadable settings file or a value of another kind: the default serves.
        return false;
    }
}
} // namespace

// The setting is read as an integer and any value but 0 counts as true, so 2 reads as true.
bool ReadEditorBoolSetting(const std::string& Name, bool Default) {
    int value = 0;
    return ReadEditorValue(Name, value) ? value != 0 : Default;
}

int ReadEditorIntSetting(const std::string& Name, int Default) {
    int value = 0;
    return ReadEditorValue(Name, value) ? value : Default;
}

// If the key does not open, the value is dropped silently. Unlike in the read routines, exceptions
// reach the caller.
void WriteEditorBoolSetting(const std::string& Name, bool Value) {
    plat::TRegistry reg;
    reg.SetRootKey(plat::HKEY_CURRENT_USER);
    if (reg.OpenKey(PlotEditorKey, true))
        reg.WriteBool(Name, Value);
}

void WriteEditorIntSetting(const std::string& Name, int Value) {
    plat::TRegistry reg;
    reg.SetRootKey(plat::HKEY_CURRENT_USER);
    if (reg.OpenKey(PlotEditorKey, true))
        reg.WriteInteger(Name, Value);
}

// --- Data exporters ---------------------------------------------------------------------------------

void TPlotExportData::CopyToClipboard() {
    plat::Clipboard()->SetAsText(AsString());
}

// An exporter that overrides AsString gets clipboard, stream and file output from it. An empty
// text writes nothing to the stream.
void TPlotExportData::SaveToStream(plat::TStream& Stream) {
    const std::string text = AsString();
    if (!text.empty())
        Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TPlotExportData::SaveToFile(const std::string& FileName) {
    // The export is built in memory first, so an exception while it is made leaves the target file
    // untouched. Going through SaveToStream means that an override of that method shapes the file
    // as well.
    plat::TMemoryStream stream;
    SaveToStream(stream);
    plat::WriteFileAtomically(FileName, stream.Bytes());
}

} // namespace chart
