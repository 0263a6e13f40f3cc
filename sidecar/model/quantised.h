// Dense layers whose products are taken in 8-bit integers. The weights are quantised once, symmetrically,
// with a scale for each output channel; the inputs as they come, a row at a time, into unsigned bytes with
// a scale and a zero point of the row's own. The products are summed in 32-bit integers and scaled back to
// floats.
//
// A processor without 8-bit dot products (AVX2) multiplies unsigned by signed bytes and adds each pair into
// 16 bits, with saturation: 255 x 63 twice still fits, 255 x 127 twice does not. So the weights keep to
// 7 bits, and the inputs, whose rows have a few values far larger than the rest, have the 8.
#pragma once

#include <cstdint>
#include <vector>

#include "model/matrix.h"

namespace quelmor::model {

// A row's value v stands for scale * (v - zero); a row of zeros has scale 0.
struct QuantisedRows {
  size_t rows = 0;
  size_t cols = 0;
  std::vector<uint8_t> values;  // row-major, each at most kLargestInput
  std::vector<float> scales;
  std::vector<int32_t> zeros;
};

inline constexpr int kLargestInput = 255;
inline constexpr int kLargestWeight = 63;

// Each row's range, widened to hold 0 so that 0 is exact, cut into kLargestInput steps.
QuantisedRows quantise_rows(const Matrix& x);
// The same into q, whose memory is kept.
void quantise_rows(const Matrix& x, QuantisedRows& q);

struct QuantisedLinear {
  size_t in = 0;
  size_t out = 0;
  std::vector<int8_t> weight;  // [out x in]: weight ≈ scale of its output channel * value
  std::vector<float> scales;   // of each output channel; 0 for a channel of zeros
  std::vector<int32_t> sums;   // of each output channel's values, to take the inputs' zero points away
  std::vector<float> bias;
};

// The weights of each output channel divided by the largest of them in magnitude, times kLargestWeight.
QuantisedLinear quantise(const Linear& layer);

// x W^T + b, as apply(const Linear&, x) gives it, to within the quantisation's steps.
Matrix apply(const QuantisedLinear& layer, const Matrix& x);
// The same into y, reshaped; y is not x.
void apply(const QuantisedLinear& layer, const Matrix& x, Matrix& y);
// The same of inputs already quantised, as several layers that read the same rows take them.
void apply(const QuantisedLinear& layer, const QuantisedRows& x, Matrix& y);

// gelu(x W^T + b), each row's GELU taken as soon as the row is scaled back.
void apply_gelu(const QuantisedLinear& layer, const Matrix& x, Matrix& y);

}
