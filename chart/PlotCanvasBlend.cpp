// Transparency blending of drawn elements over what lay beneath them, and filtered bitmap resampling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chart/PlotCanvas.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotBlend, TObject)

namespace {

bool IsDirectFormat(TPixelFormat f) {
    return f == pfDevice || f == pf32bit || f == pfCustom;
}

// Blue, green and red bytes of a bitmap's rows, read and written in place: 24-bit rows or the
// 32-bit rows of the drawing surface.
class TPixelRows {
public:
    explicit TPixelRows(TBitmap* bitmap) : FBitmap(bitmap) {
        if (!IsDirectFormat(bitmap->PixelFormat()) && bitmap->PixelFormat() != pf24bit)
            bitmap->SetPixelFormat(pf24bit);
        FBytes = bitmap->PixelFormat() == pf24bit ? 3 : 4;
        FRows.resize(static_cast<size_t>(std::max(0, bitmap->Height())), nullptr);
    }
    uint8_t* Pixel(int x, int y) {
        uint8_t*& row = FRows[static_cast<size_t>(y)];
        if (!row)
            row = FBitmap->ScanLine(y);
        return row + static_cast<size_t>(x) * FBytes;
    }

private:
    TBitmap* FBitmap;
    int FBytes = 4;
    std::vector<uint8_t*> FRows;
};

} // namespace

// ---- TPlotBlend ----

TPlotBlend::TPlotBlend(TPlotCanvas* Canvas, const TRect& Rect, int Transparency)
    : FCanvas(Canvas), FTransparency(Transparency) {
    SetRectangle(Rect);
}

TPlotBlend::~TPlotBlend() = default;

void TPlotBlend::SetRectangle(const TRect& Rect) {
    TRect r = OrderRect(Rect);
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::max(r.Right, 0);
    r.Bottom = std::max(r.Bottom, 0);
    if (r.Right - r.Left < 1)
        r.Right = r.Left + 1;
    if (r.Bottom - r.Top < 1)
        r.Bottom = r.Top + 1;
    const TRect& bounds = FCanvas->Bounds();
    r.Right = std::min(r.Right, bounds.Right);
    r.Bottom = std::min(r.Bottom, bounds.Bottom);
    FRect = r;
    FValidSize = r.Right - r.Left > 0 && r.Bottom - r.Top > 0;
    if (!FValidSize)
        return;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    FBitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    auto* surface = dynamic_cast<TPlotCanvas3D*>(FCanvas);
    TCanvas* from = surface && surface->Bitmap() ? surface->Bitmap()->Canvas() : FCanvas->TargetCanvas();
    if (from)
        FBitmap->Canvas()->CopyRect(TRect(0, 0, w, h), from, r);
}

void TPlotBlend::DoBlend(int Transparency) {
    if (FCanvas->Metafiling() || !FValidSize || !FBitmap)
        return;
    auto* surface = dynamic_cast<TPlotCanvas3D*>(FCanvas);
    TBitmap* target = surface ? surface->Bitmap() : nullptr;
    std::unique_ptr<TBitmap> temporary;
    TPoint origin(FRect.Left, FRect.Top);
    if (!target) {
        const int w = FRect.Right - FRect.Left, h = FRect.Bottom - FRect.Top;
        temporary = std::make_unique<TBitmap>(w, h);
        if (FCanvas->TargetCanvas())
            temporary->Canvas()->CopyRect(TRect(0, 0, w, h), FCanvas->TargetCanvas(), FRect);
        target = temporary.get();
        origin = TPoint(0, 0);
    }
    const uint32_t align = FCanvas->GetTextAlign();
    BlendBitmapInto(FBitmap.get(), target, origin, 100 - Transparency);
    if (FCanvas->GetTextAlign() != align) {
        if (FCanvas->CurrentChartFont())
            FCanvas->UseFont(FCanvas->CurrentChartFont());
        FCanvas->SetTextAlign(align);
    }
    if (temporary)
        FCanvas->DrawGraphic(FRect.Left, FRect.Top, temporary.get());
}

// ---- Free functions ----

void BlendBitmapInto(TBitmap* Source, TBitmap* Target, TPoint Origin, double Percent) {
    if (!Source || !Target)
        return;
    Origin.X = std::max(Origin.X, 0);
    Origin.Y = std::max(Origin.Y, 0);
    const int w = std::min(Source->Width(), Target->Width() - Origin.X);
    const int h = std::min(Source->Height(), Target->Height() - Origin.Y);
    if (w <= 0 || h <= 0)
        return;
    if (CanUseAlphaBlend) {
        TBlendFunction blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.BlendFlags = 0;
        blend.SourceConstantAlpha =
            static_cast<uint8_t>(std::clamp(255 - RoundToInt(Percent * 2.55), 0, 255));
        blend.AlphaFormat = 0;
        Target->Canvas()->Handle()->AlphaBlend(Origin.X, Origin.Y, w, h, Source->Canvas()->Handle(), 0, 0, w,
                                               h, blend);
        return;
    }
    const int g = 100 - RoundToInt(Percent);
    // Nothing of the source to mix in: the target stays exactly as it is.
    if (g == 0)
        return;
    TPixelRows src(Source), dst(Target);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            uint8_t* t = dst.Pixel(Origin.X + c, Origin.Y + r);
            const uint8_t* s = src.Pixel(c, r);
            // Pure white is taken off white first, so it never reads as a transparent colour.
            if (t[0] == 255 && t[1] == 255 && t[2] == 255)
                t[2] = 254;
            for (int k = 0; k < 3; ++k)
                t[k] = static_cast<uint8_t>(t[k] + g * (s[k] - t[k]) / 100);
        }
}

