#include "support/driver.h"
#include "support/expect.h"
#include "support/stub_service.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

using namespace std::chrono_literals;
using MachineTest = test::CoreTest;

TEST_F(MachineTest, IsCheckedOnceTheServiceHasStarted) {
  EXPECT_EQ(call("machine_status")["checked"], false);
  EXPECT_TRUE(call("machine_start").is_null());
  EXPECT_EQ(call("machine_status")["checked"], true);
  EXPECT_EQ(call("machine_timed")["runner"], "processor");

  state.set_runner_file(folder.path());
  EXPECT_EQ(call("machine_status")["checked"], false) << "a folder is no runner file";
}

TEST_F(MachineTest, WaitsWhileTheServiceMeasuresButNotForEver) {
  test::StubService service;
  state.use_detector(service.client());
  service.reports({.ok = true, .measuring = true});
  service.before("/health", [&] { clock.pass(90s); });
  EXPECT_EQ(json::dump(call("machine_timed")), "{}");
  EXPECT_THAT(service.requests("/health"), SizeIs(2));

  service.fails("/health", 500);
  EXPECT_EQ(ERROR_OF(call("machine_timed")).code, "sidecar.unavailable");
}

TEST(Machine, FindsAServiceThatWasInstalledAfterAFailedStart) {
  const test::TempFolder bundle;
  const test::ScopedVariable no_python("TW_SIDECAR_PYTHON", std::nullopt);
  test::Driver driver(test::bundle_with_stub_service(bundle.path()));
  fs::rename(bundle / "Resources", bundle / "elsewhere");
  EXPECT_EQ(ERROR_OF(driver.call("machine_start")).code, "sidecar.missing");
  fs::rename(bundle / "elsewhere", bundle / "Resources");
  EXPECT_EQ(driver.call("machine_timed")["runner"], "processor");
}

}
}
