// The stub service as a program, which `bundle_with_stub_service` puts in the real one's place.
#include "base/json.h"
#include "support/stub_service.h"
#include "support/temp_folder.h"

int main() {
  using namespace quelmor;
  test::StubScript script;
  const auto terms = json::read<std::map<std::string, EntityType>>(test::read_file("sidecar/terms.json"));
  for (const auto& [term, type] : terms) script.knows(term, type);

  httplib::Server server;
  script.add_routes(server, files::environment("TW_TOKEN").value());
  server.set_tcp_nodelay(true);
  return server.listen("127.0.0.1", std::stoi(files::environment("TW_PORT").value())) ? 0 : 1;
}
