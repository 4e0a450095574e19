#include "suite/shell/StartupOptions.h"

#include "suite/links/settings/SettingsTable.h"

namespace {

// Upper-cases a to z only, whatever the locale says of other letters.
wxString asciiUpper(const wxString& text) {
  wxString upper;
  for (wxUniChar c : text) upper += (c >= 'a' && c <= 'z') ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
  return upper;
}

}  // namespace

StartupOptions parseCommandLine(const std::vector<wxString>& arguments) {
  StartupOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const wxString word = asciiUpper(arguments[i]);
    const bool hasNext = i + 1 < arguments.size();
    if (word == "BOX") {
      options.boxMode = true;
    } else if (word == "XPA" || word == "XPB") {
      options.staffMode = true;
      options.mailbox = word == "XPA" ? StartupOptions::Mailbox::StaffA : StartupOptions::Mailbox::StaffB;
    } else if (word == "ANA" || word == "ANADIR") {
      if (!hasNext) continue;
      options.analysisPath = arguments[++i];
      options.firstScreen = word == "ANA" ? ScreenId::Ana : ScreenId::LogsAnalisis;
      if (word == "ANADIR") options.analysisPathIsFolder = true;
    } else {
      options.analysisPath = arguments[i];
      options.firstScreen = ScreenId::Ana;
    }
  }
  return options;
}

const TextSetting& mailboxSetting(StartupOptions::Mailbox mailbox) {
  switch (mailbox) {
    case StartupOptions::Mailbox::StaffA: return settings::staffMailboxA;
    case StartupOptions::Mailbox::StaffB: return settings::staffMailboxB;
    default: return settings::supportMailbox;
  }
}

// Settings are UTF-8, whatever the process locale says.
wxString mailboxAddress(StartupOptions::Mailbox mailbox) { return wxString::FromUTF8(mailboxSetting(mailbox).value()); }

bool isDefaultSupportMailbox(const wxString& address) {
  return address == mailboxAddress(StartupOptions::Mailbox::Support);
}
