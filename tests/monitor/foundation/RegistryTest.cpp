/*
 * Tests modRegistry over a registry stored as files under the Morvantile folder. A key is a folder
 * under registry/Software and a value is a file holding its text. Key and value names match in any
 * case. An empty or missing value reads as the caller's default. The general operations take a
 * root name and return a status, and a failed store is logged with its value and key.
 */
#include "monitor/foundation/Registry.h"

#include <functional>

#include "monitor/foundation/BusyFlag.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public FoundationTest {
 protected:
  // The Morvantile\Tessivane key passed to GuardarClave ends up in this folder.
  fs::path tessivaneKey() const { return folders.morvantileFolder() / "registry" / "Software" / "Morvantile" / "Tessivane"; }
};

}  // namespace

TEST_F(RegistryTest, ValuesReadBackAndMissingOnesReadAsTheDefault) {
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Saldo_Exit", "0"), "0");
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit", "12345");
  EXPECT_EQ(readFile(tessivaneKey() / "Saldo_Exit"), "12345");
  // Key and value names are found in any letter case.
  EXPECT_EQ(modRegistry::LeerClave("MORVANTILE\\tessivane", "saldo_exit", "0"), "12345");
  modRegistry::GuardarClave("Morvantile\\Tessivane", "Vacio", "");
  // A stored empty value reads as the default.
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\Tessivane", "Vacio", "-1"), "-1");
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\NoSuchKey", "Activo", "0"), "0");
}

TEST_F(RegistryTest, TheGeneralOperationsReportTheirStatus) {
  std::string value;
  // A missing value gives status 2, and value receives the default.
  EXPECT_EQ(modRegistry::LeerValor("HKLM", "Software\\Morvantile\\Tessivane", "Activo", "S", "d", value), 2);
  EXPECT_EQ(value, "d");
  // HKCU gives 99 for both writing and reading; HKLM works in any case.
  EXPECT_EQ(modRegistry::EscribirValor("HKCU", "Software\\Morvantile\\Tessivane", "Activo", "S", "1"), 99);
  EXPECT_EQ(modRegistry::LeerValor("hkcu", "Software\\Morvantile\\Tessivane", "Activo", "S", "d", value), 99);
  EXPECT_EQ(modRegistry::EscribirValor("hklm", "Software\\Morvantile\\Tessivane", "Activo", "S", "1"), 0);
  EXPECT_EQ(modRegistry::LeerValor("HKLM", "Software\\Morvantile\\Tessivane", "ACTIVO", "S", "d", value), 0);
  EXPECT_EQ(value, "1");
  // Deleting returns 0 even when the value or the whole key is missing.
  EXPECT_EQ(modRegistry::BorrarValor("HKLM", "Software\\Morvantile\\Tessivane", "activo"), 0);
  EXPECT_EQ(modRegistry::BorrarValor("HKLM", "Software\\Morvantile\\Tessivane", "activo"), 0);
  EXPECT_EQ(modRegistry::BorrarValor("HKLM", "Software\\Morvantile\\Missing", "activo"), 0);
  EXPECT_FALSE(fs::exists(tessivaneKey() / "Activo"));
}

TEST_F(RegistryTest, AValueFromAnotherProgramLosesItsTerminatingNul) {
  // The folder is spelled SOFTWARE and is still found. The 30 bytes include a final NUL, which
  // reading drops.
  writeFile(folders.morvantileFolder() / "registry" / "SOFTWARE" / "Morvantile" / "DEDiraravez" / "Path",
            std::string("/opt/conector/DEDiraravez.exe\0", 30));
  EXPECT_EQ(modRegistry::LeerClave("Morvantile\\DEDiraravez", "Path", ""), "/opt/conector/DEDiraravez.exe");
}

TEST_F(RegistryTest, AValueThatCannotBeStoredIsLoggedAndReported) {
  struct Case {
    const char* value;
    std::function<bool()> write;
  };
  const std::vector<Case> cases = {
      {"Saldo_Exit", [] { return modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Exit", "1250"); }},
      {"Saldo_Inicial", [] { return modRegistry::GuardarClave("Morvantile\\Tessivane", "Saldo_Inicial", "0"); }},
      {"Activo", [] { return modQZ::MarcarActivo(true); }},
  };
  // A plain file stands where the Software folder goes, so every write below fails.
  writeFile(folders.morvantileFolder() / "registry" / "Software", "a file where the key's folder goes");
  for (const Case& row : cases) {
    EXPECT_FALSE(row.write()) << row.value;
    // The log doubles the backslash of the key name, so the expected line carries two.
    const std::string line =
        std::string("REGISTRO_ERROR_2 - no se ha podido guardar ") + row.value + " en Morvantile\\\\Tessivane";
    const std::vector<std::string> lines = dayLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << row.value << "\n" << dayLog();
  }
}
