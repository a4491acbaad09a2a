/*
 * Maps numeric clipboard formats to MIME types and moves their bytes between the program and the
 * window system backend. What is set collects in one shared state between OpenClipboard and
 * CloseClipboard, and closing hands the whole collection to the backend at once. Reads go to the
 * backend, except while the open clipboard has been emptied or added to, when they see the
 * collected data. TClipboard sits on these functions: it counts nested opens and turns text and
 * graphics into format bytes and back.
 */
#include "platform/ui/Clipboard.h"

#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/WindowSystem.h"

namespace plat {

namespace {

constexpr const char* TextMime = "text/plain;charset=utf-8";

// Emptied means that Pending stands for the complete new contents: reads then use it and closing
// publishes it. While it is false, closing publishes nothing.
struct TClipboardState {
    bool Open = false;
    bool Emptied = false;
    TClipboardData Pending;
    // "PNG" is listed from the start so that registering that name yields CF_PNG, 0xC001; the next
    // free number is therefore 0xC002.
    std::map<std::string, UINT> Registered{{"PNG", CF_PNG}};
    UINT NextFormat = 0xC002;
};

TClipboardState& State() {
    static TClipboardState state;
    return state;
}

// Numbers that share a MIME type share one entry: data set as CF_TEXT is found again as
// CF_UNICODETEXT, and CF_DIB replaces CF_BITMAP. An empty result means the number is unknown,
// which the callers report as failure or absence.
std::string MimeOf(UINT format) {
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return TextMime;
    case CF_BITMAP:
    case CF_DIB:
        return "image/bmp";
    case CF_PNG:
        return "image/png";
    case CF_ENHMETAFILE:
    case CF_METAFILEPICT:
        return "image/x-emf";
    }
    // The map is keyed by name, so a number is found by walking it. Names are upper-cased on
    // registration, hence the comparison with upper case.
    for (const auto& [name, number] : State().Registered)
        if (number == format)
            return name == "RICH TEXT FORMAT" ? std::string("text/rtf") : "application/x-lumetra-" + name;
    return {};
}

std::vector<uint8_t> StreamBytes(TGraphic& graphic) {
    TMemoryStream stream;
    graphic.SaveToStream(stream);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    // Saving leaves the position behind the last byte written, so it must go back to the start
    // before reading.
    stream.SetPosition(0);
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

void LoadBytes(TGraphic& graphic, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    graphic.LoadFromStream(stream);
}

} // namespace

UINT RegisterClipboardFormat(const std::string& name) {
    if (name.empty())
        return 0;
    TClipboardState& s = State();
    std::string key = UpperCase(name);
    auto it = s.Registered.find(key);
    if (it != s.Registered.end())
        return it->second;
    UINT number = s.NextFormat++;
    s.Registered[key] = number;
    return number;
}

// A second open fails even within the program; nesting is left to TClipboard's counter. Resetting
// Emptied makes an open and close with nothing between them leave the contents alone.
bool OpenClipboard(HWND) {
    TClipboardState& s = State();
    if (s.Open)
        return false;
    s.Open = true;
    s.Emptied = false;
    s.Pending.clear();
    return true;
}

bool EmptyClipboard() {
    TClipboardState& s = State();
    if (!s.Open)
        return false;
    s.Emptied = true;
    s.Pending.clear();
    return true;
}

bool SetClipboardData(UINT format, std::vector<uint8_t> data) {
    TClipboardState& s = State();
    std::string mime = MimeOf(format);
    if (!s.Open || mime.empty())
        return false;
    // Closing replaces the complete contents, so the first addition without EmptyClipboard copies
    // in what the backend holds. Setting Emptied afterwards makes this happen once per opening.
    if (!s.Emptied) {
        // Adding to what is there keeps the other formats.
        for (const std::string& type : CurrentBackend().ClipboardTypes()) {
            try {
                if (auto bytes = CurrentBackend().ClipboardGet(type))
                    s.Pending.emplace(type, std::move(*bytes));
            } catch (const EOutOfResources&) {
                // Contents too large to take cannot be kept; what is added still goes on.
            }
        }
        s.Emptied = true;
    }
    // Plain assignment lets the new data win over a copied or earlier entry of the same MIME type.
    s.Pending[mime] = std::move(data);
    return true;
}

bool CloseClipboard() {
    TClipboardState& s = State();
    if (!s.Open)
        return false;
    // Open is cleared before the backend call, so an exception there does not leave the clipboard
    // open; the next OpenClipboard discards the leftover Pending.
    s.Open = false;
    if (s.Emptied)
        CurrentBackend().SetClipboard(s.Pending);
    s.Pending.clear();
    s.Emptied = false;
    return true;
}

std::optional<std::vector<uint8_t>> GetClipboardData(UINT format) {
    std::string mime = MimeOf(format);
    if (mime.empty())
        return std::nullopt;
    TClipboardState& s = State();
    // After emptying, a format missing from Pending counts as absent, even though the backend
    // keeps the old contents until the close.
    if (s.Open && s.Emptied) {
        auto it = s.Pending.find(mime);
        if (it == s.Pending.end())
            return std::nullopt;
        return it->second;
    }
    return CurrentBackend().ClipboardGet(mime);
}

bool IsClipboardFormatAvailable(UINT format) {
    std::string mime = MimeOf(format);
    if (mime.empty())
        return false;
    TClipboardState& s = State();
    if (s.Open && s.Emptied)
        return s.Pending.count(mime) != 0;
    for (const std::string& type : CurrentBackend().ClipboardTypes())
        if (type == mime)
            return true;
    return false;
}

// ---- TClipboard ----------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TClipboard, TPersistent)

TClipboard* Clipboard() {
    static TClipboard* clipboard = new TClipboard;
    return clipboard;
}

void TClipboard::Open() {
    if (FOpenCount++ == 0)
        OpenClipboard(nullptr);
}

void TClipboard::Close() {
    // A surplus Close is ignored, so the count cannot fall below zero and upset later pairs.
    if (FOpenCount == 0)
        return;
    if (--FOpenCount == 0)
        CloseClipboard();
}

// Inside an outer Open this only discards what is pending; the backend learns of it with the last
// Close.
void TClipboard::Clear() {
    Open();
    EmptyClipboard();
    Close();
}

// PNG counts as a bitmap because AssignTo can decode it into one.
bool TClipboard::HasFormat(UINT format) const {
    if (format == CF_BITMAP || format == CF_DIB)
        return IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_PNG);
    return IsClipboardFormatAvailable(format);
}

