/*
 * Tests the settings layer and its documentation. A setting's value comes from its ORBANEX_
 * environment variable, else from the program folder's Orbanex.ini, else from its default. It is
 * read once and cached until forgotten or overridden. Numbers outside a setting's allowed range
 * give the default. Further tests check the table itself: that each declared setting is in
 * kAllSettings once with a meaning, that docs/settings.md lists exactly those rows, and that no
 * document contains a secret setting's default.
 */
#include "suite/links/settings/Settings.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/support/TestFolders.h"

namespace {

class SettingsTest : public testing::Test {
 protected:
  TestFolders folders;
  void writeSettingsFile(const std::string& text) { writeFile(folders.programFolder() / "Orbanex.ini", text); }
};

// MORVANTILE_SOURCE_DIR is joined to the path as a string literal, so files are read from the
// source tree, not the build folder.
std::string sourceFile(const std::string& path) { return readFile(std::string(MORVANTILE_SOURCE_DIR "/") + path); }

// The row the settings page gives a setting. A secret's default is never written out.
std::string pageRow(const SettingDefinition& setting) {
  std::string shownDefault = "`" + setting.defaultValue() + "`";
  if (setting.secret()) {
    // Secret defaults are written as the word secret, and empty ones as empty, so the page never
    // shows a blank cell.
    shownDefault = "secret";
  } else if (setting.defaultValue().empty()) {
    shownDefault = "empty";
  }
  return "| `" + std::string(setting.key) + "` | " + shownDefault + " | " + std::string(setting.meaning) + " |";
}

// The rows of Orbanex's table on the settings page.
std::vector<std::string> pageSettingRows() {
  std::istringstream page(sourceFile("docs/settings.md"));
  std::vector<std::string> rows;
  bool inSection = false;
  for (std::string line; std::getline(page, line);) {
    // Each level-two heading starts a new section, and rows are only collected while that section
    // is Orbanex's own table.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Orbanex (`Orbanex.ini`)";
    // Only table rows starting with a backticked key count, which skips the header and divider
    // lines.
    if (inSection && line.rfind("| `", 0) == 0) rows.push_back(line);
  }
  return rows;
}

}  // namespace

TEST_F(SettingsTest, TheEnvironmentComesBeforeTheFileAndTheFileBeforeTheDefault) {
  EXPECT_EQ(settings::dataHost.value(), "data.morvantile.invalid");
  writeSettingsFile("[Settings]\nDATA_HOST=10.1.1.1\n");
  // The value read earlier is cached, so it must be forgotten before the file's value can be seen.
  forgetSettings();
  EXPECT_EQ(settings::dataHost.value(), "10.1.1.1");
  // The variable is set and the value forgotten; the environment then wins over the file.
  setenv("ORBANEX_DATA_HOST", "127.0.0.1", 1);
  forgetSettings();
  EXPECT_EQ(settings::dataHost.value(), "127.0.0.1");
  unsetenv("ORBANEX_DATA_HOST");
}

TEST_F(SettingsTest, ASettingIsPlacedInItsVariableWhenSetElseInTheFile) {
  const SettingPlace file = settings::staffMailboxA.place();
  EXPECT_FALSE(file.environment);
  EXPECT_EQ(file.name, (folders.programFolder() / "Orbanex.ini").string());
  // A variable that is set to an empty text still decides the place.
  setenv("ORBANEX_STAFF_MAILBOX_A", "", 1);
  const SettingPlace variable = settings::staffMailboxA.place();
  unsetenv("ORBANEX_STAFF_MAILBOX_A");
  EXPECT_TRUE(variable.environment) << "set, though empty";
  EXPECT_EQ(variable.name, "ORBANEX_STAFF_MAILBOX_A");
}

