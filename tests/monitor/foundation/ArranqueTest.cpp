#include "monitor/foundation/Arranque.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DefaultFiles.h"
#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class ArranqueTest : public FoundationTest {
 protected:
  std::size_t count(const std::string& text, const std::string& part) const {
    std::size_t found = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++found;
    return found;
  }
};

// A live process whose id holds the program folder's single-instance lock, as a running copy
// of the program would.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& lockFile) {
    char sleep[] = "sleep";
    char seconds[] = "60";
    char* arguments[] = {sleep, seconds, nullptr};
    posix_spawnp(&pid_, "sleep", nullptr, nullptr, arguments, environ);
    writeFile(lockFile, std::to_string(pid_));
    fs::permissions(lockFile, fs::perms::owner_read | fs::perms::owner_write);
  }
  ~LockHolder() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t pid_ = 0;
};

// A full disk while it lives: this process cannot write a file beyond `bytes`, and such a
// write fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedAction_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedAction_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedAction_;
};

}  // namespace

TEST_F(ArranqueTest, AFreshStartInstallsItsFilesLogsAndOpensTheDatabase) {
  Arranque start;
  EXPECT_TRUE(start.ejecutar());
  EXPECT_EQ(readFile(folders.programFolder() / "TQLang.ini"), std::string(defaultFileBytes("TQLang.ini")));
  EXPECT_FALSE(defaultFileBytes("TQLang.ini").empty());
  EXPECT_TRUE(fs::exists(databaseFile()));
  EXPECT_TRUE(modQZ::ConexionBD().isOpen());
  EXPECT_EQ(count(dayLog(), " - INICIADO\r\n"), 1u);
  EXPECT_EQ(GlobalVars::configuracio().qzModo, "AUTO") << "no settings file: the defaults";
}

TEST_F(ArranqueTest, AnEditedLanguageFileIsKept) {
  writeFile(folders.programFolder() / "TQLang.ini", "[GEN]\r\nFrmCaption=Caja 2\r\n");
  Arranque start;
  EXPECT_TRUE(start.ejecutar());
  EXPECT_EQ(readFile(folders.programFolder() / "TQLang.ini"), "[GEN]\r\nFrmCaption=Caja 2\r\n");
}

TEST_F(ArranqueTest, ASecondCopyEndsBeforeItLogsAnything) {
  LockHolder running(folders.programFolder() / "tessivane.lock");
  messages.expect("", "Tessivane ya se está ejecutando.");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  EXPECT_FALSE(fs::exists(folders.programFolder() / "Debug"));
  EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(ArranqueTest, ABadNumberInTheSettingsEndsTheStartNamingItsKey) {
  writeFile(folders.programFolder() / "Tessivane.ini", "[BARCODE]\r\nBCEAN=trece\r\n");
  messages.expect("Error de configuración", "Valor no válido en la configuración: [BARCODE] BCEAN = \"trece\"");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  EXPECT_EQ(count(dayLog(), " - INICIADO\r\n"), 1u);
  EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(ArranqueTest, ADatabaseThatCannotBeOpenedEndsTheStart) {
  writeFile(databaseFile(), "not a database at all");
  messages.expect("Error de configuración", "Error al crear el fichero MDB");
  messages.expect("Error de configuración", "Error al crear el fichero MDB");
  messages.expect("Error de configuración", "Revise el fichero LOG de la aplicación");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  EXPECT_EQ(readFile(databaseFile()), "not a database at all");
}

TEST_F(ArranqueTest, ADiskFilledWhileTheDatabaseIsCreatedLeavesNoFileAndEndsTheStart) {
  writeFile(folders.programFolder() / "TQLang.ini", std::string(defaultFileBytes("TQLang.ini")));
  messages.expect("Error de configuración", "Error al crear el fichero MDB");
  messages.expect("Error de configuración", "No se encuentra la base de datos de Tessivane");
  messages.expect("Error de configuración", "Revise el fichero LOG de la aplicación");
  Arranque start;
  {
    const FileSizeLimit fullDisk(16 * 1024);
    EXPECT_FALSE(start.ejecutar());
  }
  EXPECT_FALSE(fs::exists(databaseFile()));
  EXPECT_FALSE(fs::exists(databaseFile().string() + "-journal"));
  EXPECT_NE(dayLog().find("CREARBD_ERROR_"), std::string::npos) << dayLog();
  EXPECT_FALSE(modQZ::ConexionBD().isOpen());
}
