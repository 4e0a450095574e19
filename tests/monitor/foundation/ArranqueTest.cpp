/*
 * Tests Arranque::ejecutar, the program start. It installs TQLang.ini unless the folder already
 * has one, takes the single-instance lock file in the program folder, logs INICIADO, reads
 * Tessivane.ini, and opens or creates the database. Each failing step must end the start with
 * false and one expected message, and each test checks that the later effects did not happen.
 * LiveProcess, LockHolder and FileSizeLimit set up the outside conditions: a live process, a lock
 * held as a running copy holds it, and a full disk.
 */
#include "monitor/foundation/Arranque.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>
#include <random>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DefaultFiles.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/Texts.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/UnprivilegedRun.h"
#include "tests/support/Utf16File.h"

// Handed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

class ArranqueTest : public FoundationTest {
 protected:
  // Counts occurrences, overlapping ones included, because each search restarts one past the last
  // match: "aa" in "aaa" counts 2.
  std::size_t count(const std::string& text, const std::string& part) const {
    std::size_t found = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++found;
    return found;
  }
};

// A process that lives until this object ends: `sleep`, started as the program starts the
// connector, so it gets every descriptor the program did not keep to itself.
class LiveProcess {
 public:
  LiveProcess() {
    char sleep[] = "sleep";
    char seconds[] = "60";
    char* arguments[] = {sleep, seconds, nullptr};
    // No file actions and no attributes are given, so every descriptor not marked close-on-exec
    // passes into the child.
    posix_spawnp(&pid_, "sleep", nullptr, nullptr, arguments, environ);
  }
  ~LiveProcess() {
    // SIGKILL and then waitpid reap the child, so its id names no live process afterwards.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

// The program folder's single-instance lock, held as a running copy of the program holds it.
class LockHolder {
 public:
  // O_CLOEXEC keeps the descriptor out of any child. flock with LOCK_NB fails at once if another
  // description already holds the lock, and the expectation then fails the test.
  explicit LockHolder(const fs::path& lockFile) : descriptor_(open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_EQ(flock(descriptor_, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the only descriptor of this open file description releases the flock.
  ~LockHolder() { close(descriptor_); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  int descriptor_;
};

// A full disk while it lives: this process cannot write a file beyond `bytes`, and such a
// write fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old limit and SIGXFSZ action are saved first, so the destructor can put both back. Only
    // the soft limit is lowered; the hard limit is kept.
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
  // Guards the comparison above, which two empty texts would also pass.
  EXPECT_FALSE(defaultFileBytes("TQLang.ini").empty());
  EXPECT_TRUE(fs::exists(databaseFile()));
  EXPECT_TRUE(modQZ::ConexionBD().isOpen());
  // Exactly one INICIADO line: the start logs itself once.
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
  messages.expect("", "Tessivane ya está funcionando y no puede ser ejecutado de nuevo");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  // No Debug folder and no database: the lock is checked before the log or the database is
  // touched.
  EXPECT_FALSE(fs::exists(folders.programFolder() / "Debug"));
  EXPECT_FALSE(fs::exists(databaseFile()));
}

// Only a live copy's lock stops a start: not the text a copy that crashed left in the file, not
// a process that happens to have the id written there, not a program a copy started.
TEST_F(ArranqueTest, NothingButALiveCopysLockStopsAStart) {
  const fs::path lockFile = folders.programFolder() / "tessivane.lock";
  const LiveProcess notACopy;
  pid_t ended = 0;
  {
    // Scoped so the process is killed and reaped at once, leaving an id of a process that has
    // ended.
    const LiveProcess gone;
    ended = gone.pid();
  }
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"an empty file, as a crash right after its creation leaves it", ""},
      {"the id of a process that has ended", std::to_string(ended)},
      {"the id of a live process that is no copy of the program", std::to_string(notACopy.pid())},
      {"bytes that are no process id", "\x01garbage\n"},
  };
  for (const Row& row : rows) {
    writeFile(lockFile, row.text);
    // The lock file is left readable and writable by its owner before each row's start.
    fs::permissions(lockFile, fs::perms::owner_read | fs::perms::owner_write);
    {
      Arranque start;
      EXPECT_TRUE(start.ejecutar()) << row.name;
      // The database is closed so the next start opens it again; the Arranque ends with its block,
      // before the next row.
      modQZ::ConexionBD().close();
    }
  }
  std::optional<LiveProcess> connector;
  {
    Arranque copy;
    ASSERT_TRUE(copy.ejecutar());
    modQZ::ConexionBD().close();
    // The connector is started while the copy still holds the lock, and it outlives the copy. The
    // next start can succeed only if the lock descriptor did not reach that child.
    connector.emplace();
  }
  Arranque next;
  EXPECT_TRUE(next.ejecutar()) << "the lock went with the copy, though a program it started runs on";
  // None of the six starts above may show a message.
  EXPECT_EQ(messages.shown().size(), 0u);
}

TEST_F(ArranqueTest, ALockFileThatCannotBeOpenedEndsTheStartNamingItAndWhy) {
  const fs::path lockFile = folders.programFolder() / "tessivane.lock";
  // A directory where the lock file should be makes its open fail with "Is a directory", which the
  // message must name.
  fs::create_directory(lockFile);
  messages.expect("Error al iniciar la aplicación",
                  "No se puede bloquear la carpeta del programa: " + lockFile.string() + ": Is a directory");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  EXPECT_EQ(messages.shown().size(), 1u);
  EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(ArranqueTest, ABadNumberInTheSettingsEndsTheStartNamingItsKey) {
  writeFile(folders.programFolder() / "Tessivane.ini", "[BARCODE]\r\nBCEAN=trece\r\n");
  messages.expect("Error de configuración", "Valor no válido en la configuración: [BARCODE] BCEAN = \"trece\"");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  // INICIADO is logged even though the start fails, so the settings are read after the start is
  // logged and before the database is made.
  EXPECT_EQ(count(dayLog(), " - INICIADO\r\n"), 1u);
  EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(ArranqueTest, ADatabaseThatCannotBeOpenedEndsTheStartWithOneMessageNamingItAndWhy) {
  writeFile(databaseFile(), "not a database at all");
  messages.expect("Error de configuración",
                  "La base de datos está dañada: " + databaseFile().string() + "\nfile is not a database\n");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  EXPECT_EQ(messages.shown().size(), 1u);
  // The file that is not a database is left byte for byte as it was.
  EXPECT_EQ(readFile(databaseFile()), "not a database at all");
}

TEST_F(ArranqueTest, TheInstalledTextsTitleAStartFailureAsOneAndNameABadValueApart) {
  Arranque start;
  ASSERT_TRUE(start.ejecutar());
  // These texts come from the language file the start just installed.
  EXPECT_EQ(tituloErrorDeInicio(), "Error al iniciar la aplicación");
  EXPECT_EQ(ModIdi::TextoComun("valorConfiguracionNoValido", ""), "Valor no válido en la configuración:");
}

// Only a missing settings file is a first start: one that exists but cannot be read, or is
// not a settings file, ends the start with a message naming it and why, and stays as it was.
TEST_F(ArranqueTest, ASettingsFileThatCannotBeReadOrIsNoSettingsFileEndsTheStartUntouched) {
  if (ranAsUnprivilegedUser()) return;  // root reads a file of mode 000
  const fs::path file = folders.programFolder() / "Tessivane.ini";
  const std::string configured = "[TESSIVANE]\r\nMODO=MANUAL\r\n[CONECTOR]\r\nZEVivePort=17001\r\n";
  // A fixed seed makes the 4096 garbage bytes the same on every run.
  std::mt19937 random(33);
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(random());
  // Byte 38 counts two leading bytes plus the 18 two-byte characters before the surrogate.
  const std::string loneSurrogate = utf16File(u"[TESSIVANE]\r\nMODO=\xD800\r\n");
  const std::string unreadable = "No se puede leer el fichero de configuración: " + file.string() + "\n";
  const std::string notSettings = "El fichero de configuración no es válido: " + file.string() + "\n";
  struct Row {
    const char* name;
    std::function<void()> make;
    std::string told;
    bool modeZero = false;
  };
  const Row rows[] = {
      {"unreadable", [&] { writeFile(file, configured); }, unreadable + "Permission denied", true},
      {"a folder", [&] { fs::create_directory(file); }, unreadable + "Is a directory"},
      {"a link to itself", [&] { fs::create_symlink("Tessivane.ini", file); },
       unreadable + "Too many levels of symbolic links"},
      {"random bytes", [&] { writeFile(file, garbage); }, notSettings + "line "},
      {"words without keys", [&] { writeFile(file, "[TESSIVANE]\r\nMODO MANUAL\r\n"); },
       notSettings + "line 2 is neither a section, a key nor a comment"},
      {"a lone UTF-16 surrogate", [&] { writeFile(file, loneSurrogate); },
       notSettings + "the UTF-16 text holds a lone surrogate at byte 38"},
  };
  for (const Row& row : rows) {
    // remove_all also clears the folder or link left by the previous row.
    fs::remove_all(file);
    row.make();
    // The contents are read before chmod, while the file can still be read.
    const std::string before = readFile(file);
    if (row.modeZero) chmod(file.c_str(), 0);
    messages.expect("Error de configuración", row.told);
    Arranque start;
    EXPECT_FALSE(start.ejecutar()) << row.name;
    EXPECT_FALSE(fs::exists(databaseFile())) << row.name;
    // The error_code overload reports the self-link's loop in `looped` instead of throwing. Only a
    // regular file is compared, after its mode is given back.
    std::error_code looped;
    if (fs::is_regular_file(file, looped)) {
      chmod(file.c_str(), 0600);
      EXPECT_EQ(readFile(file), before) << row.name << ": nothing written over it";
    }
  }
}

TEST_F(ArranqueTest, AProgramFolderThatCannotBeWrittenEndsTheStartWithOneMessageNamingIt) {
  if (ranAsUnprivilegedUser()) return;  // root writes to a read-only folder
  fs::permissions(folders.programFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  messages.expect("Error al iniciar la aplicación",
                  "No se puede escribir en la carpeta del programa: " + folders.programFolder().string() +
                      "\nPermission denied");
  Arranque start;
  EXPECT_FALSE(start.ejecutar());
  // Permissions are given back before is_empty, so the folder can be listed and the fixture can
  // clean it up.
  fs::permissions(folders.programFolder(), fs::perms::owner_all);
  EXPECT_EQ(messages.shown().size(), 1u);
  EXPECT_TRUE(fs::is_empty(folders.programFolder())) << "no lock, no day log, no database";
}

TEST_F(ArranqueTest, ADiskFilledWhileTheDatabaseIsCreatedLeavesNoFileAndEndsTheStart) {
  // The language file is already in place, so the install step has nothing to write under the
  // limit.
  writeFile(folders.programFolder() / "TQLang.ini", std::string(defaultFileBytes("TQLang.ini")));
  messages.expect("Error de configuración", "No se puede usar la base de datos: " + databaseFile().string() + "\n");
  Arranque start;
  {
    // The 16 KiB limit holds only while ejecutar runs, and is lifted before the checks.
    const FileSizeLimit fullDisk(16 * 1024);
    EXPECT_FALSE(start.ejecutar());
  }
  EXPECT_FALSE(fs::exists(databaseFile()));
  // Neither the database nor its journal may be left behind.
  EXPECT_FALSE(fs::exists(databaseFile().string() + "-journal"));
  EXPECT_NE(dayLog().find("CREARBD_ERROR_"), std::string::npos) << dayLog();
  EXPECT_FALSE(modQZ::ConexionBD().isOpen());
}
