/*
 * Does the encoder's float arithmetic over row-major matrices: dense products go to OpenBLAS,
 * while layer normalisation, GELU and softmax are loops here that overwrite their input. The AVX2
 * helpers are chosen by one flag set as the program loads; they take runs of eight values, and
 * scalar code finishes what is left of a row. The normalising, adding and whole-matrix GELU loops
 * go to OpenMP threads once worth_threads finds enough values. The thread counts of both libraries
 * come from use_threads, which a thread calls before its products, usually with what model_threads
 * gives.
 */
#include "model/matrix.h"

#include <cblas.h>
#include <immintrin.h>
#include <omp.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace quelmor::model {
namespace {

// GELU's error function and softmax's exponential took a fifth of a long text's time one value at a time
// through the C library: on a processor with AVX2 they take eight at a time, to within a few units in
// the last place of a float, which is far inside what the models' answers are held to.
const bool kEightAtATime = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");

// e^x for x <= 0, as Cephes's expf: x = n ln 2 + r with |r| <= ln 2 / 2, e^r by its polynomial, 2^n by
// the exponent's bits. Below -87, where a float's exponent ends, 0.
__attribute__((target("avx2,fma"))) __m256 exp_of(__m256 x) {
  const __m256 lowest = _mm256_set1_ps(-87.0F);
  // The mask is taken before the clamp, since afterwards no lane would be below. The clamp keeps n
  // at -126 or more (-87 * 1.4427 = -125.51), so the biased exponent made further down stays at 1
  // or above, that of a normal float.
  const __m256 below = _mm256_cmp_ps(x, lowest, _CMP_LT_OQ);
  x = _mm256_max_ps(x, lowest);
  const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269504088896341F)),
                                   _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  // ln 2 is taken off in two parts, 0.693359375 - 0.000212194440. The first has so few bits that n
  // times it is exact, so r keeps its low digits, which one rounded constant would lose.
  __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375F), x);
  r = _mm256_fnmadd_ps(n, _mm256_set1_ps(-2.12194440e-4F), r);
  __m256 p = _mm256_set1_ps(1.9875691500e-4F);
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.3981999507e-3F));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(8.3334519073e-3F));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(4.1665795894e-2F));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(1.6666665459e-1F));
  p = _mm256_fmadd_ps(p, r, _mm256_set1_ps(5.0000001201e-1F));
  p = _mm256_fmadd_ps(_mm256_mul_ps(p, r), r, _mm256_add_ps(r, _mm256_set1_ps(1.0F)));
  // A float's exponent is stored plus 127 from bit 23 up: n = -3 gives 124 there, which is 0.125.
  const __m256i exponent =
      _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23);
  return _mm256_andnot_ps(below, _mm256_mul_ps(p, _mm256_castsi256_ps(exponent)));
}

// x Φ(x) = x (1 + erf(x / √2)) / 2, with erf as Abramowitz and Stegun's 7.1.26 (within 1.5e-7).
__attribute__((target("avx2,fma"))) void gelu_eight_at_a_time(float* values, size_t count) {
  const __m256 sign_bit = _mm256_set1_ps(-0.0F), one = _mm256_set1_ps(1.0F), half = _mm256_set1_ps(0.5F);
  // Takes whole runs of eight only; a remainder would be left as it was, so the caller passes a
  // multiple of eight and finishes the rest.
  for (size_t i = 0; i + 8 <= count; i += 8) {
    const __m256 x = _mm256_loadu_ps(values + i);
    const __m256 z = _mm256_mul_ps(x, _mm256_set1_ps(static_cast<float>(M_SQRT1_2)));
    // The approximation holds for z >= 0. As erf(-z) = -erf(z), it is taken of |z| and the sign of
    // z is put back at the end.
    const __m256 a = _mm256_andnot_ps(sign_bit, z);
    const __m256 t = _mm256_div_ps(one, _mm256_fmadd_ps(_mm256_set1_ps(0.3275911F), a, one));
    __m256 p = _mm256_set1_ps(1.061405429F);
    p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(-1.453152027F));
    p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(1.421413741F));
    p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(-0.284496736F));
    p = _mm256_fmadd_ps(p, t, _mm256_set1_ps(0.254829592F));
    p = _mm256_mul_ps(p, t);
    // The sign is flipped on one factor only, giving -a * a, which is never above 0, as exp_of
    // requires.
    const __m256 magnitude = _mm256_fnmadd_ps(p, exp_of(_mm256_mul_ps(_mm256_xor_ps(a, sign_bit), a)), one);
    const __m256 erf = _mm256_or_ps(magnitude, _mm256_and_ps(sign_bit, z));
    _mm256_storeu_ps(values + i, _mm256_mul_ps(_mm256_mul_ps(half, x), _mm256_add_ps(one, erf)));
  }
}

