#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace monitor {

/// Slows down the guessing of a user's password: after three wrong passwords in a row for
/// one name, each further try of that name waits 2 s, doubling with every failure up to
/// 30 s. A right password clears the name's count. Names compare without regard to the case
/// of ASCII letters, as the users table compares them.
class LoginThrottle {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit LoginThrottle(Clock clock = [] { return std::chrono::steady_clock::now(); });

  /// How long the name must still wait before it may try again; zero when it may try now.
  std::chrono::milliseconds waitFor(std::string_view name) const;

  void recordFailure(std::string_view name);
  void recordSuccess(std::string_view name);

 private:
  struct Failures {
    int inARow = 0;
    std::chrono::steady_clock::time_point nextTry;
  };

  Clock clock_;
  std::map<std::string, Failures, std::less<>> failures_;
};

/// The program's throttle: its counts last for the run.
LoginThrottle& loginThrottle();

}  // namespace monitor
