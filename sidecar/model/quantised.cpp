/*
 * Takes a dense layer's product in 8-bit integers instead of floats. quantise prepares the weights
 * beforehand, with one scale for each output; quantise_rows turns each input row into unsigned
 * steps with a scale and a zero of its own. products_of multiplies the two through oneDNN into
 * 32-bit sums, then scales them back to floats with the bias added. The sums and the inputs
 * quantised on the way are kept by the calling thread, so calls on different threads do not share
 * them.
 */
#include "model/quantised.h"

#include <dnnl.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace quelmor::model {
namespace {

// Quantising the inputs and scaling the sums back one value at a time took a third as long as the products.
const bool kEightAtATime = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");

// Starts at 0 on both sides, so the range of a row always takes in 0, and the step that stands for
// 0 lies between 0 and kLargestInput. A row of values from 2 to 5 has the range 0 to 5.
struct Range {
  float low = 0, high = 0;
};

// Widens the given range by the values at `from` and after, so it serves both for a whole row and
// for the tail that the vector loop leaves.
Range range_of(const float* row, size_t count, size_t from, Range range) {
  for (size_t j = from; j < count; ++j) {
    range.low = std::min(range.low, row[j]);
    range.high = std::max(range.high, row[j]);
  }
  return range;
}

__attribute__((target("avx2"))) Range range_eight_at_a_time(const float* row, size_t count) {
  __m256 low = _mm256_setzero_ps(), high = _mm256_setzero_ps();
  size_t j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m256 v = _mm256_loadu_ps(row + j);
    low = _mm256_min_ps(low, v);
    high = _mm256_max_ps(high, v);
  }
  alignas(32) float lows[8], highs[8];
  _mm256_store_ps(lows, low);
  _mm256_store_ps(highs, high);
  return range_of(row, count, j, {*std::min_element(lows, lows + 8), *std::max_element(highs, highs + 8)});
}

// nearbyint rounds halves to even in the default mode, as the vector conversion does (2.5 gives
// 2), so a value gets the same step on either path. The clamp catches what rounding of the scale
// and the zero pushes past an end.
uint8_t step_of(float value, float inverse, int32_t zero) {
  return static_cast<uint8_t>(
      std::clamp(static_cast<int32_t>(std::nearbyint(value * inverse)) + zero, 0, kLargestInput));
}

// As step_of, 32 at a time; the packing saturates to 0 and 255. Returns how many it did.
__attribute__((target("avx2"))) size_t steps_eight_at_a_time(const float* row, size_t count, float inverse,
                                                             int32_t zero, uint8_t* out) {
  const __m256 by = _mm256_set1_ps(inverse);
  // The packing instructions work within each 128-bit half, which leaves the groups of four bytes
  // in the order 0, 2, 4, 6, 1, 3, 5, 7. This permutation puts them back in the order of the row.
  const __m256i plus = _mm256_set1_epi32(zero), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t j = 0;
  for (; j + 32 <= count; j += 32) {
    __m256i part[4];
    for (int k = 0; k < 4; ++k) {
      part[k] =
          _mm256_add_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(_mm256_loadu_ps(row + j + 8 * k), by)), plus);
    }
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(part[0], part[1]), _mm256_packs_epi32(part[2], part[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permutevar8x32_epi32(bytes, order));
  }
  return j;
}

// The largest magnitude, whatever the sign, carried on from `largest` so that it can finish the
// vector loop's tail.
float largest_of(const float* weights, size_t count, size_t from, float largest) {
  for (size_t j = from; j < count; ++j) largest = std::max(largest, std::abs(weights[j]));
  return largest;
}

__attribute__((target("avx2"))) float largest_eight_at_a_time(const float* weights, size_t count) {
  const __m256 sign_bit = _mm256_set1_ps(-0.0F);
  __m256 largest = _mm256_setzero_ps();
  size_t j = 0;
  for (; j + 8 <= count; j += 8)
    largest = _mm256_max_ps(largest, _mm256_andnot_ps(sign_bit, _mm256_loadu_ps(weights + j)));
  alignas(32) float lanes[8];
  _mm256_store_ps(lanes, largest);
  return largest_of(weights, count, j, *std::max_element(lanes, lanes + 8));
}

// Weights are stepped evenly about 0 and need no zero offset: the weight 0 is the step 0, and both
// ends have the same magnitude.
int8_t weight_step_of(float weight, float inverse) {
  return static_cast<int8_t>(
      std::clamp(static_cast<int32_t>(std::nearbyint(weight * inverse)), -kLargestWeight, kLargestWeight));
}

