// What a device context draws on. An image surface is 32-bit pixel memory (window backing stores and
// bitmaps) that the context may also write directly; a vector surface (a PDF page, for one) offers only
// its Cairo surface, and the context then draws everything through Cairo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/ChangeMap.h"
#include "platform/rtl/Types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class TDrawSurface {
public:
    virtual ~TDrawSurface() = default;
    virtual cairo_surface_t* CairoSurface() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Pixel memory (0xAARRGGBB words, rows StridePixels apart) or null for a vector surface. A surface
    // that keeps track of its changes counts this access as a change of every pixel.
    virtual uint32_t* Pixels() { return nullptr; }
    // The same memory for writers that report what they change, before they change it, through Touch and
    // TouchFill. A reader other than such a writer calls Settle first.
    virtual uint32_t* PixelMemory() { return Pixels(); }
    // Pixels of this area (device pixels) are about to change.
    virtual void Touch(const TRect&) {}
    // Pixels of this area are about to get colour bits that depend on Area and Key alone, not on what lay
    // there before, and keep their top bytes. Returns true when the fill changes nothing that was shown;
    // then, if Parts is given, it receives the parts of Area the writer must still paint (the rest holds
    // what the fill would leave there, or is brought there when it is next read or drawn on).
    virtual bool TouchFill(const TRect& Area, const TFillKey&, std::vector<TRect>* Parts = nullptr) {
        Touch(Area);
        (void)Parts;
        return false;
    }
    // Whether Touch and TouchFill are followed: a writer may spare itself finding out what it changes.
    virtual bool TracksChanges() const { return false; }
    // Brings every pixel to what the drawing so far made of it, for reading.
    virtual void Settle() {}
    virtual int StridePixels() const { return 0; }
    // Resolution for fonts and pens: 96 on screens and bitmaps, the printer's on pages.
    virtual int PixelsPerInch() const { return 96; }
    // Changes whenever the Cairo surface is replaced, so contexts drop what they built on the old one.
    unsigned Generation() const { return FGeneration; }
    // A monochrome surface keeps only black and white; colours are mapped as they are drawn.
    bool Monochrome() const { return FMonochrome; }
    void SetMonochrome(bool value) { FMonochrome = value; }
    // Called before Cairo draws and after the context wrote pixels directly (Cairo caches nothing of
    // an image surface, but other surfaces may want to know). Area bounds what Cairo will draw; without
    // it, it may draw anywhere.
    virtual void BeginCairo(const TRect* Area = nullptr) { Touch(Area ? *Area : TRect(0, 0, Width(), Height())); }
    virtual void EndCairo() {}

protected:
    unsigned FGeneration = 0;
    bool FMonochrome = false;
};

// 32-bit pixel memory owned by the surface, rows packed (stride = width), initially black.
class TImageSurface : public TDrawSurface {
public:
    TImageSurface() = default;
    TImageSurface(int width, int height);
    ~TImageSurface() override;
    TImageSurface(const TImageSurface&) = delete;
    TImageSurface& operator=(const TImageSurface&) = delete;

    // Reallocates; the overlapping top-left part of the old pixels is kept, the rest is black.
    void SetSize(int width, int height);
    cairo_surface_t* CairoSurface() override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    uint32_t* Pixels() override {
        if (FTracking)
            TouchAll();
        return FPixels;
    }
    const uint32_t* Pixels() const {
        Settle();
        return FPixels;
    }
    uint32_t* PixelMemory() override { return FPixels; }
    int StridePixels() const override { return FWidth; }
    uint32_t* Row(int y) {
        if (FTracking)
            TouchAll();
        return FPixels + static_cast<size_t>(y) * FWidth;
    }
    const uint32_t* Row(int y) const {
        Settle();
        return FPixels + static_cast<size_t>(y) * FWidth;
    }
    void Settle() const {
        if (Leaves())
            const_cast<TImageSurface*>(this)->PaintLeft(nullptr);
    }
    void Settle() override { static_cast<const TImageSurface*>(this)->Settle(); }
    void BeginCairo(const TRect* Area = nullptr) override;
    void EndCairo() override;

    // Keeping track of what changed since the picture was last shown (window pictures). Writers that
    // report what they write are followed exactly; any other write access counts as a change of all.
    void SetTrackChanges(bool On);
    bool TracksChanges() const override { return FTracking; }
    void Touch(const TRect& Area) override {
        if (!FTracking)
            return;
        if (Leaves())
            PaintLeft(&Area);
        FChanged.Add(Area);
    }
    bool TouchFill(const TRect& Area, const TFillKey& Key, std::vector<TRect>* Parts = nullptr) override;
    // The pixels of Area that may differ from what was shown last, for showing Area now. Past this call
    // the area counts as shown; what changed outside it is kept for the next time.
    const TChangeMap& TakeChanges(const TRect& Area);

    // The largest surface we agree to allocate, in pixels (keeps hostile sizes from exhausting memory).
    static constexpr int64_t MaxPixels = int64_t(1) << 28;

private:
    void Release();
    void TouchAll();
    // Paints what is left in place (with Over, only where it reaches): the back's colour, then this
    // frame's fills since the back in order.
    void PaintLeft(const TRect* Over);
    void LeaveLine(size_t Index, const TRect& Line);
    void LineParts(size_t Index, const TRect& Line, std::vector<TRect>& Parts);
    void ForgetLeft();
    int FWidth = 0;
    int FHeight = 0;
    uint32_t* FPixels = nullptr;
    // Bytes mapped for the pixels where they are a mapping of their own (large surfaces), else 0.
    size_t FMappedBytes = 0;
    cairo_surface_t* FCairo = nullptr;

    // What changed since the last showing, what changed in the showing before (a fill that repeats the
    // last frame's vouches only for pixels that frame left to it), and the fills of both frames in order.
    struct TFill {
        TRect Area;
        TFillKey Key;
        bool operator==(const TFill&) const = default;
    };
    // A chart's back, grid lines and ticks.
    static constexpr size_t kMaxFills = 4096;
    bool FTracking = false;
    TChangeMap FChanged, FChangedBefore, FShown;
    TChangeMap FChangedBoth; // both of them, while a repeated back is worked out
    std::vector<TFill> FFills, FFillsBefore;
    size_t FRepeatedFills = 0, FRepeatedFillsBefore = 0;
    bool FFillsRepeat = true;
    // A large fill that repeats the last frame's leaves that frame's repeated lines after it in place
    // where nothing else was drawn (grid lines, mostly, which this frame paints again): the pieces of
    // them, rows by their top and columns by their left. A piece is still left until this frame's fills
    // reach the index of its line, since all fills up to then repeated.
    struct TLeft {
        size_t Index;
        TRect Area;
    };
    std::vector<TLeft> FLeftRows, FLeftColumns;
    size_t FLeftLast = 0; // the highest index of a piece
    // The fills the back was painted over again, where it leaves nothing in place.
    std::vector<TRect> FPaintedFills;
    std::vector<TRect> FHitsScratch; // of LeaveLine and LineParts, kept from line to line
    std::vector<std::pair<int, int>> FCutScratch, FRestScratch;
    bool Leaves() const { return FLeftLast >= FFills.size() && !(FLeftRows.empty() && FLeftColumns.empty()); }
    size_t FBackIndex = 0;
};

} // namespace plat
