#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/devlogs/AnalyserKind.h"

// The device options of the weekday analysis screen. Once a day log is split, its devices
// are known by the names of the per-device files in the folder ("Hopper03.log" is unit 0 of
// the hoppers on Wednesday); the screen shows one option per device it can analyse, and a
// click analyses that device's file. Names compare without regard to letter case, and a '?'
// of a name pattern stands for any one character (the unit).

/// The device options in the order the screen builds them: the controller's own log, the
/// coin validator and the coin recycler, then the four note options, whose place, label and
/// id follow the note devices present.
enum class DeviceSlot { Global, CoinValidator, CoinRecycler, Note1, Note2, Note3, Note4 };

inline constexpr std::size_t kDeviceSlots = 7;

/// What one option shows: whether it is shown, its width (its height stays), its label (a key
/// of the screen's section in the language file, and its built-in text) and the device id a
/// click analyses.
struct DeviceOption {
  bool shown = false;
  int width = 102;
  std::string_view labelKey;
  std::string_view labelText;
  int id = 0;

  bool operator==(const DeviceOption&) const = default;
};

/// Every option, and whether the coin and note headings (a title and a line each) show.
struct DeviceOptions {
  std::array<DeviceOption, kDeviceSlots> options;
  bool coinHeading = false;
  bool noteHeading = false;

  DeviceOption& operator[](DeviceSlot slot) { return options[static_cast<std::size_t>(slot)]; }
  const DeviceOption& operator[](DeviceSlot slot) const { return options[static_cast<std::size_t>(slot)]; }
};

/// The weekday of no day log: the screen before a day is chosen.
inline constexpr int kNoDay = 10;

/// The options as built: all hidden, each with its own label and its place's id (0 to 6).
DeviceOptions initialDeviceOptions();

/// The options for the per-device files of `day` among `names` (a folder's file names in
/// byte order). With no day chosen no option shows.
DeviceOptions deviceOptionsFor(const std::vector<std::string>& names, int day);

/// What a click on the option with device id `id` analyses: the option it marks as chosen,
/// the analyser, and the file's name as found among `names`; nothing when no file is found.
struct DeviceAnalysis {
  DeviceSlot slot;
  AnalyserKind analyser;
  std::string file;

  bool operator==(const DeviceAnalysis&) const = default;
};

std::optional<DeviceAnalysis> analysisOfDevice(int id, const DeviceOptions& options,
                                               const std::vector<std::string>& names, int day);
