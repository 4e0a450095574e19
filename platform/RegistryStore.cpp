#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// A key or value name that cannot leave its folder: no separators, no "." or "..".
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The key path's names; nothing when one of them is not a plain name.
std::optional<std::vector<std::string>> keyNames(std::string_view keyPath) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= keyPath.size()) {
    std::size_t end = keyPath.find('\\', start);
    if (end == std::string_view::npos) end = keyPath.size();
    const std::string_view name = keyPath.substr(start, end - start);
    if (!name.empty()) {
      if (!isPlainName(name)) return std::nullopt;
      names.emplace_back(name);
    }
    start = end + 1;
  }
  return names;
}

int statusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kRegistryNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kRegistryAccessDenied;
    default:
      return kRegistryFailure;
  }
}

// The key's folder as it exists, each name found without regard to case.
std::optional<fs::path> existingKey(const fs::path& root, const std::vector<std::string>& names) {
  fs::path folder = root;
  for (const std::string& name : names) {
    const std::optional<fs::path> found = findIgnoringCase(folder, name);
    std::error_code error;
    if (!found || !fs::is_directory(*found, error)) return std::nullopt;
    folder = *found;
  }
  return folder;
}

// The value's file as it exists, or where a new one goes.
fs::path valueFile(const fs::path& key, std::string_view name) {
  return findIgnoringCase(key, name).value_or(key / name);
}

// Reads a value's file; one terminating NUL is dropped.
int readValueFile(const fs::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return statusOfErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kRegistryNotFound;
  }
  std::string bytes;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
  const int error = errno;
  ::close(fd);
  if (count < 0) return statusOfErrno(error);
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  text = std::move(bytes);
  return kRegistryOk;
}

// The value's file holds exactly `text` and is its owner's only: writing it again would change
// nothing but cost a sync.
bool holdsAlready(const fs::path& file, std::string_view text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
              info.st_size == static_cast<off_t>(text.size());
  if (same) {
    std::string bytes(text.size() + 1, '\0');  // one more, to see a file that grew meanwhile
    same = ::read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(text.size()) &&
           std::string_view(bytes.data(), text.size()) == text;
  }
  ::close(fd);
  return same;
}

// A missing key's folder is made for its owner only; an existing one keeps the modes its
// owner gave it.
bool createKeyFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), S_IRWXU) == 0) return true;
  if (errno != EEXIST) return false;
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  errno = ENOTDIR;
  return false;
}

}  // namespace

RegistryStore::RegistryStore() : root_(morvantileRoot() / "registry") {}

RegistryStore::RegistryStore(fs::path root) : root_(std::move(root)) {}

int RegistryStore::read(std::string_view keyPath, std::string_view name, std::string& text) const {
  const std::optional<std::vector<std::string>> names = keyNames(keyPath);
  if (!names || !isPlainName(name)) return kRegistryInvalidName;
  // The spelling the writer used is the usual case, and a poll every millisecond reads it.
  fs::path exact = root_;
  for (const std::string& keyName : *names) exact /= keyName;
  int status = readValueFile(exact / name, text);
  if (status != kRegistryNotFound) return status;
  const std::optional<fs::path> key = existingKey(root_, *names);
  if (!key) return kRegistryNotFound;
  return readValueFile(valueFile(*key, name), text);
}

int RegistryStore::write(std::string_view keyPath, std::string_view name, std::string_view text) const {
  const std::optional<std::vector<std::string>> names = keyNames(keyPath);
  if (!names || !isPlainName(name)) return kRegistryInvalidName;
  const std::string_view value = text.substr(0, text.find('\0'));
  if (const std::optional<fs::path> key = existingKey(root_, *names); key && holdsAlready(valueFile(*key, name), value)) {
    return kRegistryOk;
  }
  std::error_code error;
  fs::create_directories(root_, error);
  if (error) return statusOfErrno(error.value());
  fs::path folder = root_;
  for (const std::string& keyName : *names) {
    folder = findIgnoringCase(folder, keyName).value_or(folder / keyName);
    if (!createKeyFolder(folder)) return statusOfErrno(errno);
  }
  if (!replaceFileAtomically(valueFile(folder, name), value)) return statusOfErrno(errno);
  return kRegistryOk;
}

int RegistryStore::remove(std::string_view keyPath, std::string_view name) const {
  const std::optional<std::vector<std::string>> names = keyNames(keyPath);
  if (!names || !isPlainName(name)) return kRegistryInvalidName;
  const std::optional<fs::path> key = existingKey(root_, *names);
  if (!key) return kRegistryNotFound;
  const std::optional<fs::path> file = findIgnoringCase(*key, name);
  std::error_code error;
  if (!file || !fs::is_regular_file(*file, error)) return kRegistryNotFound;
  if (!fs::remove(*file, error)) return error ? statusOfErrno(error.value()) : kRegistryNotFound;
  return kRegistryOk;
}

fs::path RegistryStore::location(std::string_view keyPath, std::string_view name) const {
  const std::optional<std::vector<std::string>> names = keyNames(keyPath);
  if (!names || !isPlainName(name)) return root_;
  fs::path folder = root_;
  for (const std::string& keyName : *names) {
    const std::optional<fs::path> found = findIgnoringCase(folder, keyName);
    std::error_code error;
    if (!found || !fs::is_directory(*found, error)) return folder;
    folder = *found;
  }
  return findIgnoringCase(folder, name).value_or(folder);
}

}  // namespace platform
