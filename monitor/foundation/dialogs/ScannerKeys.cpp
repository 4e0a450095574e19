/*
 * Collects characters in typing_ until a Return moves them to scans_. boxAnswered drops any
 * unfinished typing and hands over the finished scans, leaving both empty.
 */
#include "monitor/foundation/dialogs/ScannerKeys.h"

#include <utility>

namespace monitor {

bool ScannerKeys::typed(const std::string& character) {
  if (typing_.empty() && character == " ") return false;
  typing_ += character;
  return true;
}

bool ScannerKeys::returnTyped() {
  if (typing_.empty()) return false;
  scans_.push_back(std::exchange(typing_, std::string()));
  return true;
}

std::vector<std::string> ScannerKeys::boxAnswered() {
  typing_.clear();
  return std::exchange(scans_, {});
}

}  // namespace monitor