// As weight_step_of, 32 at a time, adding the steps to sum. Returns how many it did.
__attribute__((target("avx2"))) size_t weights_eight_at_a_time(const float* weights, size_t count,
                                                               float inverse, int8_t* out, int32_t& sum) {
  const __m256 by = _mm256_set1_ps(inverse);
  const __m256i high = _mm256_set1_epi32(kLargestWeight), low = _mm256_set1_epi32(-kLargestWeight);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  __m256i sums = _mm256_setzero_si256();
  size_t j = 0;
  for (; j + 32 <= count; j += 32) {
    __m256i part[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i steps = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_loadu_ps(weights + j + 8 * k), by));
      // Clamped before the sum is taken, so that the sum is that of the very steps stored.
      // scale_back relies on the two agreeing.
      part[k] = _mm256_max_epi32(low, _mm256_min_epi32(high, steps));
      sums = _mm256_add_epi32(sums, part[k]);
    }
    const __m256i bytes =
        _mm256_packs_epi16(_mm256_packs_epi32(part[0], part[1]), _mm256_packs_epi32(part[2], part[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permutevar8x32_epi32(bytes, order));
  }
  alignas(32) int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
  for (const int32_t lane : lanes) sum += lane;
  return j;
}

// A row of the layer's output from its sums: scale * channel's scale * (sum - zero * channel's sum) + bias.
void scale_back(const QuantisedLinear& layer, const int32_t* sums, float scale, int32_t zero, float* out,
                size_t from) {
  for (size_t o = from; o < layer.out; ++o) {
    // An input is about scale * (step - zero) and a weight its channel's scale * step, so the
    // zero's share of the sum is zero times the sum of the channel's weight steps. With a sum of
    // 500, zero 10 and channel sum 20, 300 is left; by scales 0.5 and 0.01 that is 1.5, and a bias
    // of 0.25 makes 1.75. The subtraction is in integers, so it loses nothing to rounding.
    out[o] = static_cast<float>(sums[o] - zero * layer.sums[o]) * (scale * layer.scales[o]) + layer.bias[o];
  }
}

__attribute__((target("avx2,fma"))) void scale_back_eight_at_a_time(const QuantisedLinear& layer,
                                                                    const int32_t* sums, float scale,
                                                                    int32_t zero, float* out) {
  const __m256 by = _mm256_set1_ps(scale);
  const __m256i times = _mm256_set1_epi32(zero);
  size_t o = 0;
  for (; o + 8 <= layer.out; o += 8) {
    const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + o));
    const __m256i channel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layer.sums.data() + o));
    const __m256 sum = _mm256_cvtepi32_ps(_mm256_sub_epi32(own, _mm256_mullo_epi32(times, channel)));
    const __m256 scales = _mm256_mul_ps(by, _mm256_loadu_ps(layer.scales.data() + o));
    _mm256_storeu_ps(out + o, _mm256_fmadd_ps(sum, scales, _mm256_loadu_ps(layer.bias.data() + o)));
  }
  // Takes the outputs left over when layer.out is no multiple of eight, from o on.
  scale_back(layer, sums, scale, zero, out, o);
}

}

QuantisedRows quantise_rows(const Matrix& x) {
  QuantisedRows q;
  quantise_rows(x, q);
  return q;
}

void quantise_rows(const Matrix& x, QuantisedRows& q) {
  q.rows = x.rows;
  q.cols = x.cols;
  q.values.resize(x.rows * x.cols);
  // Scales and zeros are cleared for all rows, since q may hold those of an earlier matrix and the
  // loop skips a row of zeros without setting them.
  q.scales.assign(x.rows, 0);
  q.zeros.assign(x.rows, 0);
  const auto rows = static_cast<ptrdiff_t>(x.rows);
#pragma omp parallel for if (worth_threads(x.values.size()))
  for (ptrdiff_t at = 0; at < rows; ++at) {
    const auto i = static_cast<size_t>(at);
    const float* row = x.row(i);
    const Range range = kEightAtATime ? range_eight_at_a_time(row, x.cols) : range_of(row, x.cols, 0, {});
    const float scale = (range.high - range.low) / kLargestInput;
    uint8_t* values = q.values.data() + i * x.cols;
    // Without this the inverse would be infinite. With a scale of 0 the product scales back to 0,
    // and the output is the bias alone, as it is in floats.
    if (!(scale > 0)) {  // a row of zeros
      std::fill_n(values, x.cols, 0);
      continue;
    }
    // The step that stands for 0.0. For a row from -1 to 3 it is a quarter of kLargestInput: -1
    // then lands on step 0 and 3 on kLargestInput.
    const auto zero = static_cast<int32_t>(std::nearbyint(-range.low / scale));
    const float inverse = 1.0F / scale;
    const size_t done = kEightAtATime ? steps_eight_at_a_time(row, x.cols, inverse, zero, values) : 0;
    for (size_t j = done; j < x.cols; ++j) values[j] = step_of(row[j], inverse, zero);
    q.scales[i] = scale;
    q.zeros[i] = zero;
  }
}

