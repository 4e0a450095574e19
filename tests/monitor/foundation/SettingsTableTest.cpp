/*
 * Cross-checks the settings table kAllSettings against what must agree with it: the Configuracio
 * members it is loaded into, the declarations in SettingsTable.h and the Tessivane table of
 * docs/settings.md. Each Member pairs a definition with a reader that renders its loaded member as
 * text. One loop can then write a value into a one-key settings file, load it with LeerCfgIni and
 * compare. Refusals are checked through a whole Arranque start, which must show a message naming
 * the key or variable and must create no database file.
 */
#include "monitor/foundation/SettingsTable.h"

#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace fs = std::filesystem;
namespace table = monitor::settings;

namespace {

// Reads a file relative to MORVANTILE_SOURCE_DIR, where the header and the settings page are kept.
std::string sourceFile(const std::string& path) { return readFile(std::string(MORVANTILE_SOURCE_DIR "/") + path); }

// Renders a boolean as the "1" or "0" that a Switch is written with.
std::string flag(bool on) { return on ? "1" : "0"; }

// Where each key of the table lands in the settings object, as text.
struct Member {
  // Compared by address in memberOf, so it must point at the table's own object.
  const monitor::SettingDefinition* setting;
  std::function<std::string(const Configuracio&)> read;
  // Turns a number written to the file into the text read should give. Most members hold it as is,
  // but bcTpre's boolean member shows 1 as "1" and any other number as "0".
  std::function<std::string(long)> shown = [](long number) { return std::to_string(number); };
};

const std::vector<Member>& members() {
  // Built once; its order need not follow kAllSettings, but its size must match it.
  static const std::vector<Member> all = {
      {&table::ip, [](const Configuracio& c) { return c.qzIP; }},
      {&table::orbanexQz, [](const Configuracio& c) { return c.qzOrbanexQZPath; }},
      {&table::modo, [](const Configuracio& c) { return c.qzModo; }},
      {&table::refresco, [](const Configuracio& c) { return std::to_string(c.qzRefresco); }},
      {&table::minimizado, [](const Configuracio& c) { return std::to_string(c.qzMinimizado); }},
      {&table::bloquearPagos, [](const Configuracio& c) { return std::to_string(c.qzBloquearPagos); }},
      {&table::preguntarAnular, [](const Configuracio& c) { return std::to_string(c.qzPreguntarAnular); }},
      {&table::sinImpresora, [](const Configuracio& c) { return std::to_string(c.qzSinImpresora); }},
      {&table::preguntarCto, [](const Configuracio& c) { return std::to_string(c.qzPreguntarCto); }},
      {&table::botonAcceso, [](const Configuracio& c) { return std::to_string(c.qzBotonAcceso); }},
      {&table::pagosAdmin, [](const Configuracio& c) { return std::to_string(c.qzPagosAdmin); }},
      {&table::sinHora, [](const Configuracio& c) { return std::to_string(c.qzSinHora); }},
      {&table::colId2, [](const Configuracio& c) { return std::to_string(c.qzColId2); }},
      {&table::colIdCaja, [](const Configuracio& c) { return std::to_string(c.qzColIdCaja); }},
      {&table::colVendedor, [](const Configuracio& c) { return std::to_string(c.qzColVendedor); }},
      {&table::colTerminal, [](const Configuracio& c) { return std::to_string(c.qzColTerminal); }},
      {&table::colFormaPago, [](const Configuracio& c) { return std::to_string(c.qzColFormaPago); }},
      {&table::bcEan, [](const Configuracio& c) { return std::to_string(c.EAN); }},
      {&table::bcTpre, [](const Configuracio& c) { return flag(c.IndicaCodigoTicket); },
       [](long number) { return flag(number == 1); }},
      {&table::bcTini, [](const Configuracio& c) { return std::to_string(c.CodTicketIni); }},
      {&table::bcTfin, [](const Configuracio& c) { return std::to_string(c.CodTicketFin); }},
      {&table::bcIini, [](const Configuracio& c) { return std::to_string(c.CodImporteIni); }},
      {&table::bcIfin, [](const Configuracio& c) { return std::to_string(c.CodImporteFin); }},
      {&table::bcDec, [](const Configuracio& c) { return std::to_string(c.NumDecimals); }},
      {&table::zeViveActive, [](const Configuracio& c) { return flag(c.zeViveActive); }},
      {&table::zeVivePort, [](const Configuracio& c) { return c.qzZEVivePort; }},
      {&table::qzConectorActive, [](const Configuracio& c) { return flag(c.ConectorActive); }},
      {&table::qzConectorPath, [](const Configuracio& c) { return c.pathConector; }},
      {&table::machineClient, [](const Configuracio& c) { return c.builtIn.machineClient; }},
      {&table::simulatedMachineScript, [](const Configuracio& c) { return c.builtIn.simulatedMachineScript; }},
      {&table::orderServerBindAddress, [](const Configuracio& c) { return c.builtIn.orderServerBindAddress; }},
      {&table::orderServerMaxConnections,
       [](const Configuracio& c) { return std::to_string(c.builtIn.orderServerMaxConnections); }},
      {&table::orderServerFirstRequestMs,
       [](const Configuracio& c) { return std::to_string(c.builtIn.orderServerFirstRequestMs); }},
      {&table::orderServerMaxRequestBytes,
       [](const Configuracio& c) { return std::to_string(c.builtIn.orderServerMaxRequestBytes); }},
      {&table::onscreenKeyboard, [](const Configuracio& c) { return c.builtIn.onscreenKeyboard; }},
      {&table::printToFile, [](const Configuracio& c) { return c.builtIn.printToFile; }},
      {&table::manualsUrl, [](const Configuracio& c) { return c.builtIn.manualsUrl; }},
  };
  return all;
}

const Member& memberOf(const monitor::SettingDefinition& setting) {
  for (const Member& member : members()) {
    if (member.setting == &setting) return member;
  }
  // Throwing lets EXPECT_NO_THROW name a setting that has no entry here.
  throw std::logic_error("no member for " + std::string(setting.key));
}

// The row the settings page gives a setting.
std::string pageRow(const monitor::SettingDefinition& setting, bool firstOfSection) {
  // A default shows in backticks, except that a ProgramFolder kind shows as the program's folder
  // and an empty default shows as "empty".
  std::string shownDefault = "`" + setting.defaultValue() + "`";
  if (setting.kind == monitor::SettingKind::ProgramFolder) {
    shownDefault = "the program's folder";
  } else if (setting.defaultValue().empty()) {
    shownDefault = "empty";
  }
  std::string values = "text";
  if (setting.kind == monitor::SettingKind::Number) {
    // For example, a Number with least 1 and most 60 shows "1 to 60".
    values = std::to_string(setting.least) + " to " + std::to_string(setting.most);
  } else if (setting.kind == monitor::SettingKind::Switch) {
    values = "on unless `0`";
  }
  const std::string section = firstOfSection ? "`" + std::string(setting.section) + "`" : "";
  // Only a section's first row carries the section cell. For the others, section is empty and the
  // row starts "| | `", the second prefix pageSettingRows looks for.
  return "| " + section + (section.empty() ? "" : " ") + "| `" + std::string(setting.key) + "` | " + shownDefault +
         " | " + values + " | " + std::string(setting.meaning) + " |";
}

// The rows of Tessivane's table on the settings page.
std::vector<std::string> pageSettingRows() {
  std::istringstream page(sourceFile("docs/settings.md"));
  std::vector<std::string> rows;
  bool inSection = false;
  for (std::string line; std::getline(page, line);) {
    // Every heading ends or starts a section, so rows are collected only under this exact heading;
    // the table's header and separator rows start with neither prefix.
    if (line.starts_with("#")) inSection = line == "## Tessivane (`Tessivane.ini`)";
    if (inSection && (line.starts_with("| `") || line.starts_with("| | `"))) rows.push_back(line);
  }
  return rows;
}

class SettingsTableTest : public FoundationTest {
 protected:
  fs::path file() const { return rutaConfiguracion(); }
  void writeValue(const monitor::SettingDefinition& setting, const std::string& value) {
    // Replaces the whole file with one section holding one key, in CRLF lines.
    writeFile(file(), "[" + std::string(setting.section) + "]\r\n" + std::string(setting.key) + "=" + value + "\r\n");
  }
  // The start on this settings file ends with the message naming the value's place, having
  // started nothing.
  void expectRefusedStart(const std::string& place, const std::string& value) {
    messages.expect("Error de configuración", "Valor no válido en la configuración: " + place + " = \"" + value + "\"");
    Arranque start;
    EXPECT_FALSE(start.ejecutar()) << place << " = " << value;
    EXPECT_FALSE(fs::exists(databaseFile())) << place << " = " << value;
  }
};

}  // namespace

