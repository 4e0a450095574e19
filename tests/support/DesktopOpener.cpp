/*
 * Writes a shell xdg-open into the folder that saves its first argument to xdg-open.opened and,
 * for Fails, also prints the failure line and exits with 3. PATH is then that folder alone until
 * the destructor puts the previous value back; opened() reads the saved file.
 */
#include "tests/support/DesktopOpener.h"

#include <stdlib.h>

#include "tests/support/TestFolders.h"

DesktopOpener::DesktopOpener(const std::filesystem::path& folder, OpenerKind kind) : folder_(folder) {
  std::filesystem::create_directories(folder_);
  if (kind != OpenerKind::Missing) {
    const std::filesystem::path opener = folder_ / "xdg-open";
    const std::string failure = std::string("echo \"") + kOpenerFailureLine + " '$1'\" >&2\nexit 3\n";
    writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n" + (kind == OpenerKind::Fails ? failure : ""));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  }
  const char* path = getenv("PATH");
  previousPath_ = path ? path : "";
  setenv("PATH", folder_.c_str(), 1);
}

DesktopOpener::~DesktopOpener() { setenv("PATH", previousPath_.c_str(), 1); }

std::string DesktopOpener::opened() const { return readFile(folder_ / "xdg-open.opened"); }
