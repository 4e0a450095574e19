/*
 * Collects every name DeviceFileName gives for device bytes 0 to 255 with the suffix, folding A to
 * Z on both sides. It then removes each folder entry whose folded name is in that set.
 */
#include "suite/devlogs/EarlierDeviceFiles.h"

#include <set>
#include <system_error>

#include "platform/Folders.h"
#include "suite/devlogs/DayLog.h"

namespace fs = std::filesystem;

namespace {

// Letter case folded the same way for the names written and the names found: A to Z only.
std::string foldedCase(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::set<std::string> deviceFileNames(std::string_view suffix) {
  std::set<std::string> names;
  for (unsigned device = 0; device <= 0xFF; ++device) {
    const std::string name = DeviceFileName(static_cast<std::uint8_t>(device), suffix);
    // A device byte with no file name gives an empty string, which is left out of the set.
    if (!name.empty()) names.insert(foldedCase(name));
  }
  return names;
}

}  // namespace

std::string RemoveEarlierDeviceFiles(const fs::path& folder, std::string_view suffix) {
  const std::set<std::string> deviceFiles = deviceFileNames(suffix);
  std::string failure;
  for (const std::string& name : platform::fileNames(folder)) {
    if (deviceFiles.count(foldedCase(name)) == 0) continue;
    std::error_code error;
    // The error_code form of remove reports a failure through its result instead of throwing, so
    // later files are still tried; only the first failure's message is kept.
    if (!fs::remove(folder / name, error) && failure.empty()) failure = "Cannot remove " + (folder / name).string();
  }
  return failure;
}
