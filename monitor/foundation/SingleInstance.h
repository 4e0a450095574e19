#pragma once

#include <filesystem>
#include <memory>

class wxSingleInstanceChecker;

/// The lock that lets one copy of the program run on a program folder at a time: a lock file
/// in the folder holding the running copy's process id.
class SingleInstance {
 public:
  explicit SingleInstance(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  /// Another live process holds the lock.
  bool anotherIsRunning() const;

 private:
  std::unique_ptr<wxSingleInstanceChecker> checker_;
};
