#include "extract/worker.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "extract/readers.h"
#include "platform/process.h"
#include "server/refusal.h"

namespace quelmor::service {
namespace {

using dict::sidecar::ErrorBody;

enum ExitCode { kRead = 0, kRefused = 10, kOverLimit = 11 };

constexpr rlim_t kMaxMemory = rlim_t{3} << 30;
constexpr rlim_t kMaxProcessorSeconds = 300;  // of the worker, and of each page's recognition
constexpr unsigned kMaxSeconds = 19 * 60;     // the core waits for twenty minutes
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

void set_limits() {
  const auto give_up = [](int) { _exit(kOverLimit); };
  signal(SIGXCPU, give_up);
  signal(SIGALRM, give_up);
  alarm(kMaxSeconds);
  const rlimit processor{kMaxProcessorSeconds, kMaxProcessorSeconds + 1};
  setrlimit(RLIMIT_CPU, &processor);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer reserves terabytes
  const rlimit memory{kMaxMemory, kMaxMemory};
  setrlimit(RLIMIT_AS, &memory);
#endif
}

// The service hands over a file in memory, which is mapped for the rest of the worker's life.
std::string_view standard_input() {
  struct stat status;
  if (fstat(STDIN_FILENO, &status) != 0 || status.st_size == 0) return "";
  const auto size = static_cast<size_t>(status.st_size);
  const void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
  if (bytes == MAP_FAILED) throw std::bad_alloc();
  return {static_cast<const char*>(bytes), size};
}

int finish(ExitCode code, const auto& record) {
  const std::string answer = json::write(record);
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
  const auto outcome = process::run({"/proc/self/exe", {std::string(kWorkerFlag), extension}}, bytes);
  if (!outcome) throw std::runtime_error("no worker could be started");

  if (outcome->exit_code == kOverLimit) throw refusal::too_large();
  if (outcome->exit_code == kRead) {
    if (auto extracted = json::try_read<Extracted>(outcome->output)) return std::move(*extracted);
  } else if (const auto refused = json::try_read<ErrorBody>(outcome->output)) {
    throw AppError(refused->error, refused->message);
  }
  throw refusal::damaged();
}

int worker_main(std::string_view extension) try {
  set_limits();
  return finish(kRead, reader_for(extension)(standard_input()));
} catch (const AppError& refusal) {
  return finish(kRefused, ErrorBody{refusal.code, refusal.message});
} catch (const std::bad_alloc&) {
  return kOverLimit;
}

}
