/*
 * Decides which device options the weekday screen shows for one day's per-device files, and which
 * file and analyser a click on an option opens. deviceOptionsFor starts from the built options,
 * then sets the controller option, the coin options and the note options. The note search walks
 * slots 3 to 6 in order. An NV11 unit records its option in a Claimed array, so later calls of
 * showNoteOption leave that option alone. analysisOfDevice searches the same names again by device
 * id, and for note ids it reads the options built earlier to choose the slot.
 */
#include "suite/devlogs/DeviceOptions.h"

#include "platform/CLocaleFormat.h"
#include "platform/Folders.h"

namespace {

constexpr int kNarrow = 102;
constexpr int kWide = 210;
constexpr std::string_view kCII2 = "BILLETERO CII-2";

// The per-device files of one day among a folder's names.
class DayFiles {
 public:
  // Only a reference to the names is kept, so the vector must outlive this object; each lookup
  // scans the names afresh.
  DayFiles(const std::vector<std::string>& names, int day) : names_(names), day_(day) {}

  // The first name of "<word>?<day>.log": any unit of the device kind.
  std::optional<std::string> anyUnit(const char* word) const {
    // For day 3, anyUnit("Hopper") looks for "Hopper?3.log", which matches "HOPPER03.log".
    return platform::firstMatchIgnoringCase(names_, platform::formatC("%s?%d.log", word, day_));
  }
  // The name of "<word><unit><day>.log".
  std::optional<std::string> unit(const char* word, int unit) const {
    // Unit and day are written back to back: unit 7 on day 2 gives "SCR72.log", and unit 10 gives
    // "SCR102.log".
    return platform::firstMatchIgnoringCase(names_, platform::formatC("%s%d%d.log", word, unit, day_));
  }
  std::optional<std::string> controllerLog() const {
    return platform::firstMatchIgnoringCase(names_, platform::formatC("dolm%d.log", day_));
  }

