#include "monitor/cashbox/GeneralDate.h"

#include <gtest/gtest.h>

#include "tests/monitor/foundation/TestLocale.h"

// One format writes a list's dates, keeping the day it last wrote: each comes out as a format
// that wrote nothing before writes it, whatever day came before.
TEST(GeneralDateTest, EachDateIsWrittenAsAFreshFormatWritesItWhateverCameBefore) {
  // Each after one of another day, month or year only, or of the same day.
  const monitor::DateTime dates[] = {{2025, 1, 31, 10, 0, 0}, {2025, 1, 31, 21, 5, 9},  {2025, 2, 1, 0, 0, 0},
                                     {2025, 2, 1, 9, 59, 59}, {2024, 2, 1, 9, 59, 59},  {2024, 12, 1, 12, 0, 0},
                                     {2024, 12, 1, 0, 0, 0},  {2025, 1, 31, 10, 0, 0}};
  for (const char* locale : {"es_ES.UTF-8", "en_US.UTF-8"}) {
    const TestLocale user(locale);
    const monitor::GeneralDateFormat format;
    for (const monitor::DateTime& date : dates) {
      EXPECT_EQ(format(date), monitor::GeneralDateFormat()(date)) << locale << " " << monitor::formatStoredDate(date);
    }
  }
  const TestLocale spanish("es_ES.UTF-8");
  EXPECT_EQ(monitor::GeneralDateFormat()(monitor::DateTime{2025, 2, 1, 9, 5, 7}), "01/02/25 09:05:07");
  EXPECT_EQ(monitor::GeneralDateFormat()(monitor::DateTime{2025, 2, 1, 0, 0, 0}), "01/02/25") << "midnight";
}