QuantisedLinear quantise(const Linear& layer) {
  QuantisedLinear q{layer.in,
                    layer.out,
                    std::vector<int8_t>(layer.in * layer.out),
                    std::vector<float>(layer.out),
                    std::vector<int32_t>(layer.out),
                    {layer.bias.begin(), layer.bias.end()}};
  // Each output's weights are scaled by their own largest, so one output with large weights does
  // not coarsen the steps of the others.
  for (size_t o = 0; o < layer.out; ++o) {
    const float* weights = layer.weight.data() + o * layer.in;
    const float largest =
        kEightAtATime ? largest_eight_at_a_time(weights, layer.in) : largest_of(weights, layer.in, 0, 0);
    // An output whose weights are all 0 keeps the zeros that its steps, scale and sum were made
    // with, and so gives its bias alone.
    if (!(largest > 0)) continue;
    // The largest weight lands on kLargestWeight exactly: in a channel of 0.5 and -0.25, the first
    // takes that step and the second about half of it, negative.
    const float scale = largest / kLargestWeight;
    int8_t* values = q.weight.data() + o * layer.in;
    int32_t sum = 0;
    const size_t done =
        kEightAtATime ? weights_eight_at_a_time(weights, layer.in, 1.0F / scale, values, sum) : 0;
    // The vector loop has already added its steps to sum; this goes on from there, so sum covers
    // the whole channel.
    for (size_t j = done; j < layer.in; ++j) {
      values[j] = weight_step_of(weights[j], 1.0F / scale);
      sum += values[j];
    }
    q.scales[o] = scale;
    q.sums[o] = sum;
  }
  return q;
}

Matrix apply(const QuantisedLinear& layer, const Matrix& x) {
  Matrix y;
  apply(layer, x, y);
  return y;
}

namespace {

// The products of x's rows and the layer's weights, scaled back into y, each row then given to `then`.
void products_of(const QuantisedLinear& layer, const QuantisedRows& x, Matrix& y, bool then_gelu) {
  // Grows to the largest product the thread has taken and never shrinks, so smaller products
  // neither allocate nor clear it. What it holds from before does no harm, since the product is
  // written with a beta of 0.
  thread_local std::vector<int32_t> products;
  products.resize(std::max(products.size(), x.rows * layer.out));
  // The library can take one offset off all inputs, but here each row has its own zero. All its
  // offsets are therefore 0, and scale_back takes the zeros off afterwards.
  const int32_t no_offset = 0;
  const auto rows = static_cast<dnnl_dim_t>(x.rows), in = static_cast<dnnl_dim_t>(layer.in),
             out = static_cast<dnnl_dim_t>(layer.out);
  // Row-major: the inputs [rows x in] times the weights [out x in], transposed.
  if (x.rows > 0 &&
      dnnl_gemm_u8s8s32('N', 'T', 'F', rows, out, in, 1.0F, x.values.data(), in, 0, layer.weight.data(), in,
                        0, 0.0F, products.data(), out, &no_offset) != dnnl_success) {
    throw AppError("model.failed", "The model's arithmetic library refused a product.");
  }
  y.reshape(x.rows, layer.out);
  // The threads of the loop have products of their own.
  const int32_t* const all = products.data();
  const auto count = static_cast<ptrdiff_t>(y.rows);
#pragma omp parallel for if (worth_threads(y.values.size()))
  for (ptrdiff_t at = 0; at < count; ++at) {
    const auto i = static_cast<size_t>(at);
    const int32_t* sums = all + i * layer.out;
    if (kEightAtATime) {
      scale_back_eight_at_a_time(layer, sums, x.scales[i], x.zeros[i], y.row(i));
    } else {
      scale_back(layer, sums, x.scales[i], x.zeros[i], y.row(i), 0);
    }
    // Done while the row is still in the cache, by the thread that has just written it.
    if (then_gelu) gelu(y.row(i), y.cols);
  }
}

// The reference is to the thread's one buffer, so it holds only until the next call on the same
// thread.
const QuantisedRows& quantised(const Matrix& x) {
  // Kept by the thread between products, as the encoder's states are (encoder.cpp).
  thread_local QuantisedRows input;
  quantise_rows(x, input);
  return input;
}

}

// Quantises x on each call. Where several layers read the same input, quantise_rows once and the
// overload below spare the repeats.
void apply(const QuantisedLinear& layer, const Matrix& x, Matrix& y) {
  products_of(layer, quantised(x), y, false);
}

void apply(const QuantisedLinear& layer, const QuantisedRows& x, Matrix& y) {
  // The product steps through x.values by layer.in, so rows of another width would be read out of
  // line.
  if (x.cols != layer.in) throw AppError("model.failed", "The model's layers do not fit one another.");
  products_of(layer, x, y, false);
}

void apply_gelu(const QuantisedLinear& layer, const Matrix& x, Matrix& y) {
  products_of(layer, quantised(x), y, true);
}

}
