#include "analysis/WindowSums.h"

#include "platform/rtl/CpuFeatures.h"

#include <cstring>

namespace analysis {

namespace {

// Vectors of two doubles exist on every x86-64 machine; four are used where the processor has AVX and
// eight where it has AVX-512. Only separate multiplies and adds are issued (never fused: the file is
// built without contraction), so the rounding is that of the scalar loop.
using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));

// Eight registers of running sums keep the adder busy while each sum waits for its previous addition.
constexpr int Registers = 8;

enum class TKind { WeightedSum, Mean };

template <typename V, TKind Kind>
[[gnu::always_inline]] inline void Block(const double* Y, const double* Weights, int Width, double* Out) {
    constexpr int lanes = sizeof(V) / sizeof(double);
    // Fully unrolled, so the sums stay in registers.
    V acc[Registers] = {};
    for (int k = 0; k < Width; ++k) {
        const double* p = Y + k;
        if constexpr (Kind == TKind::WeightedSum) {
            const double w = Weights[k];
#pragma GCC unroll 8
            for (int r = 0; r < Registers; ++r) {
                V v;
                std::memcpy(&v, p + lanes * r, sizeof v);
                acc[r] += w * v;
            }
        } else {
#pragma GCC unroll 8
            for (int r = 0; r < Registers; ++r) {
                V v;
                std::memcpy(&v, p + lanes * r, sizeof v);
                acc[r] += v;
            }
        }
    }
    if constexpr (Kind == TKind::Mean) {
#pragma GCC unroll 8
        for (int r = 0; r < Registers; ++r)
            acc[r] /= static_cast<double>(Width);
    }
#pragma GCC unroll 8
    for (int r = 0; r < Registers; ++r)
        std::memcpy(Out + lanes * r, &acc[r], sizeof(V));
}

// The sums of windows of up to 64 points with eight-double vectors, worked through the data once: each
// vector of the input is loaded once and added to every block of eight outputs whose windows take it
// (Block loads it again for each, mostly across two cache lines), in the order of the window, so each
// sum is the plain loop's. A block being summed keeps its sum in a ring of eight registers, slot c % 8
// for block c: block c takes its terms from chunks c to c + A of the input (A = (Width - 1) / 8), the
// last chunk's first B only, so its slot is free again before block c + 8 starts. Answers how many
// outputs it wrote from the first: as many whole groups of eight chunks as can be read without passing
// the end of the data.
template <typename V, TKind Kind>
[[gnu::always_inline]] inline int StreamedSums(const double* Y, int Count, const double* Weights, int Width,
                                               double* Out) {
    static_assert(sizeof(V) == 8 * sizeof(double));
    constexpr int lanes = 8, slots = 8;
    const int a = (Width - 1) / lanes, b = Width - lanes * a; // b from 1 to 8
    if (a >= slots)
        return 0;
    // Chunk C reads Y[8C] to Y[8C + 14].
    const int chunks = Count >= 15 ? (Count - 15) / lanes + 1 : 0;
    const int groups = chunks / slots;
    const int blocks = groups * slots - a;
    if (blocks <= 0)
        return 0;
    V sum[slots] = {};
    for (int g = 0; g < groups; ++g) {
#pragma GCC unroll 8
        for (int u = 0; u < slots; ++u) {
            const int chunk = g * slots + u;
            const double* p = Y + lanes * chunk;
            V v[lanes];
#pragma GCC unroll 8
            for (int j = 0; j < lanes; ++j)
                std::memcpy(&v[j], p + j, sizeof(V));
            // Block chunk - m takes the chunk as the terms from 8m on of its window.
#pragma GCC unroll 8
            for (int m = 0; m < slots; ++m) {
                V& s = sum[(u - m) & (slots - 1)];
                if (m < a) {
#pragma GCC unroll 8
                    for (int j = 0; j < lanes; ++j) {
                        if constexpr (Kind == TKind::WeightedSum)
                            s += v[j] * Weights[lanes * m + j];
                        else
                            s += v[j];
                    }
                } else if (m == a) {
#pragma GCC unroll 8
                    for (int j = 0; j < lanes; ++j) {
                        if (j >= b)
                            break;
                        if constexpr (Kind == TKind::WeightedSum)
                            s += v[j] * Weights[lanes * m + j];
                        else
                            s += v[j];
                    }
                    // Complete: the blocks before the first (chunk < a) summed nothing of use.
                    if (chunk >= a) {
                        if constexpr (Kind == TKind::Mean)
                            s /= static_cast<double>(Width);
                        std::memcpy(Out + lanes * (chunk - a), &s, sizeof s);
                    }
                    s = V{};
                }
            }
        }
    }
    return blocks * lanes;
}

template <typename V, TKind Kind>
[[gnu::always_inline]] inline void Sums(const double* Y, int Count, const double* Weights, int Width,
                                        double* Out) {
    constexpr int block = Registers * sizeof(V) / sizeof(double);
    const int outputs = Count - Width + 1;
    if (outputs >= block) {
        int first = 0;
        if constexpr (sizeof(V) == 8 * sizeof(double))
            first = StreamedSums<V, Kind>(Y, Count, Weights, Width, Out);
        for (int i = first; i + block <= outputs; i += block)
            Block<V, Kind>(Y + i, Weights, Width, Out + i);
        // The last outputs as one more block that overlaps the one before: each output is summed on its
        // own, so working one out twice gives the same value, and far faster than one at a time.
        if ((outputs - first) % block != 0)
            Block<V, Kind>(Y + outputs - block, Weights, Width, Out + outputs - block);
        return;
    }
    for (int i = 0; i < outputs; ++i) {
        double s = 0;
        for (int k = 0; k < Width; ++k) {
            if constexpr (Kind == TKind::WeightedSum)
                s += Weights[k] * Y[i + k];
            else
                s += Y[i + k];
        }
        if constexpr (Kind == TKind::Mean)
            s /= Width;
        Out[i] = s;
    }
}

template <TKind Kind>
void SumsPlain(const double* Y, int Count, const double* Weights, int Width, double* Out) {
    Sums<V2, Kind>(Y, Count, Weights, Width, Out);
}

#if defined(__x86_64__) || defined(__i386__)
template <TKind Kind>
[[gnu::target("avx")]] void SumsAvx(const double* Y, int Count, const double* Weights, int Width,
                                    double* Out) {
    Sums<V4, Kind>(Y, Count, Weights, Width, Out);
}

template <TKind Kind>
[[gnu::target("avx512f")]] void SumsAvx512(const double* Y, int Count, const double* Weights, int Width,
                                           double* Out) {
    Sums<V8, Kind>(Y, Count, Weights, Width, Out);
}
#endif

template <TKind Kind>
void Dispatch(const double* Y, int Count, const double* Weights, int Width, double* Out) {
    if (Width < 1 || Width > Count)
        return;
#if defined(__x86_64__) || defined(__i386__)
    if (plat::CpuHasAvx512()) {
        SumsAvx512<Kind>(Y, Count, Weights, Width, Out);
        return;
    }
    if (plat::CpuHasAvx()) {
        SumsAvx<Kind>(Y, Count, Weights, Width, Out);
        return;
    }
#endif
    SumsPlain<Kind>(Y, Count, Weights, Width, Out);
}

} // namespace

void WindowMeans(const double* Y, int Count, int Width, double* Out) {
    Dispatch<TKind::Mean>(Y, Count, nullptr, Width, Out);
}

void WeightedWindowSums(const double* Y, int Count, const double* Weights, int Width, double* Out) {
    Dispatch<TKind::WeightedSum>(Y, Count, Weights, Width, Out);
}

} // namespace analysis
