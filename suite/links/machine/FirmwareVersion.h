#pragma once

#include <string>
#include <string_view>

/// A controller firmware version: three numbers and the text they were read from.
struct FirmwareVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
  std::string text;
};

/// Reads "2.109.3"-style text; missing or non-numeric parts count as 0, so it never fails.
FirmwareVersion parseVersion(std::string_view text);

/// Compares major, then minor, then build; negative, zero or positive.
int compareVersions(const FirmwareVersion& a, const FirmwareVersion& b);

/// The version is not smaller than the threshold ("2.70" is 2.70.0).
bool isAtLeast(const FirmwareVersion& version, std::string_view threshold);

/// The version is strictly larger than the other.
bool isGreaterThan(const FirmwareVersion& version, const FirmwareVersion& other);
bool isGreaterThan(const FirmwareVersion& version, std::string_view threshold);
