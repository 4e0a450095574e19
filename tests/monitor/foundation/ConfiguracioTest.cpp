/*
 * Checks how Configuracio loads and saves its settings, using a settings file in the program
 * folder and key files that modRegistry keeps under the fixture's folder. When the file is
 * missing, LeerCfgIni returns false and puts every member back to its default. When it meets a
 * value it cannot read, it throws SettingsError naming the section and key. GuardarConfig writes
 * the members back, sends the role passwords to registry keys instead of the file, and can report
 * the first key it failed to write. Python's configparser reads a saved file back, so the format
 * stays readable outside this code.
 */
#include "monitor/foundation/Configuracio.h"

#include "monitor/foundation/Registry.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace fs = std::filesystem;

namespace {

class ConfiguracioTest : public FoundationTest {
 protected:
  // The file that LeerCfgIni and GuardarConfig use. The tests fill it through writeFile with CRLF
  // line ends.
  fs::path file() const { return folders.programFolder() / "Tessivane.ini"; }
  // modRegistry's keys as folders under the fixture's folder, one entry per value name, so a value
  // that was saved or deleted shows as a file that exists or not.
  fs::path registryKey() const {
    return folders.morvantileFolder() / "registry" / "Software" / "Morvantile" / "Tessivane";
  }
  // Shared by the tests that load, change and save one object; the tests that need untouched
  // defaults build their own Configuracio.
  Configuracio settings;
};

}  // namespace

TEST_F(ConfiguracioTest, WithoutAFileEveryMemberHoldsItsDefault) {
  // Moved off its default first, so the check below proves that the failed load resets it: 99 must
  // come back as 2.
  settings.qzRefresco = 99;
  // No file was written, so the load reports false instead of throwing.
  EXPECT_FALSE(settings.LeerCfgIni(file()));
  EXPECT_EQ(settings.qzModo, "AUTO");
  EXPECT_EQ(settings.qzModoConfig, "AUTO");
  EXPECT_EQ(settings.qzRefresco, 2);
  EXPECT_EQ(settings.qzPreguntarAnular, 1);
  EXPECT_EQ(settings.qzPreguntarCto, 1);
  // The eleven numeric switches are checked together: their sum must be 0.
  EXPECT_EQ(settings.qzMinimizado + settings.qzBloquearPagos + settings.qzSinImpresora + settings.qzBotonAcceso +
                settings.qzPagosAdmin + settings.qzSinHora + settings.qzColIdCaja + settings.qzColId2 +
                settings.qzColVendedor + settings.qzColTerminal + settings.qzColFormaPago,
            0);
  EXPECT_TRUE(settings.zeViveActive);
  EXPECT_EQ(settings.qzZEVivePort, "16501");
  EXPECT_FALSE(settings.ConectorActive);
  EXPECT_FALSE(settings.IndicaCodigoTicket);
  // With no file, the path member falls back to the program folder, as a string.
  EXPECT_EQ(settings.qzOrbanexQZPath, folders.programFolder().string());
  EXPECT_EQ(settings.ClaveAdmin, "");
}

TEST_F(ConfiguracioTest, SwitchesFlagsAndNumbersFollowTheReadingRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // Reads the one member a row sets, widened to long so that flags, switches and numbers share
    // one comparison.
    std::function<long(const Configuracio&)> member;
    long expected;
  };
  // The rows show the rules: "yes" turns ConectorActive on while "off" leaves zeViveActive at its
  // default of on, and key names match without regard to case. BCTPRE is set only by a value equal
  // to 1, so " 1.0 " sets it and "2" does not. Numbers are trimmed and halves round to even, so
  // 2.5 gives 2, 3.5 gives 4 and 0.4 gives 0; -32768 and "+1" still read.
  const Case cases[] = {
      {"CONECTOR", "QZConectorActive", "yes", [](const Configuracio& c) { return c.ConectorActive; }, 1},
      {"CONECTOR", "QZConectorActive", "1", [](const Configuracio& c) { return c.ConectorActive; }, 1},
      {"CONECTOR", "QZConectorActive", "0", [](const Configuracio& c) { return c.ConectorActive; }, 0},
      {"CONECTOR", "ZEViveActive", "off", [](const Configuracio& c) { return c.zeViveActive; }, 1},
      {"CONECTOR", "zeviveactive", "0", [](const Configuracio& c) { return c.zeViveActive; }, 0},
      {"BARCODE", "BCTPRE", "1", [](const Configuracio& c) { return c.IndicaCodigoTicket; }, 1},
      {"BARCODE", "BCTPRE", " 1.0 ", [](const Configuracio& c) { return c.IndicaCodigoTicket; }, 1},
      {"BARCODE", "BCTPRE", "0", [](const Configuracio& c) { return c.IndicaCodigoTicket; }, 0},
      {"BARCODE", "BCTPRE", "2", [](const Configuracio& c) { return c.IndicaCodigoTicket; }, 0},
      {"TESSIVANE", "REFRESCO", " 2.5 ", [](const Configuracio& c) { return c.qzRefresco; }, 2},
      {"TESSIVANE", "REFRESCO", "3.5", [](const Configuracio& c) { return c.qzRefresco; }, 4},
      {"TESSIVANE", "REFRESCO", "-32768", [](const Configuracio& c) { return c.qzRefresco; }, -32768},
      {"TESSIVANE", "MINIMIZADO", "+1", [](const Configuracio& c) { return c.qzMinimizado; }, 1},
      {"BARCODE", "BCEAN", "255", [](const Configuracio& c) { return c.EAN; }, 255},
      {"BARCODE", "BCDEC", "0.4", [](const Configuracio& c) { return c.NumDecimals; }, 0},
  };
  for (const Case& row : cases) {
    // Each row gets a file holding only its own key and a fresh object, so nothing read for an
    // earlier row can pass for this row's result.
    fs::remove(file());
    writeFile(file(), std::string("[") + row.section + "]\r\n" + row.key + "=" + row.value + "\r\n");
    Configuracio loaded;
    EXPECT_TRUE(loaded.LeerCfgIni(file()));
    EXPECT_EQ(row.member(loaded), row.expected) << row.key << "=" << row.value;
  }
}

