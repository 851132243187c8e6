#include "shell/tray_notice.h"

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "platform/platform.h"

namespace {

// Whether the question is settled (a tray host seen, or the user told), when
// the grace period ends and when the next look is due (TickCount).
#define WC_TRAY_NOTICE_STATE(X)      \
  X(bool, tray_question_settled, true) \
  X(uint32_t, tray_grace_ends, 0)      \
  X(uint32_t, tray_next_look, 0)
WC_TRAY_NOTICE_STATE(WC_DEFINE_STATE)

bool Reached(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) >= 0; }

}  // namespace

WC_REGISTER_STATE(tray_notice, WC_TRAY_NOTICE_STATE)

void StartLookingForTrayHost() {
  const uint32_t now = platform::TickCount();
  tray_question_settled = false;
  tray_grace_ends = now + kTrayHostGraceMs;
  tray_next_look = now;
}

void TellWhenNoTrayHost() {
  if (tray_question_settled) return;
  const uint32_t now = platform::TickCount();
  if (!Reached(now, tray_next_look)) return;
  tray_next_look = now + kTrayHostLookMs;
  if (platform::TrayHostPresent()) {
    tray_question_settled = true;
    return;
  }
  if (!Reached(now, tray_grace_ends)) return;
  tray_question_settled = true;
  Diagnose("[tray] no notification area on this desktop: the menu opens from the bird");
  platform::ShowMessageBox(nullptr, kNoTrayText, kNoTrayTitle, platform::MessageIcon::kInformation);
}