namespace {

struct TContributor {
    int Pixel;
    int Weight;
};

float Triangle(float x) {
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

float Sinc(float x) {
    return x == 0 ? 1.0f : std::sin(x) / x;
}

float Lanczos3(float x) {
    if (x == 0)
        return 1;
    x = std::abs(x);
    if (x >= 3)
        return 0;
    const float pi = std::numbers::pi_v<float>;
    return Sinc(pi * x) * Sinc(pi * x / 3);
}

// For each destination index, the source indexes that feed it with their weights (scaled by 1024).
std::vector<std::vector<TContributor>> Contributors(int destSize, int sourceSize, float scale,
                                                    bool triangle) {
    const float support = triangle ? 1.0f : 3.0f;
    auto filter = triangle ? Triangle : Lanczos3;
    std::vector<std::vector<TContributor>> list(static_cast<size_t>(destSize));
    const bool enlarge = scale >= 1;
    const float width = enlarge ? support : support / scale;
    const size_t cap = static_cast<size_t>(width * 2 + 1);
    for (int i = 0; i < destSize; ++i) {
        const float center = i / scale;
        auto& entries = list[static_cast<size_t>(i)];
        entries.reserve(cap);
        const int first = static_cast<int>(std::floor(center - width));
        const int last = static_cast<int>(std::ceil(center + width));
        for (int j = first; j <= last; ++j) {
            const float w = enlarge ? filter(center - j) : filter(scale * (center - j));
            if (w == 0)
                continue;
            int n = j < 0 ? -j : j < sourceSize ? j : 2 * sourceSize - j - 1;
            // Mirroring reaches only one source length back in; a wide filter may reach further.
            n = std::clamp(n, 0, sourceSize - 1);
            const int weight = enlarge ? RoundToInt(w * 1024) : RoundToInt(scale * 1024 * w);
            if (entries.size() < cap)
                entries.push_back({n, weight});
        }
    }
    return list;
}

// The contributors of each destination index as one run of consecutive source indexes with a weight
// each (zero where none reads, summed where mirroring reads one twice), padded with zero weights to
// whole blocks. Sums of integer products come out the same in any order, so the runs give exactly the
// picture the lists give, while the inner loops read memory in sequence.
constexpr int kBlock = 8;

struct TWeightRuns {
    std::vector<int> First;
    std::vector<int> Offset; // into Weights, kBlock-aligned
    std::vector<int> Length; // a multiple of kBlock
    std::vector<int16_t> Weights;
    int Reach = 0; // one past the last source index a padded run touches
};

TWeightRuns WeightRuns(int destSize, int sourceSize, float scale, bool triangle) {
    TWeightRuns runs;
    for (const auto& entries : Contributors(destSize, sourceSize, scale, triangle)) {
        int lo = sourceSize, hi = -1;
        for (const TContributor& c : entries) {
            lo = std::min(lo, c.Pixel);
            hi = std::max(hi, c.Pixel);
        }
        if (hi < lo)
            lo = hi = 0;
        const int length = (hi - lo + kBlock) / kBlock * kBlock;
        const int offset = static_cast<int>(runs.Weights.size());
        runs.Weights.resize(runs.Weights.size() + static_cast<size_t>(length), 0);
        // Weights stay far below the 16-bit range: at most 1024 times the filter's support, summed.
        for (const TContributor& c : entries)
            runs.Weights[static_cast<size_t>(offset + c.Pixel - lo)] += static_cast<int16_t>(c.Weight);
        runs.First.push_back(lo);
        runs.Offset.push_back(offset);
        runs.Length.push_back(length);
        runs.Reach = std::max(runs.Reach, lo + length);
    }
    return runs;
}

// Sum of Weights[k] * Values[k] over Length (a multiple of kBlock) entries.
int Dot(const int16_t* Weights, const int16_t* Values, int Length) {
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int k = 0; k < Length; k += kBlock) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Weights + k));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Values + k));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(w, v));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
#else
    int sum = 0;
    for (int k = 0; k < Length; ++k)
        sum += Weights[k] * Values[k];
    return sum;
#endif
}