 private:
  const std::vector<std::string>& names_;
  int day_;
};

DeviceOption& note(DeviceOptions& options, int number) {
  return options.options[static_cast<std::size_t>(DeviceSlot::Note1) + number - 1];
}

void label(DeviceOption& option, std::string_view key, std::string_view text) {
  option.labelKey = key;
  option.labelText = text;
}

// The note options an NV11 unit took in this search; the search of the slots after it leaves
// them as they are.
using Claimed = std::array<bool, 5>;  // by note option number, 1 to 4

// Places the option of note unit `unit` by the note slot `n` (3 to 6) the search was at; the
// first note option, unless an NV11 took it, goes back to its narrow "CI" look at every call.
void showNoteOption(DeviceOptions& options, const Claimed& claimed, int n, int unit, bool present) {
  // This reset runs before the target is placed. At n 3 the wide BILLETERO look then replaces it,
  // while a later call with n 4 to 6 turns option 1 back to the narrow CI look.
  DeviceOption& first = note(options, 1);
  if (!claimed[1]) {
    first.width = kNarrow;
    label(first, "btnRecBilletes1", "CI");
  }
  int target = 0;
  switch (n) {
    case 3:
      target = 1;
      break;
    case 4:
      target = 2;
      break;
    case 5: {
      const bool secondShown = note(options, 2).shown;
      // With a unit at slot 5, the target is option 3 when option 2 is shown, otherwise option 1
      // when option 1 is hidden, otherwise option 2; with no unit it is option 3.
      target = present && secondShown ? 3 : present && !first.shown ? 1 : present ? 2 : 3;
      break;
    }
    case 6: {
      const bool secondShown = note(options, 2).shown;
      const bool thirdShown = note(options, 3).shown;
      // For example, a unit at slot 6 goes to option 4 when options 2 and 3 are shown, and to
      // option 3 when only option 2 is shown.
      target = present && secondShown && thirdShown ? 4 : present && secondShown ? 3 : present ? 2 : 4;
      break;
    }
    default:
      return;
  }
  // An absent unit does not hide an option an NV11 claimed: after NF3 takes option 4, an empty
  // slot 6 leaves option 4 shown.
  if (!present && claimed[target]) return;
  DeviceOption& option = note(options, target);
  option.shown = present;
  option.id = unit;
  // At n 3 and 4 the labels are set even for an absent unit; at n 5 and 6 they are set only for a
  // present one.
  if (n == 3) {
    option.width = kWide;
    label(option, "lblBitllets", "BILLETERO");
  } else if (n == 4) {
    label(option, "btnRecBilletes2", "CI-2");
  } else if (present) {
    label(option, n == 5 ? "btnRecBilletes3" : "btnRecBilletes4", n == 5 ? std::string_view("CII") : kCII2);
  }
}

// The option of NV11 unit `unit` (3 to 6): each unit has a place of its own.
void showNV11Option(DeviceOptions& options, Claimed& claimed, int unit) {
  struct Place {
    int number;
    std::string_view key;
    std::string_view text;
  };
  static constexpr std::array<Place, 4> kPlaces = {{{4, "btnRecBilletes4_R740", "BILLETERO 4"},
                                                    {3, "btnRecBilletes3_R740", "BILLETERO 3"},
                                                    {1, "btnRecBilletes1_R740", "BILLETERO 1"},
                                                    {2, "btnRecBilletes2_R740", "BILLETERO 2"}}};
  // Unit 3 takes option 4, unit 4 takes option 3, unit 5 takes option 1 and unit 6 takes option 2;
  // at() throws for a unit outside 3 to 6.
  const Place& place = kPlaces.at(unit - 3);
  DeviceOption& target = note(options, place.number);
  target.shown = true;
  target.width = kNarrow;
  label(target, place.key, place.text);
  target.id = unit;
  claimed[place.number] = true;
}

void showCoinOptions(DeviceOptions& options, const DayFiles& files) {
  DeviceOption& validator = options[DeviceSlot::CoinValidator];
  DeviceOption& recycler = options[DeviceSlot::CoinRecycler];
  if (files.anyUnit("Bulk")) {
    options.coinHeading = validator.shown = true;
    validator.width = kNarrow;
    label(validator, "btnValMonedes", "VAL.");
  } else if (files.anyUnit("ZLT")) {
    options.coinHeading = validator.shown = true;
    validator.width = kWide;
    label(validator, "btnValMonedes1", "MONEDERO");
  }
  if (files.anyUnit("Hopper")) {
    options.coinHeading = recycler.shown = true;
    // A hopper also sets the validator option to the narrow width, so the wide MONEDERO look of a
    // ZLT shrinks while its label stays.
    validator.width = kNarrow;
  }
}

void showNoteOptions(DeviceOptions& options, const DayFiles& files) {
  Claimed claimed{};
  // A Payout or UBA file shows only note option 1, as the wide BILLETERO with id 3, and skips the
  // per-slot search.
  if (files.anyUnit("Payout") || files.anyUnit("UBA")) {
    options.noteHeading = true;
    showNoteOption(options, claimed, 3, 3, true);
    return;
  }
  // Slot n tries an SCR unit n, then an NV11 unit n, then a second SCR unit n + 4 (id 7 at slot
  // 3). The order matters because cases 5 and 6 read what earlier calls showed.
  for (int n = 3; n <= 6; ++n) {
    if (files.unit("SCR", n)) {
      options.noteHeading = true;
      showNoteOption(options, claimed, n, n, true);
    } else if (files.unit("NF", n)) {
      options.noteHeading = true;
      showNV11Option(options, claimed, n);
    } else {
      const bool found = files.unit("SCR", n + 4).has_value();
      options.noteHeading = options.noteHeading || found;
      showNoteOption(options, claimed, n, n + 4, found);
    }
  }
}

std::optional<DeviceAnalysis> analysisOf(DeviceSlot slot, AnalyserKind analyser, std::optional<std::string> file) {
  if (!file) return std::nullopt;
  return DeviceAnalysis{slot, analyser, std::move(*file)};
}

std::optional<DeviceAnalysis> noteAnalysis(int id, const DeviceOptions& options, const DayFiles& files) {
  // A Payout or UBA file answers every note id and marks Note1.
  if (auto payout = files.anyUnit("Payout")) return analysisOf(DeviceSlot::Note1, AnalyserKind::SmartPayout, payout);
  if (auto uba = files.anyUnit("UBA")) return analysisOf(DeviceSlot::Note1, AnalyserKind::UBA, uba);
  // A hidden option may hold the same id from its place in the search; the shown one is meant.
  const auto firstNoteWithId = [&](bool shownOnly) -> std::optional<DeviceSlot> {
    for (DeviceSlot slot : {DeviceSlot::Note1, DeviceSlot::Note2, DeviceSlot::Note3, DeviceSlot::Note4}) {
      if (options[slot].id == id && (options[slot].shown || !shownOnly)) return slot;
    }
    return std::nullopt;
  };
  std::optional<DeviceSlot> slot = firstNoteWithId(true);
  if (!slot) slot = firstNoteWithId(false);
  if (!slot) return std::nullopt;
  // An NV11 file for the id comes before an SCR file; for id 7 that means "NF7<day>.log", then
  // "SCR7<day>.log".
  if (auto nv11 = files.unit("NF", id)) return analysisOf(*slot, AnalyserKind::NV11, nv11);
  return analysisOf(*slot, AnalyserKind::SCR, files.unit("SCR", id));
}

}  // namespace

