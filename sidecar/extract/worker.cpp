/*
 * Holds both ends of reading a file in a separate process. In the service, `extract_in_worker`
 * chooses the extension, has a worker run on the bytes and turns its outcome into text or an
 * error. In the worker, `worker_main` sets the limits, maps standard input, calls the reader and
 * writes the result as JSON. The two ends share the order of the command words and the exit codes,
 * which tell how the output is to be read.
 */
#include "extract/worker.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "extract/readers.h"
#include "extract/warm_reader.h"
#include "platform/process.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

// With `kRead` the output is an `Extracted`, with `kRefused` an `ErrorBody`; `kOverLimit` counts
// without looking at the output.
enum ExitCode { kRead = 0, kMisused = 2, kRefused = 10, kOverLimit = kWorkerOverLimit };

constexpr size_t kMaxAnswerBytes = 256 << 20;

Reader* reader_for(std::string_view extension) {
  static const std::map<std::string_view, Reader*> kReaders{
      {".pdf", read_pdf},        {".docx", read_word},    {".xlsx", read_workbook}, {".eml", read_mail},
      {".txt", read_plain_text}, {".md", read_markdown},  {".csv", read_csv},       {".png", read_picture},
      {".jpg", read_picture},    {".jpeg", read_picture}, {".tif", read_picture},   {".tiff", read_picture}};
  const auto found = kReaders.find(extension);
  if (found == kReaders.end()) throw refusal::unsupported();
  return found->second;
}

// The order must match what `worker_main` and `limits_in` expect.
std::vector<std::string> command_words(std::string_view extension, const WorkerLimits& limits) {
  return {std::string(kWorkerFlag), std::string(extension), text::concat(limits.memory_bytes),
          text::concat(limits.processor_seconds), text::concat(limits.milliseconds)};
}

std::optional<WorkerLimits> limits_in(std::span<char* const> words) {
  if (words.size() != 3) return std::nullopt;
  const auto memory = text::to_number<uint64_t>(words[0]);
  const auto processor = text::to_number<uint64_t>(words[1]);
  const auto milliseconds = text::to_number<uint64_t>(words[2]);
  // A wall time of zero is turned down because `setitimer` takes zero as switching the timer off.
  if (!memory || !processor || !milliseconds || *milliseconds == 0) return std::nullopt;
  return WorkerLimits{*memory, *processor, *milliseconds};
}

void set_limits(const WorkerLimits& limits) {
  // `_exit` may be called in a signal handler, where `exit` may not. The handlers are set before
  // the limits, as the default action would end the process without this code.
  const auto give_up = [](int) { _exit(kOverLimit); };
  signal(SIGXCPU, give_up);
  signal(SIGALRM, give_up);
  const std::chrono::milliseconds wall(limits.milliseconds);
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(wall);
  // `tv_usec` must stay below a million, so whole seconds are split off: 1500 ms becomes 1 s and
  // 500000 µs.
  const itimerval timer{
      .it_value = {.tv_sec = whole.count(), .tv_usec = std::chrono::microseconds(wall - whole).count()}};
  setitimer(ITIMER_REAL, &timer, nullptr);
  // The soft limit sends SIGXCPU; the hard one, a second later, kills the process if it is still
  // running.
  const rlimit processor{limits.processor_seconds, limits.processor_seconds + 1};
  setrlimit(RLIMIT_CPU, &processor);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer reserves terabytes
  // Beyond this, allocations fail and `new` throws `std::bad_alloc`, which `worker_main` turns
  // into `kOverLimit`.
  const rlimit memory{limits.memory_bytes, limits.memory_bytes};
  setrlimit(RLIMIT_AS, &memory);
#endif
}

// The service hands over a file in memory, which is mapped for the rest of the worker's life.
std::string_view standard_input() {
  struct stat status;
  // Mapping zero bytes is an error in `mmap`, so an empty file is answered before it.
  if (fstat(STDIN_FILENO, &status) != 0 || status.st_size == 0) return "";
  const auto size = static_cast<size_t>(status.st_size);
  const void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  return {static_cast<const char*>(bytes), size};
}

int finish(ExitCode code, const auto& record) {
  const std::string answer = json::write(record);
  // Checked before anything is written, so an answer that is too long leaves no output.
  if (answer.size() > kMaxAnswerBytes) return kOverLimit;
  fwrite(answer.data(), 1, answer.size(), stdout);
  fflush(stdout);
  return code;
}

}

Extracted extract_in_worker(std::string_view filename, std::string_view bytes) {
  const std::string extension =
      text::ascii_lower(filename.substr(std::min(filename.rfind('.'), filename.size())));
  reader_for(extension);  // refuses an unknown kind before a process is started for it
  const std::vector<std::string> words = command_words(extension, WorkerLimits());
  // The waiting process gets the words without the flag. If it gives nothing, the program itself
  // is started anew with all of them.
  auto outcome = read_in_warm_worker(std::span(words).subspan(1), bytes);
  if (!outcome) outcome = process::run({"/proc/self/exe", words}, bytes);
  if (!outcome) throw std::runtime_error("no worker could be started");

  if (outcome->exit_code == kOverLimit) throw refusal::too_large();
  if (outcome->exit_code == kRead) {
    if (auto extracted = json::try_read<Extracted>(outcome->output)) return std::move(*extracted);
  } else if (const auto refused = json::try_read<ErrorBody>(outcome->output)) {
    throw AppError(refused->error, refused->message);
  }
  // Reached when a worker crashed, was misused or left output that can't be read.
  throw refusal::damaged();
}

int worker_main(std::span<char* const> words) try {
  // The empty case is tested first, since `subspan(1)` needs at least one word.
  const auto limits = words.empty() ? std::nullopt : limits_in(words.subspan(1));
  if (!limits) return kMisused;
  set_limits(*limits);
  return finish(kRead, reader_for(words[0])(standard_input()));
} catch (const AppError& refusal) {
  return finish(kRefused, ErrorBody{refusal.code, refusal.message});
} catch (const std::bad_alloc&) {
  return kOverLimit;
}

}