// Adds WeightA * A[i] + WeightB * B[i] to Sums[i] for i below Count.
void AddRows(int* Sums, const uint8_t* A, const uint8_t* B, int16_t WeightA, int16_t WeightB, size_t Count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i weights =
        _mm_set1_epi32(static_cast<int>(uint32_t(uint16_t(WeightB)) << 16 | uint16_t(WeightA)));
    const __m128i zero = _mm_setzero_si128();
    auto add = [&](size_t at, __m128i a, __m128i b) {
        int* s = Sums + at;
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s),
                         _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + 4),
                         _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4)), hi));
    };
    for (; i + 16 <= Count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i));
        add(i, _mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        add(i + 8, _mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    }
#endif
    for (; i < Count; ++i)
        Sums[i] += WeightA * A[i] + WeightB * B[i];
}

uint8_t Settle(int sum) {
    if (sum < 0)
        return 0;
    if (sum >= 256 * 1024)
        return 255;
    return static_cast<uint8_t>(sum >> 10);
}

} // namespace

void SmoothStretch(TBitmap* Source, TBitmap* Destination, bool UseTriangle) {
    if (!Source || !Destination)
        return;
    const int sw = Source->Width(), sh = Source->Height();
    const int dw = Destination->Width(), dh = Destination->Height();
    if (sw < 2 || sh <= 1)
        throw Exception("SmoothStretch: Source bitmap too small");
    if (dw < 2 || dh <= 1)
        throw Exception("SmoothStretch: Destination bitmap too small");
    Source->SetPixelFormat(pf24bit);
    Destination->SetPixelFormat(pf24bit);
    const float xs = float(dw - 1) / float(sw - 1);
    const float ys = float(dh - 1) / float(sh - 1);
    const size_t stride = static_cast<size_t>(dw) * 3;

    // Horizontal pass into a work area of dw by sh, then the vertical pass into the destination. Each
    // source row is split into blue, green and red runs of 16-bit values the weights are laid over.
    std::vector<uint8_t> work(stride * static_cast<size_t>(sh));
    {
        const TWeightRuns columns = WeightRuns(dw, sw, xs, UseTriangle);
        const size_t plane = static_cast<size_t>(std::max(sw, columns.Reach));
        std::vector<int16_t> channels(plane * 3, 0);
        int16_t* blue = channels.data();
        int16_t* green = blue + plane;
        int16_t* red = green + plane;
        // The drawing surface holds the same 24-bit colours as the rows would, without converting
        // the whole picture into them first.
        TImageSurface& pixels = Source->Surface();
        for (int y = 0; y < sh; ++y) {
            const uint32_t* p = pixels.Row(y);
            int x = 0;
#if defined(__SSE2__)
            const __m128i low = _mm_set1_epi32(0xFF);
            auto split = [&](int16_t* plane, int shift) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 4));
                const __m128i packed = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, shift), low),
                                                       _mm_and_si128(_mm_srli_epi32(b, shift), low));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), packed);
            };
            for (; x + 8 <= sw; x += 8) {
                split(blue, 0);
                split(green, 8);
                split(red, 16);
            }
#endif
            for (; x < sw; ++x) {
                blue[x] = static_cast<int16_t>(p[x] & 0xFF);
                green[x] = static_cast<int16_t>(p[x] >> 8 & 0xFF);
                red[x] = static_cast<int16_t>(p[x] >> 16 & 0xFF);
            }
            uint8_t* out = &work[static_cast<size_t>(y) * stride];
            for (int x = 0; x < dw; ++x, out += 3) {
                const int16_t* w = &columns.Weights[static_cast<size_t>(columns.Offset[x])];
                const int first = columns.First[x], length = columns.Length[x];
                out[0] = Settle(Dot(w, blue + first, length));
                out[1] = Settle(Dot(w, green + first, length));
                out[2] = Settle(Dot(w, red + first, length));
            }
        }
    }
    // Whole rows of the work area are weighed at once, two by two.
    const TWeightRuns rows = WeightRuns(dh, sh, ys, UseTriangle);
    std::vector<int> sums(stride);
    TPixelRows dst(Destination);
    for (int y = 0; y < dh; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int16_t* w = &rows.Weights[static_cast<size_t>(rows.Offset[y])];
        const int first = rows.First[y];
        const int length = std::min(rows.Length[y], sh - first);
        auto row = [&](int k) { return &work[static_cast<size_t>(first + k) * stride]; };
        for (int k = 0; k < length; k += 2) {
            const bool pair = k + 1 < length;
            if (w[k] == 0 && (!pair || w[k + 1] == 0))
                continue;
            AddRows(sums.data(), row(k), row(pair ? k + 1 : k), w[k], pair ? w[k + 1] : 0, stride);
        }
        uint8_t* out = dst.Pixel(0, y);
        for (size_t i = 0; i < stride; ++i)
            out[i] = Settle(sums[i]);
    }
}

} // namespace chart
