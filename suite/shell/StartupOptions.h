#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "suite/links/settings/Settings.h"
#include "suite/shell/ScreenId.h"

/// What the command line asks of start-up.
struct StartupOptions {
  enum class Mailbox { Support, StaffA, StaffB };

  ScreenId firstScreen = ScreenId::Inicial;
  bool boxMode = false;
  bool staffMode = false;
  Mailbox mailbox = Mailbox::Support;
  std::filesystem::path analysisPath;
  bool analysisPathIsFolder = false;
};

/// Reads the arguments after the program's name, as the bytes the program was given: BOX,
/// XPA, XPB, ANA path, ANADIR folder (switches compared with a to z upper-cased), anything
/// else a path to analyse. A path keeps its bytes whatever the locale could make of them. A
/// later argument overrides an earlier one; ANA or ANADIR with nothing after it is ignored.
StartupOptions parseCommandLine(const std::vector<std::string>& arguments);

/// Why the path the command line names cannot be analysed on the first screen, as the
/// technician is told it: what is wrong, the path, and how to start Orbanex on one that can.
/// A trace (screen 11) is a file that can be read and holds something; a folder of day logs
/// (screen 8) holds a day log of some weekday. Nothing when it can be analysed, or when the
/// first screen analyses nothing.
std::optional<wxString> analysisPathProblem(ScreenId firstScreen, const std::filesystem::path& path);

/// The setting that names a mailbox: "support_mailbox", "staff_mailbox_a" or "staff_mailbox_b".
const TextSetting& mailboxSetting(StartupOptions::Mailbox mailbox);

/// The mailbox that receives the log mail: the support mailbox, or a staff mailbox chosen on
/// the command line (its setting's value).
wxString mailboxAddress(StartupOptions::Mailbox mailbox);

/// The log mail goes to the built-in support mailbox, not to a staff mailbox.
bool isDefaultSupportMailbox(const wxString& address);
