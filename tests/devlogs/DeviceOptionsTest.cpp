/*
 * Checks how deviceOptionsFor turns the log file names of one weekday into the device options a
 * screen shows. It also checks how analysisOfDevice maps a clicked option id back to a slot, an
 * analyser kind and the file to analyse. In these rows a name ends in the weekday digit before its
 * extension, so "SCR31.log" is unit 3 on Monday, and files of other days add nothing. Options keep
 * their slot order, label, width and id whether shown or hidden. The coins and notes headings
 * appear along with the options of their kind.
 */
#include "suite/devlogs/DeviceOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Weekday numbers count from Sunday as 0, matching the day digit in the rows' file names, such as
// "Bulk12.log" on Tuesday.
constexpr int kSunday = 0, kMonday = 1, kTuesday = 2, kWednesday = 3, kFriday = 5;

// Sorts a copy, so every call gets the names in ascending order whatever order a row lists them
// in.
std::vector<std::string> listing(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The shown options in slot order, each as "label/id", a wide one marked "=": "VAL./1
// BILLETERO=/3"; then the headings shown, "coins" and "notes".
std::string shownOptions(const DeviceOptions& options) {
  std::string text;
  for (const DeviceOption& option : options.options) {
    if (!option.shown) continue;
    // An option of width 210 is printed with "=": "MONEDERO=/1" is that option wide and
    // "MONEDERO/1" the same option narrow.
    text += std::string(option.labelText) + (option.width == 210 ? "=" : "") + "/" + std::to_string(option.id) + " ";
  }
  if (options.coinHeading) text += "coins ";
  if (options.noteHeading) text += "notes ";
  // Drops the trailing space; nothing shown gives an empty string, as in the rows with no day
  // chosen.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

TEST(DeviceOptions, TheOptionsFollowTheDaysPerDeviceFiles) {
  struct Row {
    const char* what;
    std::vector<std::string> names;
    int day;
    const char* shown;
  };
  // A device alone takes one wide option, and devices sharing a heading take narrow ones. Labels
  // and ids follow the unit number, as with NV11 unit 5, which shows as "BILLETERO 1" with id 5.
  const Row rows[] = {
      {"no day chosen shows nothing, whatever the folder holds", {"dolm10.log", "Bulk110.log", "SCR310.log"}, kNoDay, ""},
      {"the controller's log", {"DOLM3.LOG"}, kWednesday, "GLOBAL=/0"},
      {"files of other days count nothing", {"Bulk12.log", "dolm2.log", "SCR32.log"}, kMonday, ""},
      {"a Tavorino", {"Bulk12.log"}, kTuesday, "VAL./1 coins"},
      {"a Tavorino before a ZLT", {"Bulk13.log", "ZLT03.log"}, kWednesday, "VAL./1 coins"},
      {"a ZLT alone: one wide option", {"ZLT33.log"}, kWednesday, "MONEDERO=/1 coins"},
      {"a ZLT beside a hopper keeps its label, narrow", {"ZLT03.log", "Hopper03.log"}, kWednesday,
       "MONEDERO/1 REC./2 coins"},
      {"a hopper of any unit", {"Hopper25.log"}, kFriday, "REC./2 coins"},
      {"a Smart Payout: one wide note option", {"Payout15.log", "SCR35.log"}, kFriday, "BILLETERO=/3 notes"},
      {"a UBA likewise", {"uba05.LOG"}, kFriday, "BILLETERO=/3 notes"},
      {"SCR units 3 and 4", {"SCR31.log", "SCR41.log"}, kMonday, "CI/3 CI-2/4 notes"},
      {"an SCR unit 3 alone", {"SCR31.log"}, kMonday, "CI/3 notes"},
      {"SCR units 7 to 10", {"SCR71.log", "SCR81.log", "SCR91.log", "SCR101.log"}, kMonday,
       "CI/7 CI-2/8 CII/9 BILLETERO CII-2/10 notes"},
      {"SCR units 3 and 5", {"SCR31.log", "SCR51.log"}, kMonday, "CI/3 CII/5 notes"},
      {"NV11 units 3 to 6", {"NF30.log", "NF40.log", "NF50.log", "NF60.log"}, kSunday,
       "BILLETERO 1/5 BILLETERO 2/6 BILLETERO 3/4 BILLETERO 4/3 notes"},
      {"a lone NV11 unit 5 keeps its label", {"NF50.log"}, kSunday, "BILLETERO 1/5 notes"},
      {"NV11 units 5 and 6", {"NF50.log", "NF60.log"}, kSunday, "BILLETERO 1/5 BILLETERO 2/6 notes"},
      {"NV11 units 3 and 4 stay shown after the search of 5 and 6", {"NF30.log", "NF40.log"}, kSunday,
       "BILLETERO 3/4 BILLETERO 4/3 notes"},
      {"NV11 units 4 to 6 each take a narrow option", {"NF40.log", "NF50.log", "NF60.log"}, kSunday,
       "BILLETERO 1/5 BILLETERO 2/6 BILLETERO 3/4 notes"},
      {"a whole machine", {"dolm1.log", "Bulk11.log", "Hopper01.log", "SCR31.log", "SCR41.log"}, kMonday,
       "GLOBAL=/0 VAL./1 REC./2 CI/3 CI-2/4 coins notes"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(shownOptions(deviceOptionsFor(listing(row.names), row.day)), row.shown) << row.what;
  }
}

TEST(DeviceOptions, HiddenOptionsKeepTheIdsTheSearchGaveThem) {
  const DeviceOptions options = deviceOptionsFor(listing({"SCR31.log", "SCR41.log"}), kMonday);
  // With only SCR units 3 and 4 found, Note3 and Note4 stay hidden yet keep the ids 9 and 10 the
  // search left in them, not their slot indices.
  EXPECT_EQ(options[DeviceSlot::Note3].id, 9);
  EXPECT_EQ(options[DeviceSlot::Note4].id, 10);
  EXPECT_FALSE(options[DeviceSlot::Note3].shown);
  // Before any search, every slot is hidden and its id equals its index.
  const DeviceOptions built = initialDeviceOptions();
  for (std::size_t i = 0; i < kDeviceSlots; ++i) {
    EXPECT_FALSE(built.options[i].shown);
    EXPECT_EQ(built.options[i].id, static_cast<int>(i));
  }
  EXPECT_EQ(built[DeviceSlot::Note4].labelKey, "btnRecBilletes4");
  // The search can also change a label key: a lone NV11 unit 6 gives Note2 the key
  // "btnRecBilletes2_R740".
  EXPECT_EQ(deviceOptionsFor(listing({"NF60.log"}), kSunday)[DeviceSlot::Note2].labelKey, "btnRecBilletes2_R740");
}

TEST(DeviceOptions, AClickAnalysesTheDevicesFileWithItsAnalyser) {
  struct Row {
    const char* what;
    std::vector<std::string> names;
    int day;
    int id;
    std::optional<DeviceAnalysis> analysis;
  };
  using enum DeviceSlot;
  // Each row traces how the file is picked. The coin validator prefers the fixed units, so ZLT
  // unit 0 wins over Tavorino unit 5, and otherwise uses the device that showed the option. The
  // hopper takes unit 0 first, else the one shown. NV11 and SCR options pick the unit by the
  // option's id, and a shown option wins over a hidden one with the same id.
  const Row rows[] = {
      {"the controller's log", {"DOLM3.LOG"}, kWednesday, 0, DeviceAnalysis{Global, AnalyserKind::DOLM, "DOLM3.LOG"}},
      {"a Tavorino of unit 1", {"Bulk12.log", "Bulk22.log"}, kTuesday, 1,
       DeviceAnalysis{CoinValidator, AnalyserKind::Tavorino, "Bulk12.log"}},
      {"a Tavorino before a ZLT", {"Bulk13.log", "ZLT03.log"}, kWednesday, 1,
       DeviceAnalysis{CoinValidator, AnalyserKind::Tavorino, "Bulk13.log"}},
      {"the fixed units come first", {"Bulk53.log", "ZLT03.log"}, kWednesday, 1,
       DeviceAnalysis{CoinValidator, AnalyserKind::ZLT, "ZLT03.log"}},
      {"else the ZLT that showed the option", {"ZLT33.log"}, kWednesday, 1,
       DeviceAnalysis{CoinValidator, AnalyserKind::ZLT, "ZLT33.log"}},
      {"else the Tavorino that showed it", {"Bulk53.log"}, kWednesday, 1,
       DeviceAnalysis{CoinValidator, AnalyserKind::Tavorino, "Bulk53.log"}},
      {"the hopper of unit 0", {"Hopper05.log", "Hopper25.log"}, kFriday, 2,
       DeviceAnalysis{CoinRecycler, AnalyserKind::SmartHopper, "Hopper05.log"}},
      {"else the hopper that showed the option", {"Hopper25.log"}, kFriday, 2,
       DeviceAnalysis{CoinRecycler, AnalyserKind::SmartHopper, "Hopper25.log"}},
      {"a Smart Payout", {"Payout15.log"}, kFriday, 3, DeviceAnalysis{Note1, AnalyserKind::SmartPayout, "Payout15.log"}},
      {"a UBA", {"UBA05.log"}, kFriday, 3, DeviceAnalysis{Note1, AnalyserKind::UBA, "UBA05.log"}},
      {"an NV11 by its unit", {"NF30.log", "NF40.log", "NF50.log", "NF60.log"}, kSunday, 5,
       DeviceAnalysis{Note1, AnalyserKind::NV11, "NF50.log"}},
      {"an NV11 unit 4 alone with unit 3: the shown option, not a hidden one of the same id",
       {"NF30.log", "NF40.log"}, kSunday, 4, DeviceAnalysis{Note3, AnalyserKind::NV11, "NF40.log"}},
      {"the SCR of unit 4", {"SCR31.log", "SCR41.log"}, kMonday, 4, DeviceAnalysis{Note2, AnalyserKind::SCR, "SCR41.log"}},
      {"the SCR of unit 10", {"SCR71.log", "SCR81.log", "SCR91.log", "SCR101.log"}, kMonday, 10,
       DeviceAnalysis{Note4, AnalyserKind::SCR, "SCR101.log"}},
      {"no file: nothing", {"SCR31.log"}, kMonday, 2, std::nullopt},
      {"no day: nothing", {"dolm10.log"}, kNoDay, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> names = listing(row.names);
    // The same sorted names go to both calls, since the analysis reads the options the search
    // produced for those names.
    EXPECT_EQ(analysisOfDevice(row.id, deviceOptionsFor(names, row.day), names, row.day), row.analysis) << row.what;
  }
}

TEST(DeviceOptions, EveryShownOptionAnalysesAFile) {
  const std::vector<std::vector<std::string>> folders = {
      {"ZLT33.log"}, {"Hopper25.log", "Bulk53.log"}, {"NF40.log", "NF50.log", "SCR63.log"}, {"SCR93.log", "dolm3.log"},
      {"uba13.log"}, {"SCR33.log", "NF43.log", "SCR53.log", "SCR103.log"},
  };
  for (const std::vector<std::string>& folder : folders) {
    const std::vector<std::string> names = listing(folder);
    // All folders are searched for Wednesday, so names of other days, such as "Hopper25.log", add
    // no option.
    const DeviceOptions options = deviceOptionsFor(names, kWednesday);
    for (const DeviceOption& option : options.options) {
      if (!option.shown) continue;
      // A shown option must yield an analysis; an empty optional converts to false and fails the
      // check.
      EXPECT_TRUE(analysisOfDevice(option.id, options, names, kWednesday)) << option.labelText;
    }
  }
}
