/*
 * Tests the startup options. parseCommandLine is checked against a table of argument lists; each
 * row gives the expected first screen, box and staff modes, mailbox, analysis path and folder
 * flag. analysisPathProblem gives no text when the first screen can analyse the path, or analyses
 * nothing. Otherwise it gives a message that names the problem and the path and then tells how to
 * start. mailboxAddress reads mailbox settings as UTF-8, whatever the process locale.
 */
#include "suite/shell/StartupOptions.h"

#include <gtest/gtest.h>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/support/TestFolders.h"
#include "tests/support/UnprivilegedRun.h"

using Mailbox = StartupOptions::Mailbox;

TEST(StartupOptions, CommandLineTable) {
  struct Row {
    std::vector<std::string> arguments;
    ScreenId firstScreen;
    bool boxMode;
    bool staffMode;
    Mailbox mailbox;
    const char* path;
    bool pathIsFolder;
  };
  // The rows show these rules. Keywords match in any case, but only as whole words, so "BOXES" is
  // taken as a path for Ana. A first argument that is no keyword is a path for Ana. ANA or ANADIR
  // with no path stays on Inicial. A keyword after ANA's path still counts, as BOX does in the
  // f.log row. With XPA and then XPB, the last one sets the staff mailbox. A keyword joined to a
  // byte that is not valid UTF-8 is no keyword.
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
      {{"ANA", "d\xC3\xAD" "a \xFF.log"}, ScreenId::Ana, false, false, Mailbox::Support, "d\xC3\xAD" "a \xFF.log",
       false},
      {{"anadir\xFF"}, ScreenId::Ana, false, false, Mailbox::Support, "anadir\xFF", false},
  };
  for (const Row& row : rows) {
    const StartupOptions options = parseCommandLine(row.arguments);
    std::string label;
    // Joins the arguments into a label, so that a failing row names its own command line.
    for (const std::string& argument : row.arguments) label += argument + " ";
    EXPECT_EQ(options.firstScreen, row.firstScreen) << label;
    EXPECT_EQ(options.boxMode, row.boxMode) << label;
    EXPECT_EQ(options.staffMode, row.staffMode) << label;
    EXPECT_EQ(options.mailbox, row.mailbox) << label;
    // Both sides are compared as std::filesystem::path, so the row's text is turned into a path
    // the same way.
    EXPECT_EQ(options.analysisPath, std::filesystem::path(row.path)) << label;
    EXPECT_EQ(options.analysisPathIsFolder, row.pathIsFolder) << label;
  }
}

