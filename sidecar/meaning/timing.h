// The timing of this computer: how fast the embedding model reads a question with each number of threads.
#pragma once

#include <string>

#include "model/work_queue.h"
#include "server/engines.h"

namespace quelmor::sidecar {

struct Timed {
  int threads = 1;
  double question_ms = 0;  // the median time to embed a question of about forty words
  double passage_ms = 0;   // and a passage of about 130 words, in a batch as indexing sends them

  // As the service names its runner: "processor, 2 threads, 14 ms a question, 60 ms a passage".
  std::string runner() const;
};

// Times the embedder with 1 to `most` threads, a few questions and batches of passages each, and leaves the
// queue's products on the fewest threads that index within a tenth of the fastest: more would take the
// processor from everything else for little. The queue must be the embedder's.
Timed time_encoder(const Embedder& embedder, model::WorkQueue& queue, int most);

}
