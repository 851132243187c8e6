// The feed subsystem's program-wide objects, in one translation unit so that
// their order is fixed: AtExit is built first and destroyed last, after
// check_mail_thread has stopped, so no downloader writes a result file after
// the clean-up.
#include "feeds/poller.h"
#include "feeds/process.h"
#include "feeds/result_files.h"

AtExitCleanup AtExit;
Process check_mail_thread(check_mail_routine);
