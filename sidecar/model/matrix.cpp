#include "model/matrix.h"

#include <cblas.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace quelmor::model {

Matrix apply(const Linear& layer, const Matrix& x) {
  Matrix y(x.rows, layer.out);
  for (size_t i = 0; i < y.rows; ++i) std::copy(layer.bias.begin(), layer.bias.end(), y.row(i));
  cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, static_cast<int>(x.rows), static_cast<int>(layer.out),
              static_cast<int>(layer.in), 1.0F, x.values.data(), static_cast<int>(x.cols),
              layer.weight.data(), static_cast<int>(layer.in), 1.0F, y.values.data(),
              static_cast<int>(y.cols));
  return y;
}

void normalise(const LayerNorm& norm, Matrix& x) {
  for (size_t i = 0; i < x.rows; ++i) {
    float* row = x.row(i);
    double sum = 0;
    for (size_t j = 0; j < x.cols; ++j) sum += row[j];
    const double mean = sum / static_cast<double>(x.cols);
    double squares = 0;
    for (size_t j = 0; j < x.cols; ++j) squares += (row[j] - mean) * (row[j] - mean);
    const double scale = 1.0 / std::sqrt(squares / static_cast<double>(x.cols) + norm.eps);
    for (size_t j = 0; j < x.cols; ++j) {
      row[j] = static_cast<float>((row[j] - mean) * scale) * norm.gain[j] + norm.bias[j];
    }
  }
}

void add(Matrix& x, const Matrix& other) {
  for (size_t i = 0; i < x.values.size(); ++i) x.values[i] += other.values[i];
}

void gelu(Matrix& x) {
  for (float& value : x.values)
    value = 0.5F * value * (1.0F + std::erf(value * static_cast<float>(M_SQRT1_2)));
}

void softmax_rows(float* values, size_t rows, size_t cols) {
  for (size_t i = 0; i < rows; ++i) {
    float* row = values + i * cols;
    const float top = *std::max_element(row, row + cols);
    float sum = 0;
    for (size_t j = 0; j < cols; ++j) sum += row[j] = std::exp(row[j] - top);
    for (size_t j = 0; j < cols; ++j) row[j] /= sum;
  }
}

int model_threads() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"}) {
    const char* given = std::getenv(name);
    int threads = 0;
    if (given && std::from_chars(given, given + std::strlen(given), threads).ec == std::errc() &&
        threads > 0) {
      return threads;
    }
  }
  constexpr int kMostThreads = 4;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                        ? CPU_COUNT(&allowed)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMostThreads);
}

void use_threads(int threads) {
  openblas_set_num_threads(threads);
}

}
