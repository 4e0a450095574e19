/*
 * Checks DayChoice, the seven weekday toggles of the download screen, Sunday first. A choice
 * writes its chosen flags into an array that the caller owns and passes to the constructor. Each
 * row then compares the toggles, that array and whether DESCARGAR is enabled. The controller's
 * list unlocks days named as LOGn.LOG or as a bare weekday digit. Showing the screen unlocks those
 * days and chooses every open one, and a day chosen before but no longer listed stays chosen but
 * locked.
 */
#include "suite/devlogs/DayChoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "suite/links/machine/FieldRecord.h"

namespace {

using Flags = std::array<std::uint8_t, DayChoice::kDays>;

// Splits a controller reply into its comma-separated fields, as the download screen receives it.
std::optional<FieldRecord> listed(const char* reply) { return FieldRecord::Of(reply, ','); }

// The toggles as a text, Sunday first: '-' locked, 'L' locked and chosen, 'o' open, 'x' open
// and chosen.
std::string toggles(const DayChoice& choice) {
  std::string text;
  for (int day = 0; day < DayChoice::kDays; ++day) {
    const DayChoice::Toggle& toggle = choice.toggle(day);
    text += toggle.locked ? (toggle.selected ? 'L' : '-') : (toggle.selected ? 'x' : 'o');
  }
  return text;
}

// One digit per day from the caller's array, 1 for a chosen day.
std::string flags(const Flags& flags) {
  std::string text;
  for (std::uint8_t flag : flags) text += static_cast<char>('0' + flag);
  return text;
}

// A show of the download screen after the controller answered with `list`.
void show(DayChoice& choice, const std::optional<FieldRecord>& list) {
  // SetAllDays(true) chooses open days, so it comes after the list has unlocked them.
  choice.EnableAvailableDays(list);
  choice.SetAllDays(true);
}

}  // namespace

TEST(DayChoice, TheTogglesAndDownloadFollowTheListsAndTheClicks) {
  struct Row {
    const char* what;
    std::function<void(DayChoice&)> steps;
    const char* toggles;
    const char* flags;
    bool download;
  };
  // In the digit row only 0 and 6 unlock, because 7 and 12 fall outside the week. LOG9.LOG and
  // fields too short to be names unlock nothing, and log2.log matches LOG2.LOG whatever its case.
  const Row rows[] = {
      {"built", [](DayChoice&) {}, "ooooooo", "0000000", true},
      {"LOG1.LOG,LOG3.LOG listed", [](DayChoice& c) { show(c, listed("LOG1.LOG,LOG3.LOG")); }, "-x-x---", "0101000",
       true},
      {"weekday digits listed", [](DayChoice& c) { show(c, listed("0,6,7,12")); }, "x-----x", "1000001", true},
      {"no list yet: all locked, nothing chosen, DESCARGAR still on",
       [](DayChoice& c) { show(c, std::nullopt); }, "-------", "0000000", true},
      {"an empty list", [](DayChoice& c) { show(c, listed("")); }, "-------", "0000000", true},
      {"short and odd fields unlock nothing", [](DayChoice& c) { show(c, listed("LOG,LOGX.LOG,LOG9.LOG,,3")); },
       "---x---", "0001000", true},
      {"duplicates are harmless", [](DayChoice& c) { show(c, listed("LOG2.LOG,log2.log")); }, "--x----", "0010000",
       true},
      {"a day gone on the next visit stays chosen and locked; NINGUNO leaves it",
       [](DayChoice& c) {
         show(c, listed("LOG1.LOG,LOG3.LOG"));
         show(c, listed("LOG3.LOG"));
         // NINGUNO unchooses only open days and turns DESCARGAR off, even though the locked day 1
         // keeps its flag.
         c.SetAllDays(false);
       },
       "-L-o---", "0100000", false},
      {"unchoosing the open days one by one keeps DESCARGAR while a locked day stays chosen",
       [](DayChoice& c) {
         show(c, listed("LOG1.LOG,LOG3.LOG,LOG5.LOG"));
         show(c, listed("LOG3.LOG,LOG5.LOG"));
         // Unchoosing day by day recomputes DESCARGAR from all the flags, so the chosen locked day
         // 1 keeps it on.
         c.OnDayToggle(3, false);
         c.OnDayToggle(5, false);
       },
       "-L-o-o-", "0100000", true},
      {"unchoosing the last chosen day turns DESCARGAR off",
       [](DayChoice& c) {
         show(c, listed("LOG3.LOG,LOG5.LOG"));
         c.OnDayToggle(3, false);
         c.OnDayToggle(5, false);
       },
       "---o-o-", "0000000", false},
      {"choosing one again turns it on",
       [](DayChoice& c) {
         show(c, listed("LOG3.LOG,LOG5.LOG"));
         c.SetAllDays(false);
         c.OnDayToggle(5, true);
       },
       "---o-x-", "0000010", true},
      {"TODOS with every toggle locked turns DESCARGAR on and chooses nothing",
       [](DayChoice& c) {
         show(c, listed(""));
         c.SetAllDays(false);
         c.SetAllDays(true);
       },
       "-------", "0000000", true},
  };
  for (const Row& row : rows) {
    // A fresh array and choice for each row; DayChoice writes its flags into chosen, which is read
    // after the steps.
    Flags chosen{};
    DayChoice choice(chosen);
    row.steps(choice);
    EXPECT_EQ(toggles(choice), row.toggles) << row.what;
    EXPECT_EQ(flags(chosen), row.flags) << row.what;
    EXPECT_EQ(choice.downloadEnabled(), row.download) << row.what;
  }
}
