/*
 * Builds the pairing text and its QR code, supplies the time the text carries, and lays the code's
 * modules out in pixels for the screen. The clock is a file-level function that tests set through
 * setPairingClock. While it is empty, the system time is used.
 */
#include "suite/screens/PairingCode.h"

#include <algorithm>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"
#include "suite/screens/PairingCodeForTests.h"

namespace {

std::function<std::time_t()> testClock;

}  // namespace

std::string pairingText(std::string_view serial, std::time_t time) {
  return platform::cp1252ToUtf8(serial) + "|" + platform::formatUtcTime(time, "%Y-%m-%dT%H:%M:%SZ");
}

qrcodegen::QrCode encodePairingCode(const std::string& text) {
  return qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::LOW);
}

std::time_t pairingTime() { return testClock ? testClock() : std::time(nullptr); }

void setPairingClock(std::function<std::time_t()> clock) { testClock = std::move(clock); }

QrLayout::QrLayout(int modules)
    : modules_(modules), moduleSize_(std::clamp(kLargestSide / (modules + 2 * kQuietModules), 1, kModuleSize)) {}

QrSquare QrLayout::quietZone() const { return {kLeft, kTop, (modules_ + 2 * kQuietModules) * moduleSize_}; }

QrSquare QrLayout::module(int x, int y) const {
  return {kLeft + (kQuietModules + x) * moduleSize_, kTop + (kQuietModules + y) * moduleSize_, moduleSize_};
}
