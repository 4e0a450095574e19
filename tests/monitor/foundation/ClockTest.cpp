/*
 * Tests the date helpers. parseStoredDate must accept "YYYY-MM-DD hh:mm:ss" and the older
 * "dd/mm/yy" form with an optional time, and reject any other shape or any day the calendar lacks.
 * formatStoredDate must round-trip through it, and formatListDate must write dates day first.
 * addDays must cross month and year ends, and setClock must replace now until it is given an empty
 * function.
 */
#include "monitor/foundation/Clock.h"

#include <gtest/gtest.h>

using monitor::DateTime;

TEST(ClockTest, StoredDatesReadBackAndTheOlderFormIsAccepted) {
  struct Case {
    const char* text;
    std::optional<DateTime> date;
  };
  // Two-digit years read as 20yy, so "31/01/25" is 2025. The older form needs two digits for each
  // part, and a date alone reads as midnight.
  const Case cases[] = {
      {"2025-01-31 14:05:09", DateTime{2025, 1, 31, 14, 5, 9}},
      {"2024-02-29 00:00:00", DateTime{2024, 2, 29, 0, 0, 0}},
      {"31/01/25", DateTime{2025, 1, 31, 0, 0, 0}},
      {"05/03/24 23:59:58", DateTime{2024, 3, 5, 23, 59, 58}},
      {"2023-02-29 00:00:00", std::nullopt},  // no such day
      {"2025-13-01 00:00:00", std::nullopt},
      {"2025-01-31 24:00:00", std::nullopt},
      {"2025-01-31", std::nullopt},
      {"31/1/25", std::nullopt},
      {"31/01/2025", std::nullopt},
      {"2025-01-31T14:05:09", std::nullopt},
      {"2025-01-31 14:05:0x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& row : cases) EXPECT_EQ(monitor::parseStoredDate(row.text), row.date) << row.text;
  const DateTime moment{2025, 1, 31, 14, 5, 9};
  EXPECT_EQ(monitor::formatStoredDate(moment), "2025-01-31 14:05:09");
  EXPECT_EQ(monitor::parseStoredDate(monitor::formatStoredDate(moment)), moment);
}

TEST(ClockTest, ListsShowDatesDayFirst) {
  EXPECT_EQ(monitor::formatListDate(DateTime{2025, 1, 31, 14, 5, 9}), "31/01/25 14:05:09");
  // The true argument asks for the four-digit year.
  EXPECT_EQ(monitor::formatListDate(DateTime{2025, 1, 31, 14, 5, 9}, true), "31/01/2025 14:05:09");
  EXPECT_EQ(monitor::formatListDate("2024-03-05 23:59:58"), "05/03/24 23:59:58");
  EXPECT_EQ(monitor::formatListDate("05/03/24"), "05/03/24 00:00:00");  // a date alone is midnight
  // Text that does not parse is returned unchanged.
  EXPECT_EQ(monitor::formatListDate("yesterday"), "yesterday");
}

TEST(ClockTest, DaysAreAddedOnTheCalendar) {
  EXPECT_EQ(monitor::addDays({2024, 3, 15, 10, 0, 0}, -7), (DateTime{2024, 3, 8, 10, 0, 0}));
  // From 5 March 2024, seven days back crosses the 29 days of a leap February and gives 27
  // February.
  EXPECT_EQ(monitor::addDays({2024, 3, 5, 0, 0, 0}, -7), (DateTime{2024, 2, 27, 0, 0, 0}));
  EXPECT_EQ(monitor::addDays({2025, 1, 3, 0, 0, 0}, -7), (DateTime{2024, 12, 27, 0, 0, 0}));
  EXPECT_EQ(monitor::addDays({2024, 12, 31, 23, 59, 59}, 1), (DateTime{2025, 1, 1, 23, 59, 59}));
}

TEST(ClockTest, TheReplacedClockGivesEveryNow) {
  monitor::setClock([] { return DateTime{2030, 6, 1, 8, 30, 0}; });
  EXPECT_EQ(monitor::now(), (DateTime{2030, 6, 1, 8, 30, 0}));
  // An empty function puts back the real clock, which is checked only loosely through its year.
  monitor::setClock({});
  EXPECT_GE(monitor::now().year, 2024);
}
