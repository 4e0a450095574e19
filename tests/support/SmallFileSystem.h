#pragma once

#include <cstddef>
#include <filesystem>

/// A file system of a few hundred KiB (tmpfs) mounted on a folder while it lives, so that a
/// write runs out of space as on a full disk: partly written, then ENOSPC. Mounting needs
/// root; elsewhere `mounted()` is false and the folder is an ordinary one.
class SmallFileSystem {
 public:
  SmallFileSystem(std::filesystem::path folder, std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};
