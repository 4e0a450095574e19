/*
 * Tells whether a registry value may have changed by comparing one stat of its current location
 * with the status kept at the last true answer. Only a true answer looks up the location again, so
 * a value that appears is seen through its key folder's entries changing. The kept status is
 * trusted only when its change time was over a second old at that look.
 */
#include "platform/RegistryValueWatch.h"

#include <sys/stat.h>

#include <utility>

namespace platform {

namespace {

// Whole seconds only: a change at 100.9 s seen at 101.2 s gives 101 - 100 = 1, so it is still
// recent.
constexpr time_t kUntrustedSeconds = 1;

bool sameTime(const timespec& one, const timespec& other) {
  return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

}  // namespace

bool RegistryValueWatch::Status::operator==(const Status& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

RegistryValueWatch::RegistryValueWatch(RegistryStore store, std::string keyPath, std::string name)
    : store_(std::move(store)), keyPath_(std::move(keyPath)), name_(std::move(name)) {}

bool RegistryValueWatch::changed() {
  // The first look has trusted_ false, so it says true; while untrusted, every look says true
  // until the status ages.
  if (trusted_ && statusOf(watched_) == status_) return false;
  watched_ = store_.location(keyPath_, name_);
  status_ = statusOf(watched_);
  trusted_ = !isRecent(status_);
  return true;
}

RegistryValueWatch::Status RegistryValueWatch::statusOf(const std::filesystem::path& path) {
  struct stat info {};
  // A path that cannot be stat'ed gives an all-zero status with exists false, so two missing looks
  // compare equal.
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The inode's change time moves with every write, and no program can set it back.
bool RegistryValueWatch::isRecent(const Status& status) {
  if (!status.exists) return false;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - status.changed.tv_sec <= kUntrustedSeconds;
}

}  // namespace platform
