/*
 * Keeps a picture as a shared, read-only list of recorded drawing operations and replays it when
 * needed. Loading parses EMF or WMF bytes into such a content, drawing plays it into the target
 * canvas's device, and saving writes it in the format FEnhanced selects. A change of size leaves
 * the stored records alone; Content() records them again at the new size. A metafile canvas
 * gathers operations in a recorder and hands them over only in its destructor, so the metafile
 * must outlive the canvas and shows the new drawing only after that.
 */
#include "platform/gfx/Metafile.h"

#include <algorithm>
#include <climits>

#include "platform/gfx/MetafileRecorder.h"
#include "platform/gfx/PixelImage.h"

namespace plat {

PLAT_CLASS_INFO(TMetafile, TGraphic)
PLAT_CLASS_INFO(TMetafileCanvas, TCanvas)

namespace {

// The box starts inside out, so the first point replaces all four edges. Right and bottom are
// exclusive: the single point (5, 7) gives (5, 7, 6, 8).
TRect PointsBox(const std::vector<TPoint>& points) {
    if (points.empty())
        return TRect();
    TRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const TPoint& p : points) {
        box.Left = std::min(box.Left, p.X);
        box.Top = std::min(box.Top, p.Y);
        box.Right = std::max(box.Right, p.X + 1);
        box.Bottom = std::max(box.Bottom, p.Y + 1);
    }
    return box;
}

} // namespace

// Works from the coordinates in the record alone. Operations not listed give an empty box, which
// the canvas's destructor skips.
TRect RecordBounds(const TMetaRecord& r) {
    TRect box;
    switch (r.Op) {
    case TMetaOp::LineTo:
    case TMetaOp::Polyline:
    case TMetaOp::PolylineTo:
    case TMetaOp::PolyPolyline:
    case TMetaOp::Polygon:
    case TMetaOp::PolyPolygon:
    case TMetaOp::PolyBezier:
    case TMetaOp::PolyBezierTo:
    case TMetaOp::SetPixel:
    case TMetaOp::Text:
        box = PointsBox(r.Points);
        if (r.Op == TMetaOp::Text && r.HasRect)
            UnionRect(box, box, r.Rect.Normalized());
        break;
    case TMetaOp::Rectangle:
    case TMetaOp::PatBlt:
    case TMetaOp::RoundRect:
    case TMetaOp::Ellipse:
    case TMetaOp::Arc:
    case TMetaOp::ArcTo:
    case TMetaOp::Pie:
    case TMetaOp::Chord:
    case TMetaOp::StretchImage:
    case TMetaOp::TransparentImage:
    case TMetaOp::AlphaImage:
        box = r.Rect.Normalized();
        break;
    case TMetaOp::GradientFill:
        for (const TTriVertex& v : r.Vertices) {
            TRect p(v.x, v.y, v.x + 1, v.y + 1);
            // The first vertex seeds the box, so the initial empty rectangle takes no part in the
            // union.
            if (box.IsEmpty())
                box = p;
            else
                UnionRect(box, box, p);
        }
        break;
    default:
        return TRect();
    }
    return box;
}

// ---- TMetafile ----

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Clear() {
    FContent.reset();
    FWidth = FHeight = 0;
    Changed();
}

// Sets only the size wanted; the content keeps the size it was recorded at, and Content() compares
// the two. Negative values become 0.
void TMetafile::SetWidth(int value) {
    value = std::max(value, 0);
    if (value != FWidth) {
        FWidth = value;
        Changed();
    }
}

void TMetafile::SetHeight(int value) {
    value = std::max(value, 0);
    if (value != FHeight) {
        FHeight = value;
        Changed();
    }
}

void TMetafile::SetEnhanced(bool value) {
    if (value != FEnhanced) {
        FEnhanced = value;
        Changed();
    }
}

std::shared_ptr<const TMetafileContent> TMetafile::Content() const {
    // The stored content is returned as it is when the sizes agree, or when a side is 0 and there
    // is nothing to scale to. Content recorded at 100 x 50 with FWidth set to 200 is replayed into
    // 200 x 50.
    if (!FContent || (FContent->Width == FWidth && FContent->Height == FHeight) || FWidth <= 0 ||
        FHeight <= 0)
        return FContent;
    // Resized since it was recorded: record it again at the new size.
    TMetafileRecorder recorder(FWidth, FHeight);
    PlayMetafile(*FContent, recorder, TRect(0, 0, FWidth, FHeight));
    // The scaled copy is not stored, so each call for a resized picture replays the original, and
    // rounding does not build up over several resizes.
    auto scaled = std::make_shared<TMetafileContent>();
    scaled->Width = FWidth;
    scaled->Height = FHeight;
    scaled->Records = recorder.TakeRecords();
    return scaled;
}

