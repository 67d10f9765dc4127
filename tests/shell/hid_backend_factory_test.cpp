// The choice of HID back end the program makes at start.
#include "shell/hid_backend_factory.h"

#include <gtest/gtest.h>

namespace {

TEST(HidBackendChoice, SimulatorOnRequestHidapiOtherwise) {
  const HidBackendChoice simulated = CreateHidBackend(true);
  ASSERT_NE(simulated.simulator, nullptr);
  EXPECT_EQ(simulated.backend.get(), simulated.simulator);

  // The real back end loads here too; this machine has no hidraw nodes to list.
  const HidBackendChoice real = CreateHidBackend(false);
  EXPECT_EQ(real.simulator, nullptr);
  ASSERT_TRUE(real.backend);
  EXPECT_TRUE(real.backend->Available());
  EXPECT_EQ(real.backend->Open("/nonexistent/hidraw"), nullptr);
}

}  // namespace
