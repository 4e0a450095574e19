#pragma once

#include <string>

/// The machine's answer to a call that failed, as the call returned it: its error code (0 when
/// no call failed, or a failure that the machine gave no code for) and its text. Kept apart from
/// the machine object's, which the next call (a balance reading among them) overwrites.
struct MachineFault {
  int code = 0;
  std::string text;

  /// The call lost the link to the machine.
  bool linkLost() const { return code == 1; }
};
