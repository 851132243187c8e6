// The one pending account notice, under a lock: the polling thread posts,
// the main thread takes. The frame loop asks every pass, so a flag says
// whether there is anything to take before the lock is.
#include "feeds/account_notice.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "common/program_state.h"

namespace {

std::mutex notice_mutex;

#define WC_ACCOUNT_NOTICE_STATE(X)      \
  X(AccountNotice, pending_notice, ) \
  X(std::atomic<bool>, notice_posted, false)
WC_ACCOUNT_NOTICE_STATE(WC_DEFINE_STATE)

}  // namespace

WC_REGISTER_STATE(account_notice, WC_ACCOUNT_NOTICE_STATE)
WC_REGISTER_STATE_RESET(account_notice_lock, nullptr, "notice_mutex")

void PostAccountNotice(const AccountNotice& notice) {
  std::lock_guard<std::mutex> lock(notice_mutex);
  pending_notice = notice;
  notice_posted.store(true, std::memory_order_release);
}

AccountNotice TakeAccountNotice() {
  if (!notice_posted.load(std::memory_order_acquire)) return AccountNotice();
  std::lock_guard<std::mutex> lock(notice_mutex);
  notice_posted.store(false, std::memory_order_relaxed);
  return std::exchange(pending_notice, AccountNotice());
}
