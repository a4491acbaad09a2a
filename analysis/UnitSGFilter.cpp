/*
 * Computes the weights of a polynomial fit over a sliding window and applies them to a run of
 * values. SavGolCoefficients checks its arguments through SavGolRefusal, builds the equations from
 * PowerSums, and solves them with LuDecompose followed by LuBackSubstitute. The span form of
 * SavGolFilter puts the weights in offset order and sums them over each window. The series form
 * wraps that with reading the source and refilling the target.
 */
#include "analysis/UnitSGFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/FrameAccess.h"
#include "analysis/WindowSums.h"

namespace analysis {

namespace {

// Keeps the division by a pivot finite: the inverse is then 1.0e20.
constexpr double TinyPivot = 1.0e-20;

// Sums of k^p over the window offsets for p = 0 .. 2m: (1 for p = 0) + sum k^p for k = 1 .. nr + sum
// (-k)^p for k = 1 .. nl, each sum added in increasing k. Powers are built by multiplying, which is exact
// as long as they stay below 2^53 and otherwise as close as the fit can use.
std::vector<double> PowerSums(int Nl, int Nr, int M) {
    const int top = 2 * M;
    std::vector<double> s(static_cast<size_t>(top) + 1, 0.0);
    // Offset 0 counts for p = 0 only, as its higher powers are zero. For Nl = Nr = 2 and M = 1 the
    // sums become 5, 0 and 10.
    s[0] = 1;
    auto addSide = [&](int Reach, bool Negative) {
        for (int k = 1; k <= Reach; ++k) {
            const double kd = Negative ? -k : k;
            double f = 1;
            for (int p = 0; p <= top; ++p) {
                s[p] += f;
                f *= kd;
            }
        }
    };
    addSide(Nr, false);
    addSide(Nl, true);
    return s;
}

// The filter's weights by offset, -Nl first, from the wrap-around coefficient vector.
std::vector<double> WeightsByOffset(const TDoubleArray& C, int Np, int Nl, int Nr) {
    // Np must be at least Nl + Nr + 1, or two offsets would share a position. With Np = 5 and Nl =
    // Nr = 2, offset -2 is read from position 7 % 5 = 2 and offset 2 from position 3.
    std::vector<double> w(static_cast<size_t>(Nl) + Nr + 1);
    for (int k = -Nl; k <= Nr; ++k)
        w[static_cast<size_t>(k + Nl)] = C[static_cast<size_t>(((Np - k) % Np))];
    return w;
}

} // namespace

int LuDecompose(TDoubleMatrixArray& A, int N, TIntArray& Permutation, double& D) {
    std::vector<double> scale(static_cast<size_t>(std::max(N, 0)));
    for (int i = 0; i < N; ++i) {
        double big = 0;
        for (int j = 0; j < N; ++j)
            if (std::fabs(A[i][j]) > big)
                big = std::fabs(A[i][j]);
        if (big == 0)
            return 1;
        // Pivot candidates are compared relative to the largest entry of their row, so an equation
        // does not win merely because it is written in larger numbers.
        scale[i] = 1.0 / big;
    }
    Permutation.assign(static_cast<size_t>(std::max(N, 0)), 0);
    D = 1.0;
    for (int j = 0; j < N; ++j) {
        // Entries above the diagonal go from the top down, since each one uses the finished
        // entries above it in the same column.
        for (int i = 0; i < j; ++i) {
            double sum = A[i][j];
            for (int k = 0; k < i; ++k)
                sum -= A[i][k] * A[k][j];
            A[i][j] = sum;
        }
        double big = 0;
        // A column of NaN has no candidate at all; the row stays where it is.
        int pivot = j;
        for (int i = j; i < N; ++i) {
            double sum = A[i][j];
            for (int k = 0; k < j; ++k)
                sum -= A[i][k] * A[k][j];
            A[i][j] = sum;
            const double candidate = scale[i] * std::fabs(sum);
            // A tie goes to the lower row, and a column of zeros therefore selects the last one.
            if (candidate >= big) {
                big = candidate;
                pivot = i;
            }
        }
        if (pivot != j) {
            std::swap(A[pivot], A[j]);
            D = -D;
            // Only one direction is copied: row j is finished after this step, so its own scale is
            // not read again.
            scale[pivot] = scale[j];
        }
        // This records the exchange made at step j, not a final row order, so LuBackSubstitute has
        // to replay the exchanges from the first to the last.
        Permutation[j] = pivot;
        if (A[j][j] == 0)
            A[j][j] = TinyPivot;
        if (j < N - 1) {
            const double inverse = 1.0 / A[j][j];
            for (int i = j + 1; i < N; ++i)
                A[i][j] *= inverse;
        }
    }
    return 0;
}

void LuBackSubstitute(const TDoubleMatrixArray& A, int N, const TIntArray& Permutation, TDoubleArray& B) {
    // Leading zeros of B contribute nothing, so the sums start at the first nonzero entry. This
    // saves work for the unit vector that SavGolCoefficients passes.
    int first = -1;
    for (int i = 0; i < N; ++i) {
        const int p = Permutation[i];
        // Replays one row exchange: the entry for step i is taken from p, and the one it displaces
        // moves there.
        double sum = B[p];
        B[p] = B[i];
        if (first >= 0) {
            for (int k = first; k < i; ++k)
                sum -= A[i][k] * B[k];
        } else if (sum != 0) {
            first = i;
        }
        B[i] = sum;
    }
    // The forward pass needed no division because the lower factor has ones on its diagonal, which
    // are not stored; the pivots belong to the upper factor and divide here.
    for (int i = N - 1; i >= 0; --i) {
        double sum = B[i];
        for (int k = i + 1; k < N; ++k)
            sum -= A[i][k] * B[k];
        B[i] = sum / A[i][i];
    }
}

// Wrong is written only together with a reason, so a caller may read it only when the result is
// not empty. Negative values are refused first, since the later checks count on their absence.
std::string SavGolRefusal(int64_t Points, int Nl, int Nr, int Ld, int M, TSavGolParameter& Wrong) {
    const struct {
        int Value;
        TSavGolParameter Parameter;
        const char* Name;
    } values[] = {{Nl, sgPointsLeft, "Points Left"},
                  {Nr, sgPointsRight, "Points Right"},
                  {Ld, sgDerivative, "Derivative"},
                  {M, sgDegree, "Degree"}};
    for (const auto& v : values)
        if (v.Value < 0) {
            Wrong = v.Parameter;
            return std::string(v.Name) + " cannot be negative";
        }
    // Added in 64 bits, because two large int values would overflow.
    const int64_t window = int64_t{Nl} + Nr + 1;
    const int64_t widest = std::min<int64_t>(Points, SavGolMaxWindow);
    if (window > widest) {
        // The longer side is blamed, and the left one on a tie. With 10 points, Nl = 6 and Nr = 4
        // the window is 11 and Points Left is named.
        Wrong = Nl >= Nr ? sgPointsLeft : sgPointsRight;
        return "The window of Points Left + Points Right + 1 = " + std::to_string(window) +
               " points is wider than " +
               (widest == Points ? "the frame's " + std::to_string(Points) + " points"
                                 : "the filter's limit of " + std::to_string(widest) + " points");
    }
    // Checked before the window so that M + 1 in the next message cannot overflow.
    if (M > SavGolMaxDegree) {
        Wrong = sgDegree;
        return "The Degree " + std::to_string(M) + " is above the limit of " +
               std::to_string(SavGolMaxDegree);
    }
    if (window <= M) {
        Wrong = sgDegree;
        return "A Degree of " + std::to_string(M) + " needs a window of at least " + std::to_string(M + 1) +
               " points; Points Left + Points Right + 1 is " + std::to_string(window);
    }
    if (Ld > M) {
        Wrong = sgDerivative;
        return "The Derivative " + std::to_string(Ld) + " is above the Degree " + std::to_string(M);
    }
    return {};
}

int SavGolCoefficients(TDoubleArray& C, int Np, int Nl, int Nr, int Ld, int M) {
    TSavGolParameter wrong;
    // Passing the window limit as the number of points leaves the frame's length out of this
    // check; SavGolFilter deals with short frames itself.
    if (Np < int64_t{Nl} + Nr + 1 || Np > SavGolMaxWindow ||
        !SavGolRefusal(SavGolMaxWindow, Nl, Nr, Ld, M, wrong).empty())
        return 1;

    const int size = M + 1;
    const std::vector<double> sums = PowerSums(Nl, Nr, M);
    TDoubleMatrixArray a(static_cast<size_t>(size), TDoubleArray(static_cast<size_t>(size), 0.0));
    // Entry (r, c) holds the sum of k^(r + c), so each power fills one anti-diagonal. For M = 2
    // and p = 2, t takes -2, 0 and 2 and fills (0, 2), (1, 1) and (2, 0).
    for (int p = 0; p <= 2 * M; ++p) {
        const int q = std::min(p, 2 * M - p);
        for (int t = -q; t <= q; t += 2)
            a[(p + t) / 2][(p - t) / 2] = sums[p];
    }
    TIntArray permutation;
    double parity;
    LuDecompose(a, size, permutation, parity); // valid arguments never give a singular matrix
    TDoubleArray b(static_cast<size_t>(size), 0.0);
    // The solution is column Ld of the inverse matrix, read as the coefficients of a polynomial in
    // the offset whose values are the weights.
    b[Ld] = 1.0;
    LuBackSubstitute(a, size, permutation, b);

    C.assign(static_cast<size_t>(Np), 0.0);
    // For Nl = Nr = 2, M = 1 and Ld = 0, b is (0.2, 0) and each of the five weights is 0.2. With
    // Ld = 1, b is (0, 0.1) and the weights run from -0.2 to 0.2.
    for (int k = -Nl; k <= Nr; ++k) {
        double s = b[0], f = 1;
        for (int i = 1; i <= M; ++i) {
            f *= k;
            s += b[i] * f;
        }
        C[static_cast<size_t>((Np - k) % Np)] = s;
    }
    return 0;
}

int SavGolFilter(std::span<const double> Y, TDoubleArray& Out, int Nl, int Nr, int M, int Ld) {
    const int n = static_cast<int>(std::min<size_t>(Y.size(), INT32_MAX));
    // Zeroed before the checks so that a refusal leaves zeros. Y must not view Out's own storage,
    // which is overwritten here.
    Out.assign(static_cast<size_t>(n), 0.0);
    // Must precede the int sum for np, which could otherwise overflow.
    if (Nl < 0 || Nr < 0 || int64_t{Nl} + Nr + 1 > SavGolMaxWindow)
        return 1;
    const int np = Nl + Nr + 1;
    TDoubleArray c;
    if (SavGolCoefficients(c, np, Nl, Nr, Ld, M) != 0)
        return 1;
    const std::vector<double> w = WeightsByOffset(c, np, Nl, Nr);

    // Points whose whole window lies inside the frame.
    int first = n, last = -1;
    // With 10 points and Nl = Nr = 2, first is 2 and last is 7, which leaves points 0, 1, 8 and 9
    // to the loop below. If the window is wider than the data, first stays n and the loop handles
    // every point.
    if (np <= n) {
        first = Nl;
        last = n - 1 - Nr;
        WeightedWindowSums(Y.data(), n, w.data(), np, Out.data() + first);
    }
    for (int i = 0; i < n; ++i) {
        if (i == first) {
            // The loop's own increment then moves on to last + 1, the first point of the right
            // edge.
            i = last;
            continue;
        }
        // Clips the window to the data: at i = 0 it starts at offset 0, at the last point it ends
        // there.
        const int kFrom = std::max(-Nl, -i), kTo = std::min(Nr, n - 1 - i);
        double s = 0;
        for (int k = kFrom; k <= kTo; ++k)
            s += w[static_cast<size_t>(k + Nl)] * Y[i + k];
        Out[i] = s;
    }
    return 0;
}

int SavGolFilter(chart::TChartSeries* Source, chart::TChartSeries* Target, int Nl, int Nr, int M, int Ld) {
    if (!Source || !Target)
        return 1;
    const std::span<const double> y = frame::YOf(Source);
    // The target may be the source: its X values are kept before it is cleared.
    std::vector<double> xs = frame::FrameArray(frame::XOf(Source));
    TDoubleArray out = frame::FrameArray(y.size());
    const int status = SavGolFilter(y, out, Nl, Nr, M, Ld);
    // Clearing has to wait until the filter has run, because y still views the source's values and
    // the source may be this same series.
    Target->ClearPoints();
    if (xs.empty())
        return 1;
    frame::AppendPoints(Target, std::move(xs), std::move(out));
    return status;
}

} // namespace analysis
