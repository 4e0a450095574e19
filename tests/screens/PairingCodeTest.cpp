/*
 * Tests the pairing code from end to end. pairingText joins a serial and a UTC time.
 * encodePairingCode turns that text into a QR code whose size grows with its length. QrLayout
 * places the quiet zone and the modules inside a fixed on-screen square. The last test paints a
 * code with the layout into a grey PGM image and reads it back with the external zbarimg tool.
 */
#include "suite/screens/PairingCode.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestFolders.h"

namespace {

constexpr std::time_t kMarch5th140709 = 1709647629;  // 2024-03-05T14:07:09Z

// The QR screen as far as the code goes: its dark background, the white quiet zone and the
// modules where the layout puts them, as a grey-scale PGM.
std::string paintedScreen(const qrcodegen::QrCode& code) {
  constexpr int kWidth = 800;
  constexpr int kHeight = 520;
  // The canvas starts as grey 38 everywhere. Any pixel the layout does not cover keeps the
  // background.
  std::vector<unsigned char> pixels(kWidth * kHeight, 38);
  const auto fill = [&](const QrSquare& square, unsigned char grey) {
    for (int y = square.y; y < square.y + square.size; ++y) {
      // Nothing here checks bounds, so the layout must keep every square inside 800×520. At 57
      // modules, the last module starts at (750,378) and is 5 pixels wide.
      for (int x = square.x; x < square.x + square.size; ++x) pixels[y * kWidth + x] = grey;
    }
  };
  const QrLayout layout(code.getSize());
  // The quiet zone is painted white first, and the modules are painted over it. Light modules are
  // also painted white, so they merge with the zone.
  fill(layout.quietZone(), 255);
  for (int y = 0; y < code.getSize(); ++y) {
    for (int x = 0; x < code.getSize(); ++x) fill(layout.module(x, y), code.getModule(x, y) ? 0 : 255);
  }
  // "P5" is the binary greymap header: width, height and the maximum grey value, followed by one
  // byte per pixel.
  return "P5\n800 520\n255\n" + std::string(pixels.begin(), pixels.end());
}

}  // namespace

TEST(PairingCode, TheTextIsTheSerialAndTheUtcTimeNeverCut) {
  struct Row {
    std::string serial;
    std::time_t time;
    std::string text;
  };
  const std::string longSerial(60, 'A');
  // The rows cover an empty serial, time 0 (the epoch) and a 60-character serial that must not be
  // cut. A serial byte outside ASCII must come out as two UTF-8 bytes.
  const Row rows[] = {
      {"M0A1B2C3", kMarch5th140709, "M0A1B2C3|2024-03-05T14:07:09Z"},
      {"", kMarch5th140709, "|2024-03-05T14:07:09Z"},
      {"M0A1B2C3", 0, "M0A1B2C3|1970-01-01T00:00:00Z"},
      {"M0\xD1" "1", kMarch5th140709, "M0\xC3\x91" "1|2024-03-05T14:07:09Z"},
      {longSerial, kMarch5th140709, longSerial + "|2024-03-05T14:07:09Z"},
  };
  for (const Row& row : rows) EXPECT_EQ(pairingText(row.serial, row.time), row.text) << row.serial;
  // 21 = the "|" plus the 20 characters of "YYYY-MM-DDTHH:MM:SSZ".
  EXPECT_EQ(pairingText("", kMarch5th140709).size(), 21u);
}

TEST(PairingCode, LongerTextsTakeLargerCodes) {
  struct Row {
    std::size_t length;
    int modules;
  };
  // Byte segments at level low: version 1 holds 17 bytes, 2 holds 32, 4 holds 78, 10 holds 271.
  const Row rows[] = {{17, 21}, {21, 25}, {29, 25}, {32, 25}, {33, 29}, {70, 33}, {271, 57}};
  for (const Row& row : rows) {
    // The leading "|" plus length−1 'x' characters make a text of exactly row.length bytes.
    const std::string text = "|" + std::string(row.length - 1, 'x');
    const qrcodegen::QrCode code = encodePairingCode(text);
    EXPECT_EQ(code.getSize(), row.modules) << row.length;
  }
}

TEST(PairingCode, TheLayoutKeepsTenPixelModulesUntilTheCodeOutgrowsItsPlace) {
  struct Row {
    int modules;
    int moduleSize;
    QrSquare quietZone;
    QrSquare firstModule;
    QrSquare lastModule;
  };
  // The quiet zone's side is (modules+8)×module size. For 21 modules that is 29×10 = 290, and
  // module (0,0) starts four modules in, at 450+40 = 490. At 29 modules, 10-pixel modules would
  // need a 370-pixel zone, so the module size drops to 9 (37×9 = 333).
  const Row rows[] = {
      {21, 10, {450, 78, 290}, {490, 118, 10}, {690, 318, 10}},
      {25, 10, {450, 78, 330}, {490, 118, 10}, {730, 358, 10}},
      {29, 9, {450, 78, 333}, {486, 114, 9}, {738, 366, 9}},
      {57, 5, {450, 78, 325}, {470, 98, 5}, {750, 378, 5}},
      {177, 1, {450, 78, 185}, {454, 82, 1}, {630, 258, 1}},
  };
  for (const Row& row : rows) {
    const QrLayout layout(row.modules);
    EXPECT_EQ(layout.moduleSize(), row.moduleSize) << row.modules;
    EXPECT_EQ(layout.quietZone(), row.quietZone) << row.modules;
    EXPECT_EQ(layout.module(0, 0), row.firstModule) << row.modules;
    EXPECT_EQ(layout.module(row.modules - 1, row.modules - 1), row.lastModule) << row.modules;
  }
  // The loop sweeps every QR version size from 21 to 177 modules.
  for (int modules = 21; modules <= 177; modules += 4) {
    const QrSquare zone = QrLayout(modules).quietZone();
    EXPECT_LE(zone.size, QrLayout::kLargestSide) << modules;
    EXPECT_EQ(QrLayout(modules).module(-QrLayout::kQuietModules, 0).x, zone.x) << "four modules of quiet zone";
  }
}

TEST(PairingCode, ACodePaintedByTheLayoutReadsBackAsItsText) {
  TestFolders folders;
  for (const std::string& text : {pairingText("M0A1B2C3", kMarch5th140709), pairingText("", kMarch5th140709),
                                  pairingText(std::string(200, 'Q'), kMarch5th140709)}) {
    const std::filesystem::path image = folders.root() / "screen.pgm";
    writeFile(image, paintedScreen(encodePairingCode(text)));
    int status = -1;
    // zbarimg exits with status 0 when it decodes a code. --raw prints only the data, followed by
    // a newline.
    const std::string read = runCommand("zbarimg --raw -q " + image.string() + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(read, text + "\n");
  }
}
