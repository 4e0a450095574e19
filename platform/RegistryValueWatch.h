#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/RegistryStore.h"

namespace platform {

/// Tells whether a registry value may have changed since the last look, for a poll every
/// millisecond: a look costs one status of the value's file (of the deepest folder of its key
/// while the value is missing) instead of a read. A status younger than a second is not
/// trusted, since a second write within one tick of the file system's clock may leave it as it
/// was.
class RegistryValueWatch {
 public:
  RegistryValueWatch(RegistryStore store, std::string keyPath, std::string name);

  /// True at the first look, and whenever the value may have been written, replaced or removed
  /// since the last look that said so; read the value after a true.
  bool changed();

 private:
  struct Status {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Status& other) const;
  };

  static Status statusOf(const std::filesystem::path& path);
  static bool isRecent(const Status& status);

  RegistryStore store_;
  std::string keyPath_;
  std::string name_;
  std::filesystem::path watched_;
  Status status_;
  bool trusted_ = false;
};

}  // namespace platform
