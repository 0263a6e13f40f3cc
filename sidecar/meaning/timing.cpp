#include "meaning/timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/text.h"
#include "model/matrix.h"

namespace quelmor::service {
namespace {

constexpr int kTries = 5;
constexpr double kCloseEnough = 1.1;

const std::string kQuestion =
    "Which clauses of the lease say when the tenant may end it early, what notice must be given, and "
    "whether the deposit is paid back when the landlord has not carried out the repairs that were agreed?";

double median_ms(const Embedder& embedder) {
  const std::vector<std::string> question{kQuestion};
  std::vector<double> times;
  embedder.embed(question, Embedder::Use::Query);  // the first reads the weights into the caches
  for (int i = 0; i < kTries; ++i) {
    const auto start = std::chrono::steady_clock::now();
    embedder.embed(question, Embedder::Use::Query);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

void use(model::WorkQueue& queue, int threads) {
  queue.run({[threads] { model::use_threads(threads); }});
}

}

std::string Timed::runner() const {
  return text::concat("processor, ", threads, threads == 1 ? " thread, " : " threads, ",
                      static_cast<long>(std::lround(question_ms)), " ms a question");
}

Timed time_questions(const Embedder& embedder, model::WorkQueue& queue, int most) {
  std::vector<Timed> timed;
  for (int threads = 1; threads <= std::max(most, 1); ++threads) {
    use(queue, threads);
    timed.push_back({threads, median_ms(embedder)});
  }
  const double fastest = std::ranges::min(timed, {}, &Timed::question_ms).question_ms;
  const Timed chosen =
      *std::ranges::find_if(timed, [&](const Timed& t) { return t.question_ms <= fastest * kCloseEnough; });
  use(queue, chosen.threads);
  return chosen;
}

}