TEST_F(ConfiguracioTest, ANumberThatCannotBeReadStopsTheLoadAndNamesItsKey) {
  // Each of these is refused for REFRESCO: empty, letters, a decimal comma, 32768, an exponent and
  // a hex form.
  const char* bad[] = {"", "abc", "1,5", "32768", "1e3", "0x10"};
  for (const char* value : bad) {
    // REFRESCO sits between keys the reader handles before it (IP, MODO) and after it
    // (ZEVivePort), so the test shows where the load stops.
    writeFile(file(), std::string("[MORVANTILE]\r\nIP=10.0.0.7\r\n[TESSIVANE]\r\nMODO=SEMI\r\nREFRESCO=") + value +
                          "\r\n[CONECTOR]\r\nZEVivePort=9000\r\n");
    Configuracio loaded;
    try {
      loaded.LeerCfgIni(file());
      ADD_FAILURE() << "REFRESCO=" << value << " was read";
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.place(), "[TESSIVANE] REFRESCO");
      EXPECT_EQ(error.value(), value);
    }
    // Values handled before the bad key stay loaded. ZEVivePort keeps its default 16501 because
    // the reading never got to it.
    EXPECT_EQ(loaded.qzIP, "10.0.0.7") << "read before the bad value";
    EXPECT_EQ(loaded.qzModo, "SEMI");
    EXPECT_EQ(loaded.qzZEVivePort, "16501") << "not read after it";
  }
  // SINHORA has a narrower range: 256 and -1 are both refused.
  writeFile(file(), "[TESSIVANE]\r\nSINHORA=256\r\n");
  EXPECT_THROW(settings.LeerCfgIni(file()), SettingsError);
  writeFile(file(), "[TESSIVANE]\r\nSINHORA=-1\r\n");
  EXPECT_THROW(settings.LeerCfgIni(file()), SettingsError);
}

TEST_F(ConfiguracioTest, TheConnectorPathComesFromTheRegistryWhenTheFileHasNone) {
  // A connector path saved under the registry key; the file below gives none of its own.
  modRegistry::GuardarClave("Morvantile\\DEDiraravez", "Path", "/opt/conector/DEDiraravez.exe");
  writeFile(file(), "[CONECTOR]\r\nQZConectorActive=1\r\n");
  // With the connector active and no path in the file, the loaded path is the registry's.
  settings.LeerCfgIni(file());
  EXPECT_EQ(settings.pathConector, "/opt/conector/DEDiraravez.exe");
  writeFile(file(), "[CONECTOR]\r\nQZConectorActive=0\r\n");
  // With the connector off, pathConector stays empty even though the registry still holds a path.
  settings.LeerCfgIni(file());
  EXPECT_EQ(settings.pathConector, "");
}

