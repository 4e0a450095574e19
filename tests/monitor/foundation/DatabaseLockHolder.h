#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

/// Another program's write lock on a database file: a python3 process holds it under BEGIN
/// EXCLUSIVE (no other reads nor writes), or another `begin` such as BEGIN IMMEDIATE (others
/// still read), from the construction until release() or the end.
class DatabaseLockHolder {
 public:
  /// `scratch`: a path of the test's own, for the holder's program and its signal.
  DatabaseLockHolder(const std::filesystem::path& database, const std::filesystem::path& scratch,
                     const std::string& begin = "BEGIN EXCLUSIVE");
  ~DatabaseLockHolder() { release(); }
  DatabaseLockHolder(const DatabaseLockHolder&) = delete;
  DatabaseLockHolder& operator=(const DatabaseLockHolder&) = delete;

  /// Ends the lock: the holder rolls back and ends before this returns.
  void release();

 private:
  std::filesystem::path scratch_;
  FILE* pipe_ = nullptr;
};
