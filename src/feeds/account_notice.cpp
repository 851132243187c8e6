// The one pending account notice, under a lock: the polling thread posts,
// the main thread takes.
#include "feeds/account_notice.h"

#include <mutex>
#include <utility>

#include "common/program_state.h"

namespace {

std::mutex notice_mutex;

#define WC_ACCOUNT_NOTICE_STATE(X) X(AccountNotice, pending_notice, )
WC_ACCOUNT_NOTICE_STATE(WC_DEFINE_STATE)

}  // namespace

WC_REGISTER_STATE(account_notice, WC_ACCOUNT_NOTICE_STATE)
WC_REGISTER_STATE_RESET(account_notice_lock, nullptr, "notice_mutex")

void PostAccountNotice(const AccountNotice& notice) {
  std::lock_guard<std::mutex> lock(notice_mutex);
  pending_notice = notice;
}

AccountNotice TakeAccountNotice() {
  std::lock_guard<std::mutex> lock(notice_mutex);
  return std::exchange(pending_notice, AccountNotice());
}
