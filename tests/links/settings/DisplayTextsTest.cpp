/*
 * Tests the display-text and ini helpers. GetText reads the program folder's OBXLang.ini again on
 * every call, matches section and key in any letter case, turns written \n and \r escapes into
 * real line breaks, and falls back to its default text when no file or key is found. It reads
 * values that are not UTF-8 as Windows-1252 and cuts long values. Other tests cover the
 * credentials file's permissions and the letter-case-blind check for a day log.
 */
#include "suite/links/settings/DisplayTexts.h"

#include <sys/stat.h>

#include <clocale>

#include <gtest/gtest.h>

#include "suite/links/machine/MachineState.h"
#include "tests/support/TestFolders.h"

namespace {

// Each test gets its own folders, so a language file written by one test is not seen by another.
class DisplayTextsTest : public testing::Test {
 protected:
  TestFolders folders;
  void writeLanguageFile(const std::string& text) { writeFile(folders.programFolder() / "OBXLang.ini", text); }
};

}  // namespace

TEST_F(DisplayTextsTest, WithoutALanguageFileEveryTextIsItsDefault) {
  EXPECT_EQ(GetText("pnlLogs", "envioLogs0", "ENVÍO DE LOGS"), wxString::FromUTF8("ENVÍO DE LOGS"));
  // Defaults also have their \n and \r\n escapes turned into line breaks, not only values read
  // from the file.
  EXPECT_EQ(GetText("pnlLogs", "x", "one\\ntwo"), "one\ntwo");
  EXPECT_EQ(GetText("pnlLogs", "x", "one\\r\\ntwo"), "one\r\ntwo");
}

TEST_F(DisplayTextsTest, DefaultsSurviveTheCLocale) {
  // Under the C locale, a non-ASCII default must still come back with the same UTF-8 bytes.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(GetText("pnlMessageBox", "envioLogs2", "Proceso de envío...").utf8_string(), "Proceso de envío...");
}

TEST_F(DisplayTextsTest, ValuesComeFromTheFileAtEveryCall) {
  writeLanguageFile("[common]\nerrorTimeout=Tiempo agotado\n");
  EXPECT_EQ(GetText("Common", "ERRORTIMEOUT", "Error de timeout"), "Tiempo agotado");
  // The file is rewritten between calls; the second call sees the new value because nothing is
  // cached.
  writeLanguageFile("[common]\nerrorTimeout=Timed out\\nTry again\n");
  EXPECT_EQ(GetText("common", "errorTimeout", "Error de timeout"), "Timed out\nTry again");
}

TEST_F(DisplayTextsTest, AValueThatIsNotUtf8IsReadAsWindows1252NotEmptied) {
  writeLanguageFile("[pnlLogs]\nenvioLogs0=ENV\xCD" "O\n");
  EXPECT_EQ(GetText("pnlLogs", "envioLogs0", "x"), wxString::FromUTF8("ENVÍO"));
}

TEST_F(DisplayTextsTest, LongValuesAreCutAfter2047Characters) {
  // A 3000-character value comes back cut to 2047 characters.
  writeLanguageFile("[a]\nb=" + std::string(3000, 'x') + "\n");
  EXPECT_EQ(GetText("a", "b", "").length(), 2047u);
}

TEST_F(DisplayTextsTest, WriteIniKeepsCredentialsPrivate) {
  ASSERT_TRUE(WriteIni(kCredentialsFile, "pnlConnectar", "seed", "123456"));
  EXPECT_EQ(ReadIni(kCredentialsFile, "pnlConnectar", "seed", "0"), "123456");
  struct stat info {};
  ASSERT_EQ(stat((folders.programFolder() / "OBXCredentials.ini").c_str(), &info), 0);
  // Only the owner may read or write the credentials file, mode 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DisplayTextsTest, LogFileExistsIgnoresLetterCase) {
  // The lookup uses the logs folder in use, so the global folder is pointed at this test's Logs
  // folder.
  machineState.logsFolder = (folders.morvantileFolder() / "Logs").string() + "/";
  writeFile(folders.morvantileFolder() / "Logs" / "log3.log", "x");
  EXPECT_TRUE(LogFileExists("LOG3.LOG"));
  EXPECT_TRUE(LogFileExists("log3.log"));
  EXPECT_FALSE(LogFileExists("LOG4.log"));
}