TEST(SettingsTable, EachKeyIsDeclaredOnceWithAMeaningAndReadIntoItsMember) {
  std::set<std::string> keys;
  for (const monitor::SettingDefinition* setting : table::kAllSettings) {
    std::string key = std::string(setting->section) + "/" + std::string(setting->key);
    // Lowercased, so two keys that differ only in case count as a duplicate.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_TRUE(keys.insert(key).second) << key << " twice";
    EXPECT_FALSE(setting->meaning.empty()) << key;
    EXPECT_NO_THROW(memberOf(*setting)) << key;
  }
  EXPECT_EQ(members().size(), std::size(table::kAllSettings));
  const std::string declarations = sourceFile("monitor/foundation/SettingsTable.h");
  // Matches the header's textual pattern Setting name{"section", "key". Only the count of matches
  // is compared, so a declaration missing from kAllSettings shows as a shortfall but not by name.
  const std::regex declaration(R"re(Setting \w+\{"\w+", "(\w+)")re");
  std::size_t declared = 0;
  for (auto match = std::sregex_iterator(declarations.begin(), declarations.end(), declaration);
       match != std::sregex_iterator(); ++match) {
    ++declared;
  }
  EXPECT_EQ(declared, std::size(table::kAllSettings)) << "every declaration is listed in kAllSettings";
}

