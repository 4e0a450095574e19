#pragma once

#include <filesystem>
#include <string>

/// A fresh temporary folder that holds the program's folder (ORBANEX_HOME, TESSIVANE_HOME)
/// and the Morvantile folder (MORVANTILE_ROOT) while it lives; removed afterwards. Orbanex's
/// settings are read anew from it, and forgotten again at its end.
class TestFolders {
 public:
  TestFolders();
  ~TestFolders();
  TestFolders(const TestFolders&) = delete;
  TestFolders& operator=(const TestFolders&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path programFolder() const { return root_ / "program"; }
  std::filesystem::path morvantileFolder() const { return root_ / "Morvantile"; }

 private:
  std::filesystem::path root_;
};

/// Writes bytes to a file, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& bytes);

/// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

/// Runs a command line through the shell and returns its standard output; the exit status
/// goes to `status` when given.
std::string runCommand(const std::string& commandLine, int* status = nullptr);
