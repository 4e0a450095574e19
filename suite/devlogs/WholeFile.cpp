#include "suite/devlogs/WholeFile.h"

#include <sys/stat.h>

#include "suite/devlogs/OwnedFile.h"

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
  bytes.clear();
  const OwnedFile in(std::fopen(file.c_str(), "rb"));
  struct stat status {};
  // A folder opens too, and reports a size of its own making.
  if (!in || fstat(fileno(in.get()), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
  return !std::ferror(in.get());
}
