#include "tests/monitor/foundation/FoundationFixture.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Program.h"

FoundationTest::FoundationTest() {
  monitor::setClock([this] { return now_; });
  GlobalVars::configuracio() = Configuracio();
  GlobalVars::seguretat() = Seguretat();
}

FoundationTest::~FoundationTest() {
  modQZ::ConexionBD().close();
  monitor::setClock({});
}

void FoundationTest::openDatabase() {
  modQZ::CrearBD();
  ASSERT_TRUE(modQZ::AbrirBD());
}

void FoundationTest::writeSettingsFile(const std::string& text) {
  writeFile(rutaConfiguracion(), text);
  GlobalVars::configuracio().LeerCfgIni(rutaConfiguracion());
}

std::string FoundationTest::dayLog() const {
  return readFile(modQZ::carpetaLog() / ("Tessivane" + monitor::formatCompactDate(now_) + ".log"));
}

std::vector<std::string> FoundationTest::dayLogLines() const {
  std::vector<std::string> lines;
  const std::string log = dayLog();
  for (std::size_t start = 0; start < log.size();) {
    const std::size_t end = log.find("\r\n", start);
    const std::string line = log.substr(start, end - start);
    lines.push_back(line.substr(line.find(" - ", line.find(" - ") + 3) + 3));
    start = end == std::string::npos ? log.size() : end + 2;
  }
  return lines;
}

std::string FoundationTest::runPython(const std::string& program, const std::string& arguments) {
  const std::filesystem::path script = folders.root() / "script.py";
  writeFile(script, program);
  int status = -1;
  const std::string output = runCommand(std::string(MORVANTILE_PYTHON) + " " + script.string() + " " + arguments + " 2>&1", &status);
  EXPECT_EQ(status, 0) << output;
  return output;
}

std::filesystem::path FoundationTest::databaseFile() const { return modQZ::rutaBaseDatos(); }
