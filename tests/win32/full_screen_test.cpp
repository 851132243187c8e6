// Full-screen work as the system tells it: its answer (which Wine always
// gives as "accepts notifications") counts when it says busy, presenting or
// full-screen Direct3D, through a stand-in. The window rule is the
// contract's (tests/platform/full_screen_test.cpp, on Wine's desktop).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

QUERY_USER_NOTIFICATION_STATE stand_in_state = QUNS_ACCEPTS_NOTIFICATIONS;

HRESULT STDAPICALLTYPE StandIn(QUERY_USER_NOTIFICATION_STATE* state) {
  *state = stand_in_state;
  return S_OK;
}

HRESULT STDAPICALLTYPE FailingStandIn(QUERY_USER_NOTIFICATION_STATE*) { return E_FAIL; }

class FullScreenStateTest : public ::testing::Test {
 protected:
  void TearDown() override { win32::SetNotificationStateSource(::SHQueryUserNotificationState); }
};

TEST_F(FullScreenStateTest, TheSystemsBusyAnswersCountAndTheOthersDoNot) {
  const struct {
    QUERY_USER_NOTIFICATION_STATE state;
    bool full_screen;
  } cases[] = {
      {QUNS_NOT_PRESENT, false},        {QUNS_BUSY, true},
      {QUNS_RUNNING_D3D_FULL_SCREEN, true}, {QUNS_PRESENTATION_MODE, true},
      {QUNS_ACCEPTS_NOTIFICATIONS, false},  {QUNS_QUIET_TIME, false},
      {QUNS_APP, false},
  };
  win32::SetNotificationStateSource(StandIn);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    stand_in_state = c.state;
    platform::Rect covered{};
    ASSERT_EQ(platform::FullScreenForeground(&covered), c.full_screen);
    if (c.full_screen) {
      int width = 0, height = 0;
      platform::PrimaryScreenSize(&width, &height);
      EXPECT_EQ(covered.right - covered.left, width) << "the monitor's rectangle";
      EXPECT_EQ(covered.bottom - covered.top, height);
    }
  }
  win32::SetNotificationStateSource(FailingStandIn);
  platform::Rect covered{};
  EXPECT_FALSE(platform::FullScreenForeground(&covered)) << "no answer counts as none";
}

}  // namespace
