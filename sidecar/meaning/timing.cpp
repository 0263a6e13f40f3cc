/*
 * Measures how long the embedder takes with each number of threads, and settles the queue on the
 * one chosen. Questions and passages are both timed, but only the passage time decides; the
 * question time is kept for the runner's description.
 */
#include "meaning/timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/text.h"
#include "model/matrix.h"

namespace quelmor::sidecar {
namespace {

constexpr int kTries = 5;
constexpr int kBatchTries = 3;
constexpr size_t kBatch = 4;
constexpr double kCloseEnough = 1.1;

const std::string kQuestion =
    "Which clauses of the lease say when the tenant may end it early, what notice must be given, and "
    "whether the deposit is paid back when the landlord has not carried out the repairs that were agreed?";

std::string passage() {
  std::string text = "The tenant shall keep the premises in good repair and condition throughout the term.";
  for (int i = 0; i < 6; ++i) {
    text +=
        " Any notice under this lease is given in writing to the address of the other party last known, and "
        "takes effect two working days after it is sent.";
  }
  return text;
}

// Of a call, after one that reads the weights into the caches.
double median_ms(int tries, auto&& call) {
  call();
  std::vector<double> times;
  for (int i = 0; i < tries; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  // The middle one of an odd number of tries, so a single slow call does not shift the result.
  return times[times.size() / 2];
}

// The number is set from within a step of the queue, where the embedder's products are run too.
void use(model::WorkQueue& queue, int threads) {
  queue.run({[threads] { model::use_threads(threads); }});
}

}

std::string Timed::runner() const {
  return text::concat("processor, ", threads, threads == 1 ? " thread, " : " threads, ",
                      static_cast<long>(std::lround(question_ms)), " ms a question, ",
                      static_cast<long>(std::lround(passage_ms)), " ms a passage");
}

Timed time_encoder(const Embedder& embedder, model::WorkQueue& queue, int most) {
  const std::vector<std::string> question{kQuestion};
  const std::vector<std::string> passages(kBatch, passage());
  std::vector<Timed> timed;
  // At least one thread is timed, even if most is 0 or less, so the list searched below is never
  // empty.
  for (int threads = 1; threads <= std::max(most, 1); ++threads) {
    use(queue, threads);
    Timed t{.threads = threads};
    t.question_ms = median_ms(kTries, [&] { embedder.embed(question, Embedder::Use::Query); });
    t.passage_ms = median_ms(kBatchTries, [&] { embedder.embed(passages, Embedder::Use::Passage); }) / kBatch;
    timed.push_back(t);
  }
  const double fastest = std::ranges::min(timed, {}, &Timed::passage_ms).passage_ms;
  // The list runs from one thread upwards, so the first match has the fewest. With 100, 62 and 60
  // ms a passage the limit is 66 ms, and two threads are chosen.
  const Timed chosen =
      *std::ranges::find_if(timed, [&](const Timed& t) { return t.passage_ms <= fastest * kCloseEnough; });
  // The loop left the queue on the last number tried.
  use(queue, chosen.threads);
  return chosen;
}

}