// The largest of the values, by eight running maxima and then the tail. They start at minus
// infinity rather than 0, so a row of negative scores still gives its own largest.
__attribute__((target("avx2"))) float top_eight_at_a_time(const float* values, size_t count) {
  __m256 top = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
  size_t i = 0;
  for (; i + 8 <= count; i += 8) top = _mm256_max_ps(top, _mm256_loadu_ps(values + i));
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, top);
  float most = *std::max_element(lanes, lanes + 8);
  for (; i < count; ++i) most = std::max(most, values[i]);
  return most;
}

// Each value less the top, raised to e; returns their sum.
__attribute__((target("avx2,fma"))) float exp_eight_at_a_time(float* values, size_t count, float top) {
  __m256 sum = _mm256_setzero_ps();
  const __m256 less = _mm256_set1_ps(top);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 e = exp_of(_mm256_sub_ps(_mm256_loadu_ps(values + i), less));
    _mm256_storeu_ps(values + i, e);
    sum = _mm256_add_ps(sum, e);
  }
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, sum);
  float total = 0;
  for (const float lane : lanes) total += lane;
  // The tail goes through the C library, and its values join the same total as the lanes.
  for (; i < count; ++i) total += values[i] = std::exp(values[i] - top);
  return total;
}

// One value through the C library's erf, for the tail of a row and for processors without AVX2.
float gelu_of(float value) {
  return 0.5F * value * (1.0F + std::erf(value * static_cast<float>(M_SQRT1_2)));
}

}

Matrix apply(const Linear& layer, const Matrix& x) {
  Matrix y;
  apply(layer, x, y);
  return y;
}

void apply(const Linear& layer, const Matrix& x, Matrix& y) {
  // sgemm is called with a beta of 1, so it adds the product to what y holds. Each row must
  // therefore hold the bias, and nothing left from an earlier use, before the call. The product
  // reads layer.in values of each row of x, so x.cols must equal layer.in.
  y.reshape(x.rows, layer.out);
  for (size_t i = 0; i < y.rows; ++i) std::copy(layer.bias.begin(), layer.bias.end(), y.row(i));
  cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, static_cast<int>(x.rows), static_cast<int>(layer.out),
              static_cast<int>(layer.in), 1.0F, x.values.data(), static_cast<int>(x.cols),
              layer.weight.data(), static_cast<int>(layer.in), 1.0F, y.values.data(),
              static_cast<int>(y.cols));
}

bool worth_threads(size_t values) {
  constexpr size_t kFewestValues = 64 * 1024;  // about 170 rows of a small model's 384 values
  return values >= kFewestValues;
}

// One row, as normalise says.
void normalise_row(const LayerNorm& norm, float* row, size_t cols) {
  const float *gain = norm.gain.data(), *bias = norm.bias.data();
  // The sums in doubles, several at a time; the values in floats, eight at a time.
  double sum = 0;
#pragma omp simd reduction(+ : sum)
  for (size_t j = 0; j < cols; ++j) sum += row[j];
  const double mean = sum / static_cast<double>(cols);
  double squares = 0;
#pragma omp simd reduction(+ : squares)
  for (size_t j = 0; j < cols; ++j) squares += (row[j] - mean) * (row[j] - mean);
  // eps keeps the root above 0 for a row of equal values, which then comes out as the bias alone.
  // The row 1, 2, 3 has mean 2 and variance 2/3, so the scale is 1.2247 and the values become
  // -1.2247, 0 and 1.2247 before gain and bias.
  const auto scale = static_cast<float>(1.0 / std::sqrt(squares / static_cast<double>(cols) + norm.eps));
  const auto centre = static_cast<float>(mean);
#pragma omp simd
  for (size_t j = 0; j < cols; ++j) row[j] = (row[j] - centre) * scale * gain[j] + bias[j];
}

