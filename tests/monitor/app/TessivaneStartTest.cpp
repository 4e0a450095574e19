#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "monitor/foundation/Arranque.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/Program.h"
#include "tests/monitor/foundation/FoundationFixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The tessivane program, started on the test's folders and ended with the test.
class RunningProgram {
 public:
  RunningProgram() {
    char program[] = TESSIVANE_PROGRAM;
    char* arguments[] = {program, nullptr};
    started_ = posix_spawn(&pid_, program, nullptr, nullptr, arguments, environ) == 0;
  }
  ~RunningProgram() {
    if (!started_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool isRunning() const { return started_ && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

bool waitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 600 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return condition();
}

class TessivaneStartTest : public FoundationTest {
 protected:
  std::string realDayLog() const {
    return readFile(folders.programFolder() / "Debug" /
                    ("Tessivane" + monitor::formatCompactDate(monitor::now()) + ".log"));
  }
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

  messages.expect("", "Tessivane ya se está ejecutando.");
  Arranque secondCopy;
  EXPECT_FALSE(secondCopy.ejecutar());
  EXPECT_EQ(occurrences(realDayLog(), " - INICIADO\r\n"), 1u);
}
