#pragma once

#include <functional>
#include <memory>

namespace monitor {

/// Messages nobody's answer waits for take their turn: after a wait for the cash machine, and
/// after any box that waits for an answer. A box opened during the wait would keep the waiting
/// caller, and with it the booking of what the machine did, until a person closed it; one opened
/// over a box still unanswered would hide that box. So while a hold lives or such a box is open
/// (the installed OpenModalDialogs), a message is kept, and shown from the event loop once
/// neither is, one at a time in the order raised. The user-interface thread's only.
class MessageTurn {
 public:
  /// Keeps the messages raised while the returned object lives.
  static std::shared_ptr<void> hold();
  /// A hold lives.
  static bool held();
  /// Messages are kept, to be shown once no hold is left and no box waits.
  static bool waiting();
  /// Shows a message: `box` opens it and returns once it is closed. At once, or, while a hold
  /// lives, a box waits for its answer or messages raised before it are kept, in its turn.
  static void show(std::function<void()> box);
  /// A box was answered: the kept messages take their turn from the event loop.
  static void boxAnswered();
  /// Shows the kept messages now, one at a time, unless a hold lives or a box waits: for a caller
  /// that goes on only once they are read (an operation asked again after what it told).
  static void showKeptNow();
};

}  // namespace monitor