void normalise(const LayerNorm& norm, Matrix& x) {
  const auto rows = static_cast<ptrdiff_t>(x.rows);
#pragma omp parallel for if (worth_threads(x.values.size()))
  for (ptrdiff_t at = 0; at < rows; ++at) normalise_row(norm, x.row(static_cast<size_t>(at)), x.cols);
}

void add_and_normalise(const LayerNorm& norm, Matrix& x, const Matrix& other) {
  const auto rows = static_cast<ptrdiff_t>(x.rows);
  const size_t cols = x.cols;
#pragma omp parallel for if (worth_threads(x.values.size()))
  for (ptrdiff_t at = 0; at < rows; ++at) {
    float* row = x.row(static_cast<size_t>(at));
    const float* more = other.row(static_cast<size_t>(at));
#pragma omp simd
    for (size_t j = 0; j < cols; ++j) row[j] += more[j];
    normalise_row(norm, row, cols);
  }
}

void add(Matrix& x, const Matrix& other) {
  // The count is that of x, and other is read at the same places, so it must hold at least as many
  // values.
  const auto count = static_cast<ptrdiff_t>(x.values.size());
#pragma omp parallel for simd if (worth_threads(x.values.size()))
  for (ptrdiff_t i = 0; i < count; ++i) x.values[i] += other.values[i];
}

void gelu(float* values, size_t count) {
  // The count rounded down to a multiple of eight: of 20 values, 16 go eight at a time and 4
  // singly. Without AVX2 it is 0 and all go singly.
  const size_t done = kEightAtATime ? count / 8 * 8 : 0;
  if (done > 0) gelu_eight_at_a_time(values, done);
  for (size_t j = done; j < count; ++j) values[j] = gelu_of(values[j]);
}

void gelu(Matrix& x) {
  // In rows, so that each thread takes whole runs of eight.
  const auto rows = static_cast<ptrdiff_t>(x.rows);
#pragma omp parallel for if (worth_threads(x.values.size()))
  // Which values fall in a tail depends on cols alone, not on the number of threads, so the split
  // never changes a result.
  for (ptrdiff_t i = 0; i < rows; ++i) gelu(x.row(static_cast<size_t>(i)), x.cols);
}

void softmax_rows(float* values, size_t rows, size_t cols) {
  for (size_t i = 0; i < rows; ++i) {
    float* row = values + i * cols;
    // Taking the top off first leaves the result as it was and keeps each exponential at 1 or
    // below, so large scores cannot overflow. A row of 1000 and 999 becomes 1 and 0.368, with sum
    // 1.368, and ends as 0.731 and 0.269. A row needs at least one value.
    const float top = kEightAtATime ? top_eight_at_a_time(row, cols) : *std::max_element(row, row + cols);
    float sum = 0;
    if (kEightAtATime) {
      sum = exp_eight_at_a_time(row, cols, top);
    } else {
      for (size_t j = 0; j < cols; ++j) sum += row[j] = std::exp(row[j] - top);
    }
    // The top itself gives e^0 = 1, so for finite scores the sum is at least 1 and the division is
    // defined.
    const float inverse = 1.0F / sum;
#pragma omp simd
    for (size_t j = 0; j < cols; ++j) row[j] *= inverse;
  }
}

int model_threads() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"}) {
    const char* given = std::getenv(name);
    int threads = 0;
    // from_chars stops at the first character that is no digit, so "4,2" counts as 4. Zero, a
    // negative number, text or a number too large for an int passes on to the next variable.
    if (given && std::from_chars(given, given + std::strlen(given), threads).ec == std::errc() &&
        threads > 0) {
      return threads;
    }
  }
  constexpr int kMostThreads = 4;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // The affinity mask counts the cores this process is allowed, which may be fewer than the
  // machine has.
  const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                        ? CPU_COUNT(&allowed)
                        : static_cast<int>(std::thread::hardware_concurrency());
  // Eight cores give 4 threads and two give 1. One core, or a hardware_concurrency of 0 where the
  // number is unknown, would fall below 1 and is raised to it.
  return std::clamp(cores - 1, 1, kMostThreads);
}

void use_threads(int threads) {
  openblas_set_num_threads(threads);
  // The 8-bit products take the calling thread's number from OpenMP.
  omp_set_num_threads(threads);
}

}