// A path the first screen cannot analyse is told with what is wrong, the path itself, and how
// to start Orbanex on one it can; a path it can analyse, or a first screen that analyses
// nothing, is not.
TEST(StartupOptions, APathTheFirstScreenCannotAnalyseIsToldWithWhatToGiveInstead) {
  struct Row {
    ScreenId firstScreen;
    std::string path;
    std::optional<std::string> problem;
  };
  TestFolders folders;
  const std::string root = folders.root().string();
  // The set-up: a non-empty trace; an empty log; a folder holding log3.log; a folder holding only
  // a text file; and an empty folder.
  writeFile(folders.root() / "Hopper03.log", "a trace");
  writeFile(folders.root() / "empty" / "SCR31.log", "");
  writeFile(folders.root() / "days" / "log3.log", "a day log");
  writeFile(folders.root() / "other" / "notes.txt", "no day log");
  std::filesystem::create_directories(folders.root() / "nothing");
  // The rows show that a lower-case log3.log counts as a day log, that /dev/null is no log file,
  // and that a first screen of Inicial never yields a problem, even for a missing path.
  const std::vector<Row> rows = {
      {ScreenId::Ana, root + "/Hopper03.log", std::nullopt},
      {ScreenId::Ana, root + "/missing.log",
       "El archivo no existe:\n" + root + "/missing.log\nUso: orbanex ANA archivo-de-log"},
      {ScreenId::Ana, root + "/days", "Es una carpeta, no un archivo de log:\n" + root +
                                          "/days\nPara una carpeta: orbanex ANADIR carpeta"},
      {ScreenId::Ana, "/dev/null", "No es un archivo de log:\n/dev/null\nUso: orbanex ANA archivo-de-log"},
      {ScreenId::Ana, root + "/empty/SCR31.log", "El archivo está vacío:\n" + root +
                                                     "/empty/SCR31.log\nNada que analizar: indique otro archivo."},
      {ScreenId::LogsAnalisis, root + "/days", std::nullopt},
      {ScreenId::LogsAnalisis, root + "/gone",
       "La carpeta no existe:\n" + root + "/gone\nUso: orbanex ANADIR carpeta-de-logs"},
      {ScreenId::LogsAnalisis, root + "/Hopper03.log", "Es un archivo, no es una carpeta:\n" + root +
                                                           "/Hopper03.log\nPara un archivo: orbanex ANA archivo"},
      {ScreenId::LogsAnalisis, root + "/nothing", "La carpeta no tiene logs de día (LOG0.LOG a LOG6.LOG):\n" + root +
                                                      "/nothing\nUso: orbanex ANADIR carpeta-de-logs"},
      {ScreenId::LogsAnalisis, root + "/other", "La carpeta no tiene logs de día (LOG0.LOG a LOG6.LOG):\n" + root +
                                                    "/other\nUso: orbanex ANADIR carpeta-de-logs"},
      {ScreenId::Inicial, root + "/missing.log", std::nullopt},
      // A byte that starts no UTF-8 character is shown as the replacement character.
      {ScreenId::Ana, root + "/d\xC3\xAD" "a \xFF.log",
       "El archivo no existe:\n" + root + "/d\xC3\xAD" "a \xEF\xBF\xBD.log\nUso: orbanex ANA archivo-de-log"},
  };
  for (const Row& row : rows) {
    const std::optional<wxString> problem = analysisPathProblem(row.firstScreen, row.path);
    // Turns the wxString into UTF-8, so each row's expected text is compared byte for byte, and
    // nullopt when there is no problem.
    EXPECT_EQ(problem ? std::optional(problem->utf8_string()) : std::nullopt, row.problem) << row.path;
  }
}

TEST(StartupOptions, ATraceThatCannotBeReadIsTold) {
  if (ranAsUnprivilegedUser()) return;  // root reads a file of mode 000
  TestFolders folders;
  const std::filesystem::path trace = folders.root() / "Hopper03.log";
  writeFile(trace, "a trace");
  // With no permissions at all, opening the trace for reading fails for a user without special
  // rights, and analysisPathProblem has to say so.
  std::filesystem::permissions(trace, std::filesystem::perms::none);
  const std::optional<wxString> problem = analysisPathProblem(ScreenId::Ana, trace);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->utf8_string(),
            "No se puede leer el archivo:\n" + trace.string() + "\nCompruebe sus permisos de lectura.");
}

// A settings value is UTF-8 whatever the process locale; a mailbox beyond ASCII arrives whole,
// for the log mail to judge.
TEST(StartupOptions, MailboxSettingsAreReadAsUtf8) {
  // Both values hold characters outside ASCII in UTF-8. mailboxAddress must give them back byte
  // for byte, with nothing dropped or replaced.
  const std::string withAccent = "t\xC3\xA9" "cnico@example.com";
  const std::string withC1 = "soporte\xC2\x85@example.com";
  overrideSetting(settings::staffMailboxA, withAccent);
  overrideSetting(settings::supportMailbox, withC1);
  EXPECT_EQ(mailboxAddress(Mailbox::StaffA).utf8_string(), withAccent);
  EXPECT_EQ(mailboxAddress(Mailbox::Support).utf8_string(), withC1);
  // The support mailbox, overridden with withC1, still counts as the default one when it is passed
  // back in.
  EXPECT_TRUE(isDefaultSupportMailbox(wxString::FromUTF8(withC1)));
  // The overrides are removed so later tests read the usual mailbox settings.
  forgetSetting(settings::staffMailboxA);
  forgetSetting(settings::supportMailbox);
}
