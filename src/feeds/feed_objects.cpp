// The feed subsystem's program-wide objects, in one translation unit so that
// their order is fixed: AtExit is built first and destroyed last, after
// check_mail_thread has stopped, so no downloader writes a result file after
// the clean-up.
#include "common/program_state.h"
#include "feeds/poller.h"
#include "feeds/process.h"
#include "feeds/result_files.h"

// Holds nothing: its destruction is the exit's clean-up.
AtExitCleanup AtExit;
WC_REGISTER_STATE_RESET(at_exit, nullptr, "AtExit")

// A reset stops the polling thread, as the end of the process does.
static void Renew(Process& thread, Process&&) { thread.Stop(); }

#define WC_POLLING_THREAD_STATE(X) X(Process, check_mail_thread, check_mail_routine)
WC_POLLING_THREAD_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(polling_thread, WC_POLLING_THREAD_STATE)
