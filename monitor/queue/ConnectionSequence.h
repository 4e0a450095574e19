#pragma once

#include <functional>
#include <string>

/// What connecting to the machine and leaving it do, in what order. A connection sets the
/// program's connected flag first (the machine is read only while connected); connected, it is
/// logged, the calls a death left at the machine are settled and the balance is checked
/// against what the program left it with; refused, it is logged and shown with the machine's
/// error. Leaving stores the exit balance while the machine can still be read, then
/// disconnects, logs it and clears the flag.
class ConnectionSequence {
 public:
  /// `setConnected` keeps the program's connected flag (the main window's).
  explicit ConnectionSequence(std::function<void(bool)> setConnected);

  /// Connects the program's machine to `address`.
  void connect(const std::string& address);

  /// Leaves the program's machine.
  void disconnect();

 private:
  void showRefusal(int code, const std::string& description);

  std::function<void(bool)> setConnected_;
};
