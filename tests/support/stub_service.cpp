/*
 * Stands in for the detection service with answers that a test sets beforehand. Requests with the
 * right token are recorded under their path, may run an action of the test, and are then failed or
 * answered from the terms, files, meanings and health held here. A mutex guards this state, as the
 * test changes it while server threads read it. The last function lays out a folder in which the
 * driver program finds a stub service in place of the real one.
 */
#include "support/stub_service.h"

#include <cmath>
#include <numeric>

#include "base/json.h"
#include "base/lists.h"
#include "base/text.h"
#include "support/temp_folder.h"

namespace quelmor::test {

using namespace sidecar;

void StubScript::knows(std::string term, EntityType type, float score) {
  const std::scoped_lock lock(mutex_);
  // Terms add up: one given twice yields two spans at each place where it stands.
  terms_.push_back({std::move(term), type, score});
}

void StubScript::extracts(const std::string& filename, ExtractResponse response) {
  const std::scoped_lock lock(mutex_);
  files_[filename] = std::move(response);
  // The later call wins. A refusal is looked up before a file, so an old one would hide this
  // response.
  refusals_.erase(filename);
}

void StubScript::refuses(const std::string& filename, ErrorBody refusal) {
  const std::scoped_lock lock(mutex_);
  refusals_[filename] = std::move(refusal);
}

void StubScript::means(const std::string& word, std::string other) {
  const std::scoped_lock lock(mutex_);
  // Looked up by the word in lower case, so the key must be in lower case. The other word is used
  // as it stands, and needs lower case too if it is to match that word in a passage.
  meanings_[word] = std::move(other);
}

void StubScript::reports(Health health) {
  const std::scoped_lock lock(mutex_);
  health_ = std::move(health);
}

void StubScript::has_no_embedder() {
  const std::scoped_lock lock(mutex_);
  // From here on embed() refuses with "no_model", which reaches the client as a 400.
  health_.embedder.reset();
  health_.dim.reset();
}

void StubScript::fails(const std::string& path, int status) {
  const std::scoped_lock lock(mutex_);
  // A status of 0 lifts the failure again.
  paths_[path].failure = status;
}

void StubScript::before(const std::string& path, std::function<void()> action) {
  const std::scoped_lock lock(mutex_);
  paths_[path].before = std::move(action);
}

std::vector<std::string> StubScript::requests(const std::string& path) const {
  const std::scoped_lock lock(mutex_);
  // Asking for a path that has had no request gives an empty list and adds no entry.
  return paths_.contains(path) ? paths_.at(path).bodies : std::vector<std::string>();
}

void StubScript::add_routes(httplib::Server& server, const std::string& token) {
  const auto handler = [this, token](const httplib::Request& request, httplib::Response& response) {
    // Stays the answer unless the token matches; requests turned away here are not recorded.
    response.status = 401;
    if (request.get_header_value("Authorization") == "Bearer " + token) serve(request, response);
  };
  server.Get("/health", handler).Post("/(detect|extract|embed)", handler);
}

void StubScript::serve(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  Path& path = paths_[request.path];
  // Recorded before the action and the failure check, so requests() also counts those that fail.
  path.bodies.push_back(request.body);
  if (const auto action = path.before) {
    // The action runs unlocked, so it may call the script's own methods or block without holding
    // up other requests. It is a copy, which a later before() does not disturb.
    lock.unlock();
    action();
    lock.lock();
  }

  const auto answer = [&](int status, const auto& record) {
    response.status = status;
    response.set_content(json::write(record), "application/json");
  };
  // Read after the action, so an action that calls fails() already affects this request.
  response.status = path.failure;
  if (path.failure != 0) return;
  try {
    if (request.path == "/health") answer(200, health_);
    if (request.path == "/detect") answer(200, detect(json::read<DetectRequest>(request.body)));
    if (request.path == "/extract") answer(200, extract(json::read<ExtractRequest>(request.body)));
    if (request.path == "/embed") answer(200, embed(json::read<EmbedRequest>(request.body)));
  } catch (const AppError& refusal) {
    // A refusal thrown by the functions below becomes a 400 with its code and message.
    answer(400, ErrorBody{refusal.code, refusal.message});
  }
}

DetectResponse StubScript::detect(const DetectRequest& request) const {
  DetectResponse response;
  for (const auto& [term, type, score] : terms_) {
    if (!lists::contains(request.categories, type)) continue;
    // Gives byte offsets: "Ann" in "Ann and Ann" yields 0 to 3 and 8 to 11. Spans come in the
    // order of the terms, not of the text, and different terms may overlap. A term needs at least
    // one byte for the search to move on.
    for (size_t at = 0; (at = request.text.find(term, at)) != std::string::npos; at += term.size()) {
      response.spans.push_back({at, at + term.size(), std::string(to_word(type)), term, score});
    }
  }
  return response;
}

ExtractResponse StubScript::extract(const ExtractRequest& request) const {
  if (const auto found = refusals_.find(request.filename); found != refusals_.end()) {
    throw AppError(found->second.error, found->second.message);
  }
  if (files_.contains(request.filename)) return files_.at(request.filename);

  const Bytes content = from_base64(request.content_base64).value();
  // A form feed separates pages, so plain text can stand for a document of several pages.
  const auto pages = text::split(chars_of(content), "\f");
  // "Notes.TXT" gives "txt". Without a dot, rfind returns npos, adding 1 wraps to 0, and the whole
  // name is used.
  return {text::ascii_lower(request.filename.substr(request.filename.rfind('.') + 1)),
          {pages.begin(), pages.end()}};
}

EmbedResponse StubScript::embed(const EmbedRequest& request) const {
  if (!health_.embedder) throw AppError("no_model", "No embedding model is installed.");
  EmbedResponse response{*health_.embedder, kDim, {}, 0.3F};
  for (const std::string& passage : request.texts) {
    std::vector<float>& vector = response.vectors.emplace_back(kDim);
    for (const std::string_view written :
         text::words(passage, [](char32_t c) { return !text::is_alnum(c); })) {
      const std::string word = text::lower(written);
      // Each word adds 1 to the slot its hash picks. After means("car", "auto"), both words fall
      // in one slot, so passages that differ only in them get equal vectors.
      vector[std::hash<std::string>()(meanings_.contains(word) ? meanings_.at(word) : word) % kDim] += 1;
    }
    const float length = std::sqrt(std::inner_product(vector.begin(), vector.end(), vector.begin(), 0.0F));
    // Scales to length 1: two words in different slots become about 0.71 each. A passage without
    // words has length 0, and the lower bound of 1 keeps its vector at zero instead of dividing by
    // zero.
    for (float& part : vector) part /= std::max(length, 1.0F);
  }
  return response;
}

// Returns the path of the driver to start. The folder must not hold an earlier bundle, as making
// the links and the copy throws when their targets exist.
fs::path bundle_with_stub_service(const fs::path& folder, const std::map<std::string, EntityType>& terms) {
  const fs::path built = files::resources_folder().value().parent_path();
  write_file(folder / "Resources/sidecar/terms.json", json::write(terms));
  fs::create_symlink(built / "tests/stub-sidecar", folder / "Resources/sidecar/tw-sidecar");
  fs::create_symlink(built / "Resources/pdfium", folder / "Resources/pdfium");
  // A copy, because a program looks for its resources beside its own file and not beside a link to it.
  fs::create_directory(folder / "bin");
  fs::copy_file(built / "bin/quelmor-driver", folder / "bin/quelmor-driver");
  return folder / "bin/quelmor-driver";
}

}
