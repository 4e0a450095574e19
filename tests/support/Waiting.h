#pragma once

#include <chrono>
#include <functional>
#include <thread>

/// How long a test waits for what another thread or program does (a frame at a double, a
/// request, a file, a window, a process's start) before it counts as a hang: WAIT_SECONDS of
/// waiting.py. Generous, since the tests run under the sanitizers, several at once, on a machine
/// other sessions may load; they check what happens, never how fast.
inline constexpr std::chrono::seconds kWaitSeconds{300};

/// Asks the condition again and again until it holds or the deadline passes; its last answer.
/// For waits with no event loop to run (the doubles and the tests without windows); header-only,
/// so that the doubles, built without the tests, share it.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::steady_clock::duration deadline = kWaitSeconds) {
  const auto givenUp = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= givenUp) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