DeviceOptions initialDeviceOptions() {
  DeviceOptions options;
  const std::array<std::pair<std::string_view, std::string_view>, kDeviceSlots> labels = {{
      {"btnGlobal", "GLOBAL"},
      {"btnValMonedes", "VAL."},
      {"btnRecMonedes", "REC."},
      {"btnRecBilletes1", "CI"},
      {"btnRecBilletes2", "CI-2"},
      {"btnRecBilletes3", "CII"},
      {"btnRecBilletes4", "CII-2"},
  }};
  for (std::size_t i = 0; i < kDeviceSlots; ++i) {
    // Ids start as slot indices, 0 to 6. analysisOfDevice treats 0, 1 and 2 as the controller and
    // coin devices, and any other id as a note unit.
    options.options[i].id = static_cast<int>(i);
    label(options.options[i], labels[i].first, labels[i].second);
  }
  options[DeviceSlot::Global].width = kWide;
  return options;
}

DeviceOptions deviceOptionsFor(const std::vector<std::string>& names, int day) {
  DeviceOptions options = initialDeviceOptions();
  // kNoDay, and any other day outside 0 to 6, returns the built options with every option hidden.
  if (day < 0 || day > 6) return options;
  const DayFiles files(names, day);
  options[DeviceSlot::Global].shown = files.controllerLog().has_value();
  showCoinOptions(options, files);
  showNoteOptions(options, files);
  return options;
}

std::optional<DeviceAnalysis> analysisOfDevice(int id, const DeviceOptions& options,
                                               const std::vector<std::string>& names, int day) {
  if (day < 0 || day > 6) return std::nullopt;
  const DayFiles files(names, day);
  switch (id) {
    case 0:
      return analysisOf(DeviceSlot::Global, AnalyserKind::DOLM, files.controllerLog());
    case 1:
      // The fixed units first; otherwise the file that showed the option.
      if (auto bulk = files.unit("Bulk", 1)) return analysisOf(DeviceSlot::CoinValidator, AnalyserKind::Tavorino, bulk);
      if (auto bulk = files.unit("Bulk", 2)) return analysisOf(DeviceSlot::CoinValidator, AnalyserKind::Tavorino, bulk);
      if (auto zlt = files.unit("ZLT", 0)) return analysisOf(DeviceSlot::CoinValidator, AnalyserKind::ZLT, zlt);
      if (auto bulk = files.anyUnit("Bulk")) return analysisOf(DeviceSlot::CoinValidator, AnalyserKind::Tavorino, bulk);
      return analysisOf(DeviceSlot::CoinValidator, AnalyserKind::ZLT, files.anyUnit("ZLT"));
    case 2: {
      auto hopper = files.unit("Hopper", 0);
      return analysisOf(DeviceSlot::CoinRecycler, AnalyserKind::SmartHopper, hopper ? hopper : files.anyUnit("Hopper"));
    }
    default:
      return noteAnalysis(id, options, files);
  }
}