TEST_F(ConfiguracioTest, ASavedFileReadsBackWithPythonsConfigParser) {
  // The file brings a [FILTROS] value, a mode and a connector path whose last byte is not UTF-8,
  // so the test can check that each one survives a load and a save.
  writeFile(file(), "[TESSIVANE]\r\nMODO=MANUAL\r\n[FILTROS]\r\nULTCIERRE=2025-01-30\r\n[CONECTOR]\r\nQZConectorPath=C:\\conector \xE9\r\n");
  settings.LeerCfgIni(file());
  // Changed after loading, so the save must write these values and not the file's.
  settings.qzIP = "192.168.1.50";
  settings.qzColVendedor = 1;
  settings.IndicaCodigoTicket = true;
  settings.zeViveActive = false;
  // Set to a non-empty text so the check below proves that GuardarConfig clears it on success.
  std::string failed = "unset";
  ASSERT_TRUE(settings.GuardarConfig(file(), &failed));
  EXPECT_EQ(failed, "");

  const std::string saved = readFile(file());
  // ORBANEXQZ is written as the program folder, though the loaded file had no such key.
  EXPECT_NE(saved.find("ORBANEXQZ=" + folders.programFolder().string() + "\r\n"), std::string::npos);
  EXPECT_NE(saved.find("QZConectorPath=C:\\conector é\r\n"), std::string::npos) << "rewritten as UTF-8";
  // configparser reads the saved file as UTF-8 with no interpolation and keeps key case through
  // optionxform = str. It prints each value as section.key=value, and a line it cannot parse makes
  // it raise.
  const std::string output = runPython(R"py(
import configparser, sys
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
for section in ini.sections():
    for key, value in ini[section].items():
        print(f"{section}.{key}={value}")
)py", file().string());
  // Defaults the test never changed, such as REFRESCO=2 and ZEVivePort=16501, are written too,
  // booleans are written as 0 or 1, and the [FILTROS] value from the loaded file comes back
  // unchanged.
  for (const char* line : {"MORVANTILE.IP=192.168.1.50", "TESSIVANE.MODO=MANUAL", "TESSIVANE.REFRESCO=2",
                           "TESSIVANE.PREGUNTARANULAR=1", "TESSIVANE.COLVENDEDOR=1", "BARCODE.BCTPRE=1",
                           "BARCODE.BCEAN=0", "CONECTOR.ZEViveActive=0", "CONECTOR.ZEVivePort=16501",
                           "CONECTOR.QZConectorActive=0", "FILTROS.ULTCIERRE=2025-01-30"}) {
    EXPECT_NE(output.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << output;
  }
  Configuracio reloaded;
  // The saved file loads again in this code with the changed members intact.
  EXPECT_TRUE(reloaded.LeerCfgIni(file()));
  EXPECT_EQ(reloaded.qzColVendedor, 1);
  EXPECT_TRUE(reloaded.IndicaCodigoTicket);
}

TEST_F(ConfiguracioTest, RolePasswordsAreSavedTogetherOrNotAtAll) {
  // With every password empty, the save writes no password key.
  settings.GuardarConfig(file());
  EXPECT_FALSE(fs::exists(registryKey() / "CLAVE_ADMIN"));
  settings.ClaveTecnico = "1234";
  // One password is enough for all three role keys to be written; the empty ones read back as "".
  settings.GuardarConfig(file());
  for (const char* name : {"CLAVE_ADMIN", "CLAVE_AUTORIZADO", "CLAVE_TECNICO"}) {
    EXPECT_TRUE(fs::exists(registryKey() / name)) << name;
  }
  Configuracio reloaded;
  // Passwords come back from the registry keys, since the settings file holds none of them
  // (checked at the end).
  reloaded.LeerCfgIni(file());
  EXPECT_EQ(reloaded.ClaveTecnico, "1234");
  EXPECT_EQ(reloaded.ClaveAdmin, "");
  // Clearing the last non-empty password makes the next save delete CLAVE_TECNICO's key.
  settings.ClaveTecnico.clear();
  settings.GuardarConfig(file());
  EXPECT_FALSE(fs::exists(registryKey() / "CLAVE_TECNICO"));
  EXPECT_EQ(readFile(file()).find("1234"), std::string::npos) << "no password in the settings file";
}

TEST_F(ConfiguracioTest, AValueThatCannotBeWrittenIsReported) {
  // A plain file where a folder of the target path should be makes the first write fail.
  writeFile(folders.root() / "plain", "a file, not a folder");
  std::string failed;
  EXPECT_FALSE(settings.GuardarConfig(folders.root() / "plain" / "Tessivane.ini", &failed));
  // The failure names the first key written, which is IP in [MORVANTILE].
  EXPECT_EQ(failed, "[MORVANTILE] IP");
  // A value with line breaks and a section header of its own is refused the same way.
  settings.qzIP = "10.0.0.1\r\n[TESSIVANE]\r\nMODO=MANUAL";
  EXPECT_FALSE(settings.GuardarConfig(file(), &failed));
  EXPECT_EQ(failed, "[MORVANTILE] IP");
  // The refused value's MODO=MANUAL never reached the file.
  EXPECT_EQ(readFile(file()).find("MANUAL"), std::string::npos);
}

TEST_F(ConfiguracioTest, CopyFromLeavesThePreviousModeAlone) {
  Configuracio source;
  source.qzIP = "10.1.1.1";
  source.qzModo = "SEMI";
  // qzModoAnterior differs between source and target, so the copy can be seen to skip it.
  source.qzModoAnterior = "AUTO";
  source.ClaveAdmin = "x";
  settings.qzModoAnterior = "MANUAL";
  // Copies the settings members, the admin password included, but keeps the target's
  // qzModoAnterior.
  settings.CopyFrom(source);
  EXPECT_EQ(settings.qzIP, "10.1.1.1");
  EXPECT_EQ(settings.qzModo, "SEMI");
  EXPECT_EQ(settings.ClaveAdmin, "x");
  EXPECT_EQ(settings.qzModoAnterior, "MANUAL");
}
