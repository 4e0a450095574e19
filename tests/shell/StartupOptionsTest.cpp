#include "suite/shell/StartupOptions.h"

#include <gtest/gtest.h>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"

using Mailbox = StartupOptions::Mailbox;

TEST(StartupOptions, CommandLineTable) {
  struct Row {
    std::vector<wxString> arguments;
    ScreenId firstScreen;
    bool boxMode;
    bool staffMode;
    Mailbox mailbox;
    const char* path;
    bool pathIsFolder;
  };
  const std::vector<Row> rows = {
      {{}, ScreenId::Inicial, false, false, Mailbox::Support, "", false},
      {{"box"}, ScreenId::Inicial, true, false, Mailbox::Support, "", false},
      {{"Box"}, ScreenId::Inicial, true, false, Mailbox::Support, "", false},
      {{"BOXES"}, ScreenId::Ana, false, false, Mailbox::Support, "BOXES", false},
      {{"logs/Bulk13.log"}, ScreenId::Ana, false, false, Mailbox::Support, "logs/Bulk13.log", false},
      {{"ANA", "BOX"}, ScreenId::Ana, false, false, Mailbox::Support, "BOX", false},
      {{"anadir", "/logs", "Day.log"}, ScreenId::Ana, false, false, Mailbox::Support, "Day.log", true},
      {{"ANADIR", "/logs"}, ScreenId::LogsAnalisis, false, false, Mailbox::Support, "/logs", true},
      {{"XPA", "XPB"}, ScreenId::Inicial, false, true, Mailbox::StaffB, "", false},
      {{"xpa"}, ScreenId::Inicial, false, true, Mailbox::StaffA, "", false},
      {{"ANA", "f.log", "BOX"}, ScreenId::Ana, true, false, Mailbox::Support, "f.log", false},
      {{"ANA"}, ScreenId::Inicial, false, false, Mailbox::Support, "", false},
      {{"BOX", "ANADIR"}, ScreenId::Inicial, true, false, Mailbox::Support, "", false},
  };
  for (const Row& row : rows) {
    const StartupOptions options = parseCommandLine(row.arguments);
    wxString label;
    for (const wxString& argument : row.arguments) label += argument + " ";
    EXPECT_EQ(options.firstScreen, row.firstScreen) << label;
    EXPECT_EQ(options.boxMode, row.boxMode) << label;
    EXPECT_EQ(options.staffMode, row.staffMode) << label;
    EXPECT_EQ(options.mailbox, row.mailbox) << label;
    EXPECT_EQ(options.analysisPath, row.path) << label;
    EXPECT_EQ(options.analysisPathIsFolder, row.pathIsFolder) << label;
  }
}

// A settings value is UTF-8 whatever the process locale; a mailbox beyond ASCII arrives whole,
// for the log mail to judge.
TEST(StartupOptions, MailboxSettingsAreReadAsUtf8) {
  const std::string withAccent = "t\xC3\xA9" "cnico@example.com";
  const std::string withC1 = "soporte\xC2\x85@example.com";
  overrideSetting(settings::staffMailboxA, withAccent);
  overrideSetting(settings::supportMailbox, withC1);
  EXPECT_EQ(mailboxAddress(Mailbox::StaffA).utf8_string(), withAccent);
  EXPECT_EQ(mailboxAddress(Mailbox::Support).utf8_string(), withC1);
  EXPECT_TRUE(isDefaultSupportMailbox(wxString::FromUTF8(withC1)));
  forgetSetting(settings::staffMailboxA);
  forgetSetting(settings::supportMailbox);
}
