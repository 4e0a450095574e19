#pragma once

#include <array>
#include <cstdint>
#include <string>

/// A denomination entry: the value in minor units (decimal digits) and its currency code.
struct TextPair {
  std::string first;
  std::string second;
};

/// One device of the machine: record 0 is the cabinet, records 1 to 4 the devices in its slots.
struct DeviceRecord {
  static constexpr std::size_t kMostItems = 4;

  int type = 0;
  std::uint8_t itemCount = 0;
  std::array<std::string, kMostItems> texts;
  std::array<TextPair, kMostItems> pairs;

  /// Every text "0" and every pair empty, as a device newly put in a slot starts; the type
  /// and the item count stay.
  void ResetTexts() {
    texts.fill("0");
    pairs.fill({});
  }
};

/// The machine's device configuration as the controller keeps it.
struct DeviceTable {
  static constexpr std::size_t kMostDevices = 5;

  int modelSetting = 0;
  int deviceCount = 0;
  std::array<DeviceRecord, kMostDevices> devices;
};
