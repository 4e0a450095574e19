#pragma once

#include <string>
#include <vector>

namespace monitor {

/// What a barcode reader types into a box that has no field to type in, key by key: a reader
/// types a ticket and Return wherever the keyboard is, and a box that waits holds it. The
/// characters are kept, and the Return after them ends a scan, kept whole, which is not the box's
/// answer; a Return with nothing typed before it is a person's answer to the box.
class ScannerKeys {
 public:
  /// A character typed (its UTF-8): true when kept. A space with nothing typed before it is a
  /// person pressing the box's focused button, which no ticket starts with.
  bool typed(const std::string& character);
  /// Return typed: true when it ends a scan, false when it is the box's.
  bool returnTyped();
  /// The box was answered: the scans kept, in the order typed. Characters with no Return after
  /// them are let go: the rest of their scan goes where the keyboard goes next, and is refused
  /// there as a whole scan would not be.
  std::vector<std::string> boxAnswered();

 private:
  std::string typing_;
  std::vector<std::string> scans_;
};

}  // namespace monitor