std::string TClipboard::AsText() const {
    auto bytes = GetClipboardData(CF_UNICODETEXT);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void TClipboard::SetAsText(const std::string& Value) {
    Open();
    ScopeGuard close([this] { Close(); });
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, std::vector<uint8_t>(Value.begin(), Value.end()));
}

void TClipboard::Assign(TPersistent* Source) {
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        // An empty picture leaves the clipboard untouched; otherwise its graphic goes through the
        // type checks below.
        if (picture->Graphic())
            Assign(picture->Graphic());
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(Source);
    auto* png = dynamic_cast<TPngImage*>(Source);
    auto* metafile = dynamic_cast<TMetafile*>(Source);
    if (!bitmap && !png && !metafile) {
        TPersistent::Assign(Source);
        return;
    }
    // Build every format first, so a failure leaves the clipboard as it was.
    std::vector<std::pair<UINT, std::vector<uint8_t>>> formats;
    if (metafile) {
        TMetafile copy;
        copy.Assign(metafile);
        // The conversion is done on a copy, so the caller's metafile is not changed.
        copy.SetEnhanced(true);
        formats.push_back({CF_ENHMETAFILE, StreamBytes(copy)});
    } else {
        TPngImage asPng;
        TBitmap asBitmap;
        if (png) {
            asPng.Assign(png);
            asBitmap.Assign(png);
        } else {
            asBitmap.Assign(bitmap);
            asPng.Assign(bitmap);
        }
        formats.push_back({CF_PNG, StreamBytes(asPng)});
        formats.push_back({CF_BITMAP, StreamBytes(asBitmap)});
    }
    Open();
    ScopeGuard close([this] { Close(); });
    EmptyClipboard();
    for (auto& [format, bytes] : formats)
        SetClipboardData(format, std::move(bytes));
}

void TClipboard::AssignTo(TPersistent* Dest) {
    TPicture* picture = dynamic_cast<TPicture*>(Dest);
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    auto* png = dynamic_cast<TPngImage*>(Dest);
    auto* metafile = dynamic_cast<TMetafile*>(Dest);
    if (!picture && !bitmap && !png && !metafile) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // A picture takes the metafile only when no bitmap or PNG is there: with both an EMF and a PNG
    // present it receives the PNG.
    if (metafile || (picture && IsClipboardFormatAvailable(CF_ENHMETAFILE) && !HasFormat(CF_BITMAP))) {
        auto bytes = GetClipboardData(CF_ENHMETAFILE);
        if (!bytes)
            throw EInvalidGraphic("The clipboard holds no metafile");
        // Loading into a local first means that bytes which fail to load leave the destination as
        // it was.
        TMetafile loaded;
        LoadBytes(loaded, *bytes);
        if (metafile)
            metafile->Assign(&loaded);
        else
            picture->Assign(&loaded);
        return;
    }
    TBitmap loaded;
    // PNG is preferred to BMP. Either one ends up in a TBitmap, and a TPngImage destination is
    // filled from that bitmap too.
    if (auto pngBytes = GetClipboardData(CF_PNG)) {
        TPngImage image;
        LoadBytes(image, *pngBytes);
        loaded.Assign(&image);
    } else if (auto bmpBytes = GetClipboardData(CF_BITMAP)) {
        LoadBytes(loaded, *bmpBytes);
    } else {
        throw EInvalidGraphic("The clipboard holds no picture");
    }
    if (bitmap)
        bitmap->Assign(&loaded);
    else if (png)
        png->Assign(&loaded);
    else
        picture->Assign(&loaded);
}

} // namespace plat
