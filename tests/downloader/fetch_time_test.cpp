// The time each side gives a fetch.
#include "downloader/fetch_time.h"

#include <gtest/gtest.h>

// The downloader gives up by itself before the program would end it: the
// program waits 9 s for the mail feed (fetched with credentials) and 19 s for
// the portal's (fetched without).
TEST(FetchBudgetTest, EndsBeforeTheProgramsWait) {
  EXPECT_LT(FetchBudgetMs(true), 9000);
  EXPECT_LT(FetchBudgetMs(false), 19000);
  EXPECT_GT(FetchBudgetMs(false), FetchBudgetMs(true));
}
