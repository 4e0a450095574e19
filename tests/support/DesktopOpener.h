#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

/// What the desktop's opener does with the address it is handed.
enum class OpenerKind {
  Opens,    // hands it to a browser
  Fails,    // says on standard error that nothing opens it, and ends with a failure, as
            // Debian's does with no browser
  Missing,  // there is no opener
};

/// While it lives, the test process finds its programs in a folder of its own only: that folder
/// holds an xdg-open of the kind asked for, which writes the address it is handed into a file
/// before it does what its kind does, or, `Missing`, nothing that opens anything.
class DesktopOpener {
 public:
  DesktopOpener(const std::filesystem::path& folder, OpenerKind kind);
  ~DesktopOpener();
  DesktopOpener(const DesktopOpener&) = delete;
  DesktopOpener& operator=(const DesktopOpener&) = delete;

  /// The address the opener was handed; empty while it has not run.
  std::string opened() const;

 private:
  std::filesystem::path folder_;
  std::string previousPath_;
};

/// The desktops a test of a button that opens an address runs on: one whose opener opens it, one
/// whose opener fails, and one where nothing does.
struct Desktop {
  const char* name;
  OpenerKind opener;
  bool opens() const { return opener == OpenerKind::Opens; }
};

inline constexpr Desktop kDesktops[] = {{"ABrowserOpensIt", OpenerKind::Opens},
                                        {"TheOpenerFails", OpenerKind::Fails},
                                        {"NothingOpensIt", OpenerKind::Missing}};

/// What the failing opener prints, as Debian's does.
inline constexpr const char* kOpenerFailureLine = "xdg-open: no method available for opening";

inline void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

inline std::string desktopName(const testing::TestParamInfo<Desktop>& info) { return info.param.name; }
