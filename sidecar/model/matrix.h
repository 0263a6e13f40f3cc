// Row-major float matrices and the few operations that an encoder needs, over OpenBLAS.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace quelmor::model {

struct Matrix {
  Matrix() = default;
  Matrix(size_t rows, size_t cols) : rows(rows), cols(cols), values(rows * cols) {}

  // Rows of cols values, whatever they hold; the memory already held is kept.
  void reshape(size_t new_rows, size_t new_cols) {
    rows = new_rows;
    cols = new_cols;
    values.resize(rows * cols);
  }

  float* row(size_t i) { return values.data() + i * cols; }
  const float* row(size_t i) const { return values.data() + i * cols; }

  size_t rows = 0;
  size_t cols = 0;
  std::vector<float> values;
};

// A dense layer as checkpoints store it: weight [out x in], bias [out].
struct Linear {
  std::span<const float> weight;
  std::span<const float> bias;
  size_t in = 0;
  size_t out = 0;
};

struct LayerNorm {
  std::span<const float> gain;
  std::span<const float> bias;
  float eps = 1e-12F;
};

// x W^T + b, one output row per input row.
Matrix apply(const Linear& layer, const Matrix& x);
// The same into y, reshaped; y is not x.
void apply(const Linear& layer, const Matrix& x, Matrix& y);

// Each row normalised to mean 0 and variance 1, then scaled and shifted, in place. This and the other
// operations over values take the threads of the calling thread's products where worth_threads says so;
// each value comes out the same either way.
void normalise(const LayerNorm& norm, Matrix& x);

// x += other, in place; both of one shape.
void add(Matrix& x, const Matrix& other);

// x += other, then normalised as normalise does, a row at a time while the row is at hand.
void add_and_normalise(const LayerNorm& norm, Matrix& x, const Matrix& other);

// The exact GELU, x * Φ(x), in place.
void gelu(Matrix& x);
// The same of one row's values.
void gelu(float* values, size_t count);

// Softmax of each row of `rows` rows of `cols` values, in place.
void softmax_rows(float* values, size_t rows, size_t cols);

// Whether work over that many values is worth the threads of the calling thread's products: waking them
// costs more than a question's few rows take on one.
bool worth_threads(size_t values);

// The threads that the products may use: OPENBLAS_NUM_THREADS or OMP_NUM_THREADS where one is set,
// otherwise the cores this process may run on less one, at most four, at least one.
int model_threads();

// Lets the products of the calling thread use that many threads. Each thread that runs a model calls it:
// the OpenMP build keeps the number a thread. The passive waiting of those threads is set up as the
// program starts (threads.h).
void use_threads(int threads);

}
