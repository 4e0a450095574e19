#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/Program.h"
#include "tests/monitor/foundation/DatabaseLockHolder.h"
#include "tests/monitor/foundation/FoundationFixture.h"
#include "tests/support/UnprivilegedRun.h"
#include "tests/support/Waiting.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kHandedProgram = "TESSIVANE_TEST_PROGRAM";

// Root opens the program and leaves it open, so that the test run again as nobody starts it
// through that descriptor: the build folder may be closed to that user.
void handProgramDown() {
  if (geteuid() != 0 || std::getenv(kHandedProgram)) return;
  const int program = ::open(TESSIVANE_PROGRAM, O_RDONLY);  // inherited by the run as nobody
  if (program >= 0) setenv(kHandedProgram, ("/proc/self/fd/" + std::to_string(program)).c_str(), 1);
}

std::string programPath() {
  const char* handed = std::getenv(kHandedProgram);
  return handed ? handed : TESSIVANE_PROGRAM;
}

// The tessivane program, started on the test's folders and ended with the test; its standard
// error goes to `errors` when one is given.
class RunningProgram {
 public:
  explicit RunningProgram(const std::optional<fs::path>& errors = std::nullopt) {
    std::string program = programPath();
    char* arguments[] = {program.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (errors) posix_spawn_file_actions_addopen(&files, 2, errors->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    started_ = posix_spawn(&pid_, program.c_str(), &files, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&files);
  }
  ~RunningProgram() {
    if (!started_ || status_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool isRunning() {
    if (!started_ || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = status;
    return false;
  }
  /// How it ended: its exit status, -1 for a signal, nothing while it runs.
  std::optional<int> exitStatus() {
    if (isRunning() || !status_) return std::nullopt;
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
  std::optional<int> status_;
};

class TessivaneStartTest : public FoundationTest {
 protected:
  std::string realDayLog() const {
    return readFile(folders.programFolder() / "Debug" /
                    ("Tessivane" + monitor::formatCompactDate(monitor::now()) + ".log"));
  }

};

// A listening socket on a free loopback port, which the program then cannot listen on.
class TakenPort {
 public:
  TakenPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(socket_, 1);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~TakenPort() { ::close(socket_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++found;
  return found;
}

}  // namespace

TEST_F(TessivaneStartTest, TheProgramStartsOnAFreshFolderAndASecondCopyEndsSilently) {
  monitor::setClock({});  // the program logs with the real date; so does this test
  RunningProgram program;
  ASSERT_TRUE(waitUntil([&] { return realDayLog().find(" - INICIADO\r\n") != std::string::npos; })) << realDayLog();
  EXPECT_TRUE(waitUntil([&] { return fs::exists(databaseFile()); }));
  EXPECT_TRUE(fs::exists(folders.programFolder() / "TQLang.ini"));
  EXPECT_TRUE(waitUntil([&] { return fs::exists(folders.programFolder() / "tessivane.lock"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(program.isRunning()) << "the program stays open (on its first-use message)";

  // The running copy is called to the front: this one shows nothing of its own.
  Arranque secondCopy;
  EXPECT_FALSE(secondCopy.ejecutar());
  EXPECT_EQ(occurrences(realDayLog(), " - INICIADO\r\n"), 1u);
}

TEST_F(TessivaneStartTest, ASecondCopyThatFindsNoCopyAnsweringItsCallSaysThatOneRuns) {
  const SingleInstance otherProgram(folders.programFolder());  // holds the lock, answers no call
  messages.expect("", "Tessivane ya está funcionando y no puede ser ejecutado de nuevo");
  Arranque secondCopy;
  EXPECT_FALSE(secondCopy.ejecutar());
  EXPECT_EQ(occurrences(realDayLog(), " - INICIADO\r\n"), 0u);
}

// A start that cannot go on says why, in its message box and on standard error, and waits on
// that message having started nothing more; a database it refuses (damaged, or in use by another
// program) is named, and left as it was.
TEST_F(TessivaneStartTest, AStartThatCannotGoOnShowsOneMessageSayingWhyAndStartsNothing) {
  handProgramDown();
  if (ranAsUnprivilegedUser()) return;  // root reads a file of mode 000 and writes to a read-only folder
  monitor::setClock({});
  const fs::path settingsFile = folders.programFolder() / "Tessivane.ini";
  const std::string configured = "[TESSIVANE]\r\nMODO=MANUAL\r\n[CONECTOR]\r\nZEVivePort=17001\r\n";
  std::mt19937 random(29);
  std::string garbage;
  for (int i = 0; i < 2048; ++i) garbage += static_cast<char>(random());
  std::optional<DatabaseLockHolder> otherProgram;
  const auto damaged = [&](const std::string& page) {
    return [this, page] {
      EXPECT_NE(damagedDatabase(page), "ok\n") << "the quick check finds the " << page << " page";
    };
  };
  const std::string damagedTold = "Monitor - Error de configuración: La base de datos está dañada: " +
                                  databaseFile().string() + "\n";
  struct Row {
    const char* name;
    std::function<void()> prepare;
    std::string told;
    bool databaseAfter = false;  // a database file is there at the end (the start's, or the row's own untouched)
  };
  const Row rows[] = {
      {"random bytes", [&] { writeFile(settingsFile, garbage); },
       "Monitor - Error de configuración: El fichero de configuración no es válido: " + settingsFile.string() + "\nline "},
      {"unreadable", [&] {
         writeFile(settingsFile, configured);
         chmod(settingsFile.c_str(), 0);
       },
       "Monitor - Error de configuración: No se puede leer el fichero de configuración: " + settingsFile.string() +
           "\nPermission denied"},
      {"a bad built-in number", [&] { writeFile(settingsFile, "[settings]\r\norder_server_max_connections=5,0\r\n"); },
       "Monitor - Error de configuración: Valor no válido en la configuración: [settings] "
       "order_server_max_connections = \"5,0\""},
      {"an unknown machine client", [&] { writeFile(settingsFile, "[settings]\r\nmachine_client=otra\r\n"); },
       "Monitor - Error al iniciar la aplicación: unknown cash machine client \"otra\"", true},
      {"a program folder that cannot be written",
       [&] { fs::permissions(folders.programFolder(), fs::perms::owner_read | fs::perms::owner_exec); },
       "Monitor - Error al iniciar la aplicación: No se puede escribir en la carpeta del programa: " +
           folders.programFolder().string() + "\nPermission denied"},
      {"a damaged middle page", damaged("middle"), damagedTold, true},
      {"a damaged last page", damaged("last"), damagedTold, true},
      {"a damaged first page", damaged("first"), damagedTold + "file is not a database", true},
      {"a database in use",
       [&] {
         modQZ::CrearBD();
         otherProgram.emplace(databaseFile(), folders.root() / "lock");
       },
       "Monitor - Error de configuración: La base de datos está en uso por otro programa: " +
           databaseFile().string() + "\n",
       true},
  };
  for (const Row& row : rows) {
    otherProgram.reset();  // the program of the row before, which inherited its pipe, has ended
    fs::permissions(folders.programFolder(), fs::perms::owner_all);
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.programFolder())) fs::remove_all(entry);
    const fs::path errors = folders.root() / "errors";
    row.prepare();
    const std::optional<std::string> database =
        fs::exists(databaseFile()) ? std::optional(readFile(databaseFile())) : std::nullopt;
    RunningProgram program(errors);
    EXPECT_TRUE(waitUntil([&] { return readFile(errors).find(row.told) != std::string::npos; }))
        << row.name << ": " << readFile(errors);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(program.isRunning()) << row.name << ": the program waits on its message";
    EXPECT_EQ(fs::exists(databaseFile()), row.databaseAfter) << row.name;
    if (database) {
      EXPECT_TRUE(readFile(databaseFile()) == *database) << row.name << ": the file is left as it was";
      EXPECT_FALSE(fs::exists(fs::path(databaseFile()).concat("-journal"))) << row.name;
    }
    EXPECT_EQ(occurrences(readFile(errors), "Monitor - "), 1u) << row.name << ": one message only\n" << readFile(errors);
  }
  fs::permissions(folders.programFolder(), fs::perms::owner_all);
}

// Tills could not reach a monitor whose order server cannot listen: once the cashier has read
// why, the start ends, before it connects the machine or starts the connector.
TEST_F(TessivaneStartTest, AnOrderServerPortThatCannotBeListenedOnEndsTheStart) {
  monitor::setClock({});
  const TakenPort taken;
  writeFile(folders.programFolder() / "Tessivane.ini",
            "[TESSIVANE]\r\nMODO=MANUAL\r\n[CONECTOR]\r\nzeViveActive=1\r\nZEVivePort=" +
                std::to_string(taken.port()) + "\r\n");
  const fs::path errors = folders.root() / "errors";
  RunningProgram program(errors);
  const std::string told = "Monitor - Error al iniciar la aplicación: cannot listen on 127.0.0.1:" +
                           std::to_string(taken.port());
  ASSERT_TRUE(waitUntil([&] { return readFile(errors).find(told) != std::string::npos; })) << readFile(errors);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(program.isRunning()) << "the program waits on its message";

  // The message box, centred on the screen, takes the cashier's Enter; one pressed before a
  // loaded machine has shown it is lost, as the cashier's would be, who presses again.
  wxUIActionSimulator cashier;
  EXPECT_TRUE(waitUntil([&] {
    cashier.MouseMove(wxGetDisplaySize().x / 2, wxGetDisplaySize().y / 2);
    cashier.Char(WXK_RETURN);
    return waitUntil([&] { return !program.isRunning(); }, std::chrono::seconds(1));
  })) << "the start ends";
  EXPECT_NE(program.exitStatus(), std::optional<int>(0));
  EXPECT_NE(program.exitStatus(), std::optional<int>(-1)) << "ended, not killed";
  EXPECT_EQ(realDayLog().find("CONECTARMORVA"), std::string::npos) << realDayLog();
  EXPECT_EQ(occurrences(readFile(errors), "Monitor - "), 1u) << readFile(errors);
}
