#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

/// The lock that lets one copy of the program run on a program folder at a time: the system's
/// lock on the folder's file tessivane.lock, taken at once or not at all and held while this
/// object lives. Of copies started together exactly one takes it, and the system lets go of it
/// when the copy ends, however it ends: whatever a crash left in the file stops no later start.
/// A copy refused the lock calls the copy that holds it to the front instead of opening a
/// message of its own, which that copy's window, shown a moment later, could cover.
class SingleInstance {
 public:
  explicit SingleInstance(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  /// Another live process holds the lock.
  bool anotherIsRunning() const { return anotherIsRunning_; }

  /// Why the lock could be neither taken nor found held (the file named, then the system's
  /// reason); empty when it was taken or another copy holds it.
  const std::string& failure() const { return failure_; }

  /// For the copy that holds the lock: from now on `comeForward` runs on the event loop
  /// whenever a copy started later calls this one.
  void answerLaterCopies(std::function<void()> comeForward);

  /// For a copy refused the lock: calls the copy that holds it to the front. False when no
  /// copy of this user answers there within a moment's patience (one that does not take calls,
  /// not yet, or is stopped): the caller then tells its user itself.
  bool callRunningCopy() const;

 private:
  class CallWatch;

  int descriptor_ = -1;
  bool anotherIsRunning_ = false;
  std::string failure_;
  std::unique_ptr<CallWatch> calls_;
};
