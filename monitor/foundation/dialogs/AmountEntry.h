#pragma once

#include <string_view>
#include <utility>

#include "monitor/foundation/KeySending.h"
#include "monitor/foundation/UserLocale.h"

namespace monitor {

/// The amount keypad's field as keys edit it, from the keyboard and from the keypad's own keys
/// alike. It opens on a starting amount, which the first key replaces whole wherever a click, a
/// tap or the focus left the caret or the selection; later keys edit at the caret as in any box.
/// A thousands separator typed arrives as the decimal separator.
class AmountEntry {
 public:
  /// The keys that edit: the backspace and the delete key; any other key is the text it types.
  static constexpr std::string_view kBackspace = "\b";
  static constexpr std::string_view kDelete = "\x7F";

  explicit AmountEntry(MonetaryConventions conventions) : conventions_(std::move(conventions)) {}

  /// The field holds a starting amount again: the next key replaces it.
  void start() { edited_ = false; }

  /// The field after the key.
  GlobalVars::TextBoxEdit type(std::string_view key, GlobalVars::TextBoxEdit field);

 private:
  MonetaryConventions conventions_;
  bool edited_ = false;
};

}  // namespace monitor
