/*
 * Recognises pictures by running one Tesseract process for each, from a small pool of threads. The
 * threads take page numbers from a shared counter and draw under one lock, then run Tesseract
 * without it. Each result goes into the slot of its page, so the order of the pages holds
 * whichever finishes first, and a failed page leaves its slot empty.
 */
#include "extract/ocr.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "base/regex.h"
#include "base/text.h"
#include "platform/process.h"

namespace quelmor::sidecar {
namespace {

constexpr size_t kMaxPagesAtOnce = 8;

std::optional<fs::path> existing_path(const char* variable) {
  const auto path = files::environment(variable);
  // The error code keeps exists from throwing; a path that can't be checked counts as absent.
  std::error_code error;
  if (!path || !fs::exists(*path, error)) return std::nullopt;
  return *path;
}

// Tesseract often sees a new paragraph in the middle of a sentence.
std::string tidied(std::string_view recognised) {
  // Joins only after a letter, comma or hyphen and before a small letter: the break in
  // "the\n\nhouse" shrinks to one newline, while "end.\n\nThe" keeps its own.
  static const Regex kFalseBreak(R"((?<=[\p{L},-])\n\n(?=\p{Ll}))");
  return kFalseBreak.replace_all(text::trim(recognised), "\n");
}

process::Command tesseract() {
  // Page mode 1 also turns a page that was scanned sideways. Tesseract's own threads cost more
  // than they gain, so pages run side by side instead.
  process::Command command{.program = existing_path("TW_TESSERACT").value_or("tesseract"),
                           .args = {"stdin", "stdout", "-l", "eng", "--psm", "1"},
                           .env = {{"OMP_THREAD_LIMIT", "1"}}};
  if (!existing_path("TESSDATA_PREFIX")) command.env["TESSDATA_PREFIX"] = std::nullopt;
  return command;
}

}

std::vector<std::optional<std::string>> recognise(size_t count,
                                                  const std::function<std::string(size_t)>& draw) {
  const process::Command command = tesseract();
  std::vector<std::optional<std::string>> texts(count);
  std::mutex drawing;
  size_t next = 0;

  const auto work = [&] {
    for (;;) {
      std::unique_lock lock(drawing);
      if (next == count) return;
      const size_t index = next++;
      const std::string picture = draw(index);
      // Released before the slow part, so that another thread can draw meanwhile. If draw throws,
      // the lock goes with the scope and the exception waits in the future.
      lock.unlock();
      const auto outcome = process::run(command, picture);
      if (outcome && outcome->exit_code == 0 && text::is_utf8(outcome->output)) {
        // Needs no lock: each index is handed out once and the vector is never resized.
        texts[index] = tidied(outcome->output);
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown. A count of 0 starts no workers
  // and returns an empty list.
  const size_t cores = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::future<void>> workers(std::min({count, cores, kMaxPagesAtOnce}));
  for (auto& worker : workers) worker = std::async(std::launch::async, work);
  // Rethrows what a worker threw. The remaining futures then wait for their threads as they are
  // destroyed, before the locals that those threads use.
  for (auto& worker : workers) worker.get();
  return texts;
}

}
