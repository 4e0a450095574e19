#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

/// While it lives, the test process finds its programs in a folder of its own only: with
/// `opens`, that folder holds an xdg-open that writes the address it is handed into a file, as
/// the desktop's opener hands it to a browser; without, nothing there opens anything.
class DesktopOpener {
 public:
  DesktopOpener(const std::filesystem::path& folder, bool opens);
  ~DesktopOpener();
  DesktopOpener(const DesktopOpener&) = delete;
  DesktopOpener& operator=(const DesktopOpener&) = delete;

  /// The address the opener was handed; empty while it has not run.
  std::string opened() const;

 private:
  std::filesystem::path folder_;
  std::string previousPath_;
};

/// The desktops a test of a button that opens an address runs on: one whose opener opens it, and
/// one where nothing does.
struct Desktop {
  const char* name;
  bool opens;
};

inline constexpr Desktop kDesktops[] = {{"ABrowserOpensIt", true}, {"NothingOpensIt", false}};

inline void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

inline std::string desktopName(const testing::TestParamInfo<Desktop>& info) { return info.param.name; }
