#include "suite/devlogs/WholeFile.h"

#include <sys/stat.h>

#include <system_error>

#include "suite/devlogs/OwnedFile.h"

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
  bytes.clear();
  // A folder would open and report a size of its own making; a pipe would block the open.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const OwnedFile in(std::fopen(file.c_str(), "rb"));
  struct stat status {};
  if (!in || fstat(fileno(in.get()), &status) != 0) return false;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
  return !std::ferror(in.get());
}
