/*
 * Reads dotted firmware versions into three numbers and orders them part by part, numerically, so
 * "2.70" is newer than "2.9". A text threshold is parsed again at each call.
 */
#include "suite/links/machine/FirmwareVersion.h"

#include "suite/links/machine/FieldRecord.h"

FirmwareVersion parseVersion(std::string_view text) {
  // Each part is read like atoi: "2.7b" gives 2, 7 and 0, and parts after the third are ignored.
  const FieldRecord parts = FieldRecord::Of(text, '.');
  return FirmwareVersion{parts.number(0), parts.number(1), parts.number(2), std::string(text)};
}

int compareVersions(const FirmwareVersion& a, const FirmwareVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.build != b.build) return a.build < b.build ? -1 : 1;
  return 0;
}

bool isAtLeast(const FirmwareVersion& version, std::string_view threshold) {
  return compareVersions(version, parseVersion(threshold)) >= 0;
}

bool isGreaterThan(const FirmwareVersion& version, const FirmwareVersion& other) {
  return compareVersions(version, other) > 0;
}

bool isGreaterThan(const FirmwareVersion& version, std::string_view threshold) {
  return isGreaterThan(version, parseVersion(threshold));
}
