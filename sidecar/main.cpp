// The detection service: finds names in text, reads the text of files and computes the meaning vectors of
// texts, for the application that started it. It listens on 127.0.0.1:TW_PORT for the bearer of TW_TOKEN,
// and prints nothing but the sentence that says why a model present was refused.
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "extract/warm_reader.h"
#include "extract/worker.h"
#include "meaning/model_embedder.h"
#include "meaning/timing.h"
#include "model/matrix.h"
#include "model/threads.h"
#include "names/joined_finder.h"
#include "names/model_choice.h"
#include "names/rule_finder.h"
#include "server/routes.h"
#include "values/value_finder.h"

namespace quelmor::sidecar {
namespace {

// An orphan gets a new parent. The application also has the kernel kill its children, but whatever else
// starts the service may not.
void end_with_parent() {
  std::thread([parent = getppid()] {
    while (getppid() == parent) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    _exit(EXIT_SUCCESS);
  }).detach();
}

// A core dump would put documents on the disk, and another process of the user could read them from its
// memory.
void forbid_core_dumps() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0);
}

// Left to itself, the allocator raises this threshold after a large file and then keeps that much memory.
void return_large_blocks() {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

// The application takes this file to mean that the computer has been checked. What was measured is kept in
// it, so that the next start runs as fast at once, with the embedding model that was timed, so that another
// model is timed again and the check never shows one model's figures for another's.
void write_runner_file(const fs::path& path, std::string_view runner, std::optional<int> threads,
                       std::string_view embedder) try {
  json::Object record{{"runner", runner}, {"version", files::environment("TW_APP_VERSION").value_or("")}};
  if (threads) record.emplace_back("threads", *threads);
  if (!embedder.empty()) record.emplace_back("embedder", embedder);
  files::make_private_folders(path.parent_path());
  files::replace(path, fs::path(path).concat(".new"), bytes_of(json::dump(record)));
} catch (const AppError&) {
  // Without the file, the check is only shown again at the next start.
}

struct Measured {
  std::string runner;
  int threads = 0;
  std::string embedder;  // the model that was timed
};

// What an earlier start measured; nothing when it measured nothing, or the file is not its own.
std::optional<Measured> measured_before(const fs::path& path) {
  std::optional<Measured> measured;
  best_effort([&] {
    const json::Value record = json::parse(chars_of(files::read(path, 4096)));
    const auto threads = json::decode<int>(record["threads"]);
    const auto embedder = json::decode<std::optional<std::string>>(record["embedder"]);
    if (threads > 0)
      measured = Measured{std::string(record["runner"].text()), threads, embedder.value_or("")};
  });
  return measured;
}

// The model where one is present and can be read; otherwise none, and the rules work alone. A model that is
// refused is named on standard error, which the application shares.
std::unique_ptr<ModelFinder> load_name_model(model::WorkQueue& queue) {
  const auto folder = name_model_folder();
  if (!folder) return nullptr;
  try {
    return std::make_unique<ModelFinder>(*folder, queue, name_model_precision(folder->filename().string()));
  } catch (const AppError& refusal) {
    std::fprintf(stderr, "%s Names are found by the rules alone.\n", refusal.message.c_str());
    return nullptr;
  }
}

// The embedding model where one is present and can be read; otherwise none, and documents are searched by
// their words alone.
std::unique_ptr<ModelEmbedder> load_embed_model(model::WorkQueue& queue) {
  const auto found = embed_model_folder();
  if (!found) return nullptr;
  try {
    return std::make_unique<ModelEmbedder>(found->folder, found->model, queue);
  } catch (const AppError& refusal) {
    std::fprintf(stderr, "%s Documents are searched by their words alone.\n", refusal.message.c_str());
    return nullptr;
  }
}

int serve() {
  forbid_core_dumps();
  return_large_blocks();
  // While there is one thread, and before the token is read.
  start_warm_reader();
  const auto port = text::to_number<uint16_t>(files::environment("TW_PORT").value_or(""));
  const std::string token = files::environment("TW_TOKEN").value_or("");
  if (!port || token.empty()) return EXIT_FAILURE;
  unsetenv("TW_TOKEN");  // the parsers have no use for it
  end_with_parent();

  httplib::Server server;
  server.set_tcp_nodelay(true);
  // The library's default would let another program listen on the same port.
  server.set_socket_options([](socket_t) {});
  if (!server.bind_to_port("127.0.0.1", *port)) return EXIT_FAILURE;

  std::optional<fs::path> runner_file;
  if (const auto path = files::environment("TW_RUNNER_FILE")) runner_file = *path;
  auto before = runner_file ? measured_before(*runner_file) : std::nullopt;
  const RuleFinder rules;
  const ValueRuleFinder values(rules.lexicon());
  model::WorkQueue queue(before ? before->threads : model::model_threads());
  const std::unique_ptr<ModelFinder> model = load_name_model(queue);
  const std::unique_ptr<JoinedFinder> joined =
      model ? std::make_unique<JoinedFinder>(rules, *model) : nullptr;
  const NameFinder& finder = joined ? static_cast<const NameFinder&>(*joined) : rules;
  const std::unique_ptr<ModelEmbedder> embedder = load_embed_model(queue);
  const std::string embedder_name = embedder ? embedder->model().name : "";
  // What was measured of another model, or of none, says nothing of this one.
  if (before && before->embedder != embedder_name) before.reset();
  // Without a model to time, the processor runs the rules as fast as it can anyway.
  const bool to_measure = runner_file && !before && embedder;
  Machine machine(before ? before->runner : std::string(kRunner), to_measure);
  if (runner_file && !before && !embedder) write_runner_file(*runner_file, kRunner, std::nullopt, "");
  const std::jthread timing([&] {
    if (!to_measure) return;
    std::optional<Timed> timed;
    best_effort([&] { timed = time_encoder(*embedder, queue, model::model_threads()); });
    // A model that fails here fails its requests too, and says why there; the next start times it again.
    const std::string runner = timed ? timed->runner() : std::string(kRunner);
    write_runner_file(*runner_file, runner, timed ? std::optional(timed->threads) : std::nullopt,
                      embedder_name);
    machine.measured(runner);
  });
  AnswerCache answers;
  add_routes(server,
             {.token = token,
              .finder = finder,
              .extract = extract_in_worker,
              .embedder = embedder.get(),
              .values = &values,
              .answers = &answers,
              .machine = &machine,
              .names_model = model ? std::optional(name_model_folder()->filename().string()) : std::nullopt});
  return server.listen_after_bind() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}
}

int main(int argc, char** argv) {
  using namespace quelmor::sidecar;
  // A worker does not wait for the parsers' libraries to tidy up.
  if (argc >= 2 && argv[1] == kWorkerFlag) _exit(worker_main(std::span(argv + 2, argv + argc)));
  quelmor::model::wait_passively(argv);
  return serve();
}
