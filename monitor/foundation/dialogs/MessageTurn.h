#pragma once

#include <functional>
#include <memory>

namespace monitor {

/// Messages raised while the program waits for the cash machine take their turn after the
/// wait. A box opened during the wait would keep the waiting caller, and with it the booking
/// of what the machine did, until a person closed it; so while a hold lives a message is kept,
/// and shown from the event loop once no hold is left, one at a time in the order raised. The
/// user-interface thread's only.
class MessageTurn {
 public:
  /// Keeps the messages raised while the returned object lives.
  static std::shared_ptr<void> hold();
  /// A hold lives.
  static bool held();
  /// Messages are kept, to be shown once no hold is left.
  static bool waiting();
  /// Shows a message: `box` opens it and returns once it is closed. At once, or, while a hold
  /// lives, once no hold is left.
  static void show(std::function<void()> box);
};

}  // namespace monitor