TEST_F(SettingsTest, AValueIsReadOnceAndKeptUntilForgotten) {
  writeSettingsFile("[settings]\nkit_port=7000\n");
  EXPECT_EQ(settings::kitPort.value(), 7000);
  writeSettingsFile("[settings]\nkit_port=7001\n");
  // The file changed, but the cached 7000 is still returned.
  EXPECT_EQ(settings::kitPort.value(), 7000) << "the file is not read again";
  overrideSetting(settings::kitPort, "7002");
  EXPECT_EQ(settings::kitPort.value(), 7002);
  forgetSetting(settings::kitPort);
  // After forgetting, the file is read again and gives its new value, 7001.
  EXPECT_EQ(settings::kitPort.value(), 7001);
}

TEST_F(SettingsTest, ANumberOutsideItsKindGivesTheDefault) {
  struct Case {
    const SettingDefinition& setting;
    const char* text;
    long expected;
  };
  const std::vector<Case> cases = {
      {settings::kitPort, "65535", 65535},
      {settings::kitPort, "0", 7799},
      {settings::kitPort, "65536", 7799},
      {settings::kitPort, " 80", 7799},
      {settings::kitPort, "80x", 7799},
      {settings::kitPort, "", 7799},
      {settings::finderWait, "1", 1},
      {settings::finderWait, "0", 1000},
      {settings::finderWait, "-5", 1000},
      {settings::controllerSeed, "4294967295", 4294967295},
      {settings::controllerSeed, "0", 0},
      {settings::controllerSeed, "4294967296", 1234567},
      {settings::controllerSeed, "-1", 1234567},
  };
  for (const Case& row : cases) {
    overrideSetting(row.setting, row.text);
    EXPECT_EQ(row.setting.number(), row.expected) << row.setting.key << " = '" << row.text << "'";
  }
}

TEST_F(SettingsTest, AnEmptyTextIsAValueNotTheDefault) {
  // An empty value in the file is kept as an empty text and is not replaced by the default.
  writeSettingsFile("[settings]\nonscreen_keyboard=\n");
  EXPECT_EQ(settings::onscreenKeyboard.value(), "");
}

TEST(SettingsTable, EachSettingIsListedOnceWithAMeaning) {
  std::set<std::string_view> keys;
  for (const SettingDefinition* setting : settings::kAllSettings) {
    // insert reports false for a key it already holds, which finds a key listed twice.
    EXPECT_TRUE(keys.insert(setting->key).second) << setting->key << " twice";
    EXPECT_FALSE(setting->meaning.empty()) << setting->key;
  }
  const std::string table = sourceFile("suite/links/settings/SettingsTable.h");
  // Finds every declaration of the form Setting name{"key" in the table header, so a setting
  // declared there but missing from kAllSettings is reported.
  const std::regex declaration(R"re(Setting \w+\{"(\w+)")re");
  for (auto match = std::sregex_iterator(table.begin(), table.end(), declaration); match != std::sregex_iterator();
       ++match) {
    EXPECT_TRUE(keys.contains((*match)[1].str())) << (*match)[1] << " is declared but not in kAllSettings";
  }
}

TEST(SettingsTable, TheSettingsPageListsEverySettingAsTheTableDeclaresIt) {
  std::vector<std::string> expected;
  for (const SettingDefinition* setting : settings::kAllSettings) expected.push_back(pageRow(*setting));
  std::string rows;
  for (const std::string& row : expected) rows += row + "\n";
  // On a mismatch, the whole expected table is printed so it can be copied into the page.
  EXPECT_EQ(pageSettingRows(), expected) << "Orbanex's table in docs/settings.md should read:\n" << rows;
}

TEST(SettingsTable, NoDocumentShowsASecretsDefault) {
  std::vector<std::filesystem::path> documents{"README.md"};
  // README.md and every entry of the docs folder are searched.
  for (const auto& page : std::filesystem::directory_iterator(MORVANTILE_SOURCE_DIR "/docs")) {
    documents.push_back(std::filesystem::relative(page.path(), MORVANTILE_SOURCE_DIR));
  }
  for (const std::filesystem::path& document : documents) {
    const std::string text = sourceFile(document.string());
    for (const SettingDefinition* setting : settings::kAllSettings) {
      if (!setting->secret()) continue;
      EXPECT_EQ(text.find(setting->defaultValue()), std::string::npos) << setting->key << " in " << document;
    }
  }
}