TEST(SettingsTable, TheSettingsPageListsEverySettingAsTheTableDeclaresIt) {
  std::vector<std::string> expected;
  // Starts empty, so each change of section in kAllSettings order, the first included, gives a row
  // with the section cell.
  std::string_view section;
  for (const monitor::SettingDefinition* setting : table::kAllSettings) {
    expected.push_back(pageRow(*setting, setting->section != section));
    section = setting->section;
  }
  // Whole vectors are compared, so the page must list the settings in the table's order with no
  // extra rows.
  EXPECT_EQ(pageSettingRows(), expected);
}

TEST_F(SettingsTableTest, EveryKeyIsReadIntoItsOwnMember) {
  for (const Member& member : members()) {
    const monitor::SettingDefinition& setting = *member.setting;
    std::string value = "valor de " + std::string(setting.key);
    std::string shown = value;
    if (setting.kind == monitor::SettingKind::Number) {
      // Picks a value other than the default so a missed read shows: least, or least + 1 when the
      // default is least. For example, least 0 with default 0 writes 1.
      const long number = setting.defaultNumber == setting.least ? setting.least + 1 : setting.least;
      value = std::to_string(number);
      shown = member.shown(number);
    } else if (setting.kind == monitor::SettingKind::Switch) {
      // A Switch is written as the opposite of its default text.
      value = setting.defaultText == "0" ? "1" : "0";
      shown = value;
    }
    writeValue(setting, value);
    Configuracio loaded;
    // ASSERT ends the test here, since a failed load leaves nothing to compare.
    ASSERT_TRUE(loaded.LeerCfgIni(file())) << setting.key;
    EXPECT_EQ(member.read(loaded), shown) << setting.key;
  }
}

