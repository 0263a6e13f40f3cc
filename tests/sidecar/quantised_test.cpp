// The products in 8-bit integers: the quantiser on a matrix small enough to work out by hand, and the tiny
// models, quantised, against their own answers in floats.
#include "model/quantised.h"

#include <cmath>

#include "model/token_classifier.h"
#include "support/expect.h"

namespace quelmor::model {
namespace {

using testing::FloatEq, testing::FloatNear;

Matrix matrix(size_t rows, size_t cols, std::vector<float> values) {
  Matrix m(rows, cols);
  m.values = std::move(values);
  return m;
}

// Row 0 is zeros; row 1 holds one large value, which makes its steps whole units, so that 0.5 falls to 0
// (to the even step); row 2 has no value below 0, so its zero point is 0.
const Matrix kInputs = matrix(3, 4, {0, 0, 0, 0, 1, -1, 0.5F, 254, 2, 4, 6, 10});

TEST(Quantised, CutsEachRowIntoStepsOfItsOwn) {
  const QuantisedRows q = quantise_rows(kInputs);
  EXPECT_THAT(q.values, ElementsAre(0, 0, 0, 0, 2, 0, 1, 255, 51, 102, 153, 255));
  EXPECT_THAT(q.zeros, ElementsAre(0, 1, 0));
  EXPECT_THAT(q.scales, ElementsAre(0, 1, FloatEq(10.0F / 255)));
}

TEST(Quantised, ScalesEachOutputChannelByItsLargestWeight) {
  const std::vector<float> weight{63, -32, 2, 1, 0.5F, -0.5F, 0, 0, 0, 0, 0, 0};
  const std::vector<float> bias{1, 2, 3};
  const QuantisedLinear q = quantise({weight, bias, 4, 3});
  EXPECT_THAT(q.weight, ElementsAre(63, -32, 2, 1, 63, -63, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(q.scales, ElementsAre(1, FloatEq(0.5F / 63), 0));
  EXPECT_THAT(q.sums, ElementsAre(34, 0, 0));

  // Row 1, channel 0: (2-1)63 + (0-1)(-32) + (1-1)2 + (255-1)1 = 349, where the exact product is 350: the
  // 0.5 was lost. Row 2, channel 0: (10/255)(51·63 - 102·32 + 153·2 + 255) = 20; channel 1:
  // (10/255)(0.5/63)(51 - 102)63 = -1.
  const Matrix y = apply(q, kInputs);
  EXPECT_THAT(y.values, ElementsAre(FloatEq(1), FloatEq(2), FloatEq(3), FloatEq(350), FloatNear(3, 1e-5F),
                                    FloatEq(3), FloatNear(21, 1e-4F), FloatNear(1, 1e-5F), FloatEq(3)));
}

// Rows wide enough to be taken 32 values at a time, with a rest taken one at a time, against the steps as
// their definition gives them.
TEST(Quantised, WideRowsTakeTheStepsOfTheirDefinition) {
  constexpr size_t kRows = 3, kWidth = 70;
  Matrix x(kRows, kWidth);
  for (size_t i = 0; i < x.values.size(); ++i)
    x.values[i] = std::sin(static_cast<float>(i) * 0.7F) * (i % 7 + 1);
  const QuantisedRows rows = quantise_rows(x);
  const QuantisedLinear layer = quantise({x.values, {}, kWidth, kRows});
  for (size_t r = 0; r < kRows; ++r) {
    const float* row = x.row(r);
    const float low = std::min(0.0F, *std::min_element(row, row + kWidth));
    const float high = std::max(0.0F, *std::max_element(row, row + kWidth));
    const float largest = std::max(-low, high);
    EXPECT_FLOAT_EQ(rows.scales[r], (high - low) / 255);
    EXPECT_FLOAT_EQ(layer.scales[r], largest / 63);
    int32_t sum = 0;
    for (size_t j = 0; j < kWidth; ++j) {
      const auto step = static_cast<int>(std::nearbyint(row[j] * (1 / rows.scales[r]))) + rows.zeros[r];
      EXPECT_EQ(rows.values[r * kWidth + j], std::clamp(step, 0, 255)) << r << ", " << j;
      const auto weight = static_cast<int>(std::nearbyint(row[j] * (1 / layer.scales[r])));
      EXPECT_EQ(layer.weight[r * kWidth + j], std::clamp(weight, -63, 63)) << r << ", " << j;
      sum += layer.weight[r * kWidth + j];
    }
    EXPECT_EQ(layer.sums[r], sum);
  }
}

// Each step of the inputs is 1/255 of a row's range and each of the weights 1/126 of a channel's range: a
// layer of random weights, like the tiny models', answers within about 1.5% of its outputs' range, and
// their two layers, with attention between, move logits that lie within ±5.5 by up to 0.2. A fault (a
// zero point or a scale misapplied, a product transposed) moves them by whole units. A token's label is
// held where the float logits tell the best from the next by more than twice the tolerance.
TEST(Quantised, TinyModelsGiveTheFloatLogitsAndLabels) {
  constexpr float kTolerance = 0.3F;
  const std::vector<int32_t> ids{2, 17, 45, 9, 88, 31, 60, 3, 101, 5, 77, 12, 40, 3};
  for (const char* name : {"tiny-bert", "tiny-distilbert"}) {
    const fs::path folder = fs::path(MODEL_DATA) / name;
    const Matrix exact = TokenClassifier(folder, Precision::Float32).logits(ids);
    const Matrix quantised = TokenClassifier(folder, Precision::Int8).logits(ids);
    ASSERT_EQ(quantised.rows, exact.rows);
    ASSERT_EQ(quantised.cols, exact.cols);
    float largest_change = 0;
    for (size_t i = 0; i < exact.rows; ++i) {
      const float* e = exact.row(i);
      const float* q = quantised.row(i);
      std::vector<float> sorted(e, e + exact.cols);
      std::ranges::sort(sorted, std::greater());
      for (size_t j = 0; j < exact.cols; ++j)
        largest_change = std::max(largest_change, std::abs(e[j] - q[j]));
      if (sorted[0] - sorted[1] <= 2 * kTolerance) continue;
      EXPECT_EQ(std::max_element(q, q + exact.cols) - q, std::max_element(e, e + exact.cols) - e)
          << name << ", token " << i;
    }
    EXPECT_LT(largest_change, kTolerance) << name;
    EXPECT_GT(largest_change, 0) << name << " was not quantised";
  }
}

}
}
