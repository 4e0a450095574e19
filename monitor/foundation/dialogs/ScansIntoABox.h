#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/foundation/dialogs/OpenModalDialogs.h"
#include "monitor/foundation/dialogs/ScannerKeys.h"

namespace monitor {

/// While it lives, what a barcode reader types into a box that waits for an answer and has no
/// field to type in (a message, a question, the print choice, the system's message box) is kept
/// as scans (ScannerKeys) for the barcode field to take once no box waits: a scan's Return
/// answers no box, and no ticket is lost beneath one. Only while `scanning` holds (the barcode
/// entry is on): otherwise every key is the box's. The keys are taken before GTK hands them to
/// any window: the toolkit never hears the system's own box's keys.
class ScansIntoABox {
 public:
  ScansIntoABox(const OpenModalDialogs& dialogs, std::function<bool()> scanning);
  ~ScansIntoABox();
  ScansIntoABox(const ScansIntoABox&) = delete;
  ScansIntoABox& operator=(const ScansIntoABox&) = delete;

  /// The box was answered: the scans kept, in the order typed (ScannerKeys::boxAnswered).
  std::vector<std::string> take() { return keys_.boxAnswered(); }

  /// A key pressed (GDK's key value and the modifiers held): true when it is kept, and so the
  /// box never hears it.
  bool pressed(unsigned keyValue, unsigned modifiers);

 private:
  /// The keys go to a box that keeps what a reader types.
  bool aBoxKeepsTheKeys() const;

  const OpenModalDialogs& dialogs_;
  std::function<bool()> scanning_;
  ScannerKeys keys_;
  unsigned snooper_ = 0;
};

}  // namespace monitor