// Every number of every section goes through one rule: blanks, a sign and a decimal point,
// a fraction rounding to the nearest whole number; an empty value, a value that is no number
// or one outside the key's range stops the start with a message naming the key.
TEST_F(SettingsTableTest, EachNumberIsRefusedWhenUnreadableEmptyOrOutOfRangeAndAFractionRounds) {
  for (const monitor::SettingDefinition* setting : table::kAllSettings) {
    if (setting->kind != monitor::SettingKind::Number) continue;
    const std::string place = "[" + std::string(setting->section) + "] " + std::string(setting->key);
    const std::string least = std::to_string(setting->least);
    const std::string most = std::to_string(setting->most);
    // most + ".6" rounds up to most + 1 and is out of range; a comma, a hex prefix and an exponent
    // are not numbers.
    const std::vector<std::string> refused = {"abc", "", std::to_string(setting->most + 1),
                                              std::to_string(setting->least - 1), most + ".6", "1,5", "0x10", "1e3"};
    for (const std::string& bad : refused) {
      writeValue(*setting, bad);
      expectRefusedStart(place, bad);
    }
    const Member& member = memberOf(*setting);
    // Each pair is the text written and the number the member must then hold. A ".4" fraction
    // rounds down, so least.4 loads as least and most.4 as most, and the blanks around a plus sign
    // are skipped.
    for (const auto& [written, number] : {std::pair{least + ".4", setting->least}, std::pair{most + ".4", setting->most},
                                          std::pair{" +" + most + " ", setting->most}}) {
      writeValue(*setting, written);
      Configuracio loaded;
      ASSERT_NO_THROW(loaded.LeerCfgIni(file())) << place << " = " << written;
      EXPECT_EQ(member.read(loaded), member.shown(number)) << place << " = " << written;
    }
  }
}

TEST_F(SettingsTableTest, AnEmptyTextIsAValueAndAnEmptySwitchIsOn) {
  for (const Member& member : members()) {
    const monitor::SettingDefinition& setting = *member.setting;
    // Numbers are skipped, since an empty number is refused, as the test above checks.
    if (setting.kind == monitor::SettingKind::Number) continue;
    writeValue(setting, "");
    Configuracio loaded;
    // Its result is not checked; only the member's value matters here.
    loaded.LeerCfgIni(file());
    EXPECT_EQ(member.read(loaded), setting.kind == monitor::SettingKind::Switch ? "1" : "") << setting.key;
  }
}

TEST_F(SettingsTableTest, ABuiltInValueFromTheEnvironmentComesFirstAndIsRefusedNamingItsVariable) {
  // The file says 10 connections and machine_client=other, so the asserted values can only come
  // from the environment.
  writeFile(file(), "[settings]\r\norder_server_max_connections=10\r\nmachine_client=other\r\n");
  setenv("TESSIVANE_MACHINE_CLIENT", "simulated", 1);
  setenv("TESSIVANE_ORDER_SERVER_MAX_CONNECTIONS", "5.0", 1);
  Configuracio loaded;
  loaded.LeerCfgIni(file());
  EXPECT_EQ(loaded.builtIn.machineClient, "simulated");
  // "5.0" is read as 5: a variable's number follows the same rule as the file's.
  EXPECT_EQ(loaded.builtIn.orderServerMaxConnections, 5);
  setenv("TESSIVANE_ORDER_SERVER_MAX_CONNECTIONS", "-5", 1);
  // The refusal names the variable instead of a [section] key.
  expectRefusedStart("TESSIVANE_ORDER_SERVER_MAX_CONNECTIONS", "-5");
  // Cleared so that later tests read only their settings files.
  unsetenv("TESSIVANE_ORDER_SERVER_MAX_CONNECTIONS");
  unsetenv("TESSIVANE_MACHINE_CLIENT");
}
