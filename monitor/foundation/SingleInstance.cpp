#include "monitor/foundation/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SingleInstance::SingleInstance(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "tessivane.lock";
  // Not inherited: a program this copy starts (the connector) must not keep the folder locked
  // once the copy has ended.
  descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  if (descriptor_ >= 0 && errno == EWOULDBLOCK) {
    anotherIsRunning_ = true;
    return;
  }
  failure_ = file.string() + ": " + std::strerror(errno);
}

// The file stays: were it removed, a copy that had just opened it could lock the removed file
// while another copy locked a new one, and both would run.
SingleInstance::~SingleInstance() {
  if (descriptor_ >= 0) ::close(descriptor_);
}
