#include "analysis/WindowSums.h"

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
            V w;
            for (int l = 0; l < lanes; ++l)
                w[l] = Weights[k];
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
        V d;
        for (int l = 0; l < lanes; ++l)
            d[l] = Width;
#pragma GCC unroll 8
        for (int r = 0; r < Registers; ++r)
            acc[r] /= d;
    }
#pragma GCC unroll 8
    for (int r = 0; r < Registers; ++r)
        std::memcpy(Out + lanes * r, &acc[r], sizeof(V));
}

template <typename V, TKind Kind>
[[gnu::always_inline]] inline void Sums(const double* Y, int Count, const double* Weights, int Width,
                                        double* Out) {
    constexpr int block = Registers * sizeof(V) / sizeof(double);
    const int outputs = Count - Width + 1;
    if (outputs >= block) {
        for (int i = 0; i + block <= outputs; i += block)
            Block<V, Kind>(Y + i, Weights, Width, Out + i);
        // The last outputs as one more block that overlaps the one before: each output is summed on its
        // own, so working one out twice gives the same value, and far faster than one at a time.
        if (outputs % block != 0)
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

bool HaveAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

bool HaveAvx512() {
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    return avx512;
}
#endif

template <TKind Kind>
void Dispatch(const double* Y, int Count, const double* Weights, int Width, double* Out) {
    if (Width < 1 || Width > Count)
        return;
#if defined(__x86_64__) || defined(__i386__)
    if (HaveAvx512()) {
        SumsAvx512<Kind>(Y, Count, Weights, Width, Out);
        return;
    }
    if (HaveAvx()) {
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