void TMetafile::SetContent(std::shared_ptr<const TMetafileContent> content) {
    FContent = std::move(content);
    FWidth = FContent ? FContent->Width : 0;
    FHeight = FContent ? FContent->Height : 0;
    Changed();
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
    if (!FContent)
        return;
    // The original records are stretched to rect directly, so the scaled copy from Content() is
    // not needed here.
    PlayMetafile(*FContent, *canvas.Handle(), rect);
}

void TMetafile::LoadFromStream(TStream& stream) {
    std::vector<uint8_t> bytes = ReadGraphicBytes(stream, "Metafile");
    bool enhanced = LooksLikeEmf(bytes.data(), bytes.size());
    TMetafileContent content =
        enhanced ? ReadEmf(bytes.data(), bytes.size()) : ReadWmf(bytes.data(), bytes.size());
    // Reached only when parsing succeeded, so a bad file leaves the old picture and format in
    // place. The field is set directly and SetContent sends the one change notice.
    FEnhanced = enhanced;
    SetContent(std::make_shared<TMetafileContent>(std::move(content)));
}

void TMetafile::SaveToStream(TStream& stream) {
    // Content() rather than FContent, so the file carries the current size.
    std::shared_ptr<const TMetafileContent> content = Content();
    if (!content) {
        // An empty picture is still a valid file.
        auto blank = std::make_shared<TMetafileContent>();
        blank->Width = std::max(FWidth, 1);
        blank->Height = std::max(FHeight, 1);
        content = blank;
    }
    std::vector<uint8_t> bytes = FEnhanced ? WriteEmf(*content) : WriteWmf(*content);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TMetafile::Assign(TPersistent* source) {
    if (auto* m = dynamic_cast<TMetafile*>(source)) {
        // Both metafiles now share one content. That works because content is never edited in
        // place: a change puts a new one in its stead.
        FContent = m->FContent;
        FWidth = m->FWidth;
        FHeight = m->FHeight;
        FEnhanced = m->FEnhanced;
        Changed();
        return;
    }
    if (!source) {
        Clear();
        return;
    }
    TGraphic::Assign(source);
}

// ---- TMetafileCanvas ----

namespace {
// Without a size, the recording device is as large as a Windows metafile can address.
constexpr int kUnsizedExtent = 32767;
} // namespace

// FSized needs both sides above 0; with only one set, the canvas counts as unsized and the size is
// measured at the end.
TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, TDeviceContext*)
    : FMetafile(metafile), FSized(metafile && metafile->Width() > 0 && metafile->Height() > 0) {
    int w = FSized ? metafile->Width() : kUnsizedExtent;
    int h = FSized ? metafile->Height() : kUnsizedExtent;
    FRecorder = std::make_unique<TMetafileRecorder>(w, h);
    SetHandle(FRecorder.get());
    // The existing picture is replayed first, so that new drawing is added on top of it instead of
    // replacing it. Without a size it is played at the size it was recorded at.
    if (metafile && !metafile->Empty()) {
        std::shared_ptr<const TMetafileContent> old = metafile->Content();
        PlayMetafile(*old, *FRecorder, TRect(0, 0, FSized ? w : old->Width, FSized ? h : old->Height));
    }
}

// This is where the recording reaches the metafile; without one the records are discarded.
TMetafileCanvas::~TMetafileCanvas() {
    if (!FMetafile)
        return;
    auto content = std::make_shared<TMetafileContent>();
    content->Records = FRecorder->TakeRecords();
    if (FSized) {
        content->Width = FMetafile->Width();
        content->Height = FMetafile->Height();
    } else {
        TRect all;
        for (const TMetaRecord& r : content->Records) {
            TRect b = RecordBounds(r);
            if (!b.IsEmpty())
                UnionRect(all, all.IsEmpty() ? b : all, b);
        }
        // The size is measured from the origin, not from the drawing's left or top edge: a lone
        // rectangle (10, 10, 50, 40) gives 50 x 40. The lower limit keeps an empty recording at 1
        // x 1.
        content->Width = std::clamp(all.Right, 1, kUnsizedExtent);
        content->Height = std::clamp(all.Bottom, 1, kUnsizedExtent);
    }
    FMetafile->SetContent(std::move(content));
}

// ---- Picture formats ----

void RegisterMetafileFormats() {
    TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", [] { return std::make_unique<TMetafile>(); });
    TPicture::RegisterFileFormat("wmf", "Metafiles", [] {
        auto m = std::make_unique<TMetafile>();
        // Makes SaveToStream choose the WMF writer for pictures created under this extension.
        m->SetEnhanced(false);
        return m;
    });
}

} // namespace plat
