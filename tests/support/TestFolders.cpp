/*
 * Gives a test a fresh temporary tree and points the program-folder variables at it. Settings are
 * forgotten after the variables change and again after they are removed, so each read sees the
 * current folders.
 */
#include "tests/support/TestFolders.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "suite/links/settings/SettingsForTests.h"

TestFolders::TestFolders() {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvantile-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, hence the writable copy.
  root_ = mkdtemp(pattern.data());
  std::filesystem::create_directories(programFolder());
  std::filesystem::create_directories(morvantileFolder());
  setenv("ORBANEX_HOME", programFolder().c_str(), 1);
  setenv("TESSIVANE_HOME", programFolder().c_str(), 1);
  setenv("MORVANTILE_ROOT", morvantileFolder().c_str(), 1);
  forgetSettings();
}

TestFolders::~TestFolders() {
  unsetenv("ORBANEX_HOME");
  unsetenv("TESSIVANE_HOME");
  unsetenv("MORVANTILE_ROOT");
  forgetSettings();
  // Uses the non-throwing overload, as a destructor must not throw when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // Binary, so the bytes are written unchanged.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string runCommand(const std::string& commandLine, int* status) {
  std::string output;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return output;
  }
  char buffer[4096];
  // Reads until fread returns 0 at the end of the output.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int result = pclose(pipe);
  // A command ended by a signal gives -1.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}
