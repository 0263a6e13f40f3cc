// The shipped service, started and questioned as the application does it.
#pragma once

#include "sidecar/process.h"
#include "support/expect.h"

namespace quelmor::sidecar {

inline SidecarProcess start_service() {
  return SidecarProcess::spawn_bundled(sidecar::bundled().value(), std::nullopt);
}

class ServiceTest : public testing::Test {
 protected:
  sidecar::ExtractResponse extract(std::string_view name, std::string_view content) {
    return client.extract(name, bytes_of(content));
  }

  // Of a file that has one page.
  std::string text_of(std::string_view name, std::string_view content) {
    const auto pages = extract(name, content).pages;
    EXPECT_THAT(pages, SizeIs(1));
    return pages.at(0);
  }

  SidecarProcess service = start_service();
  sidecar::SidecarClient client = service.client();
};

}
