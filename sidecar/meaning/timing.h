// The timing of this computer: how fast the embedding model reads a question with each number of threads.
#pragma once

#include <string>

#include "model/work_queue.h"
#include "server/engines.h"

namespace quelmor::service {

struct Timed {
  int threads = 1;
  double question_ms = 0;  // the median time to embed a question of about forty words

  // As the service names its runner: "processor, 2 threads, 14 ms a question".
  std::string runner() const;
};

// Times the embedder with 1 to `most` threads, a few questions each, and leaves the queue's products on the
// fewest threads that come within a tenth of the fastest: more would take the processor from everything
// else for little. The queue must be the embedder's.
Timed time_questions(const Embedder& embedder, model::WorkQueue& queue, int most);

}
