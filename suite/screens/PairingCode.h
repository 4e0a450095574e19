#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include <qrcodegen.hpp>

// The code the phone app scans to claim the connected machine, and where the QR screen
// paints it. No window here: the screen draws the squares this gives.

/// "M0A1B2C3|2024-03-05T14:07:09Z": the machine serial (Windows-1252, given as UTF-8) and the
/// UTC time, never cut.
std::string pairingText(std::string_view serial, std::time_t time);

/// The code of a pairing text: the library's choice of segments, error correction "low"
/// (raised while the version still holds the data).
qrcodegen::QrCode encodePairingCode(const std::string& text);

/// The time the next painted code carries; tests replace the clock (PairingCodeForTests.h).
std::time_t pairingTime();

/// A square of the QR screen, in pixels.
struct QrSquare {
  int x = 0;
  int y = 0;
  int size = 0;

  bool operator==(const QrSquare&) const = default;
};

/// Where a code of `modules` x `modules` modules stands on the QR screen: a white quiet zone
/// four modules wide from (450, 78), the modules inside it. Modules are 10 pixels, as a
/// version-2 code (25 modules, 330 pixels with its quiet zone) has them; a larger code gets
/// smaller modules so that it stays inside 340 x 340.
class QrLayout {
 public:
  static constexpr int kQuietModules = 4;
  static constexpr int kLeft = 450;
  static constexpr int kTop = 78;
  static constexpr int kLargestSide = 340;
  static constexpr int kModuleSize = 10;

  explicit QrLayout(int modules);

  int moduleSize() const { return moduleSize_; }
  /// The white square under the code, quiet zone included.
  QrSquare quietZone() const;
  /// The square of module (x, y), x the column and y the row.
  QrSquare module(int x, int y) const;

 private:
  int modules_;
  int moduleSize_;
};
