/*
 * Starts a python3 child that opens the database and runs the given begin statement. The child
 * then signals by creating the scratch file, holds the lock until its standard input closes, and
 * rolls back.
 */
#include "tests/monitor/foundation/DatabaseLockHolder.h"

#include <string>

#include "tests/support/TestFolders.h"
#include "tests/support/Waiting.h"

namespace fs = std::filesystem;

DatabaseLockHolder::DatabaseLockHolder(const fs::path& database, const fs::path& scratch, const std::string& begin)
    : scratch_(scratch) {
  // isolation_level=None makes Python run the begin statement exactly as given, with no
  // transaction handling of its own.
  const std::string program =
      "import sqlite3, sys, pathlib\n"
      "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
      "db.execute('" + begin + "')\n"
      "pathlib.Path(sys.argv[2]).write_text('locked')\n"
      "sys.stdin.read()\n"
      "db.execute('ROLLBACK')\n";
  writeFile(scratch.string() + ".py", program);
  // Opened for writing, so closing the pipe ends the child's read of stdin.
  pipe_ = popen((std::string(MORVANTILE_PYTHON) + " " + scratch.string() + ".py " + database.string() + " " +
                 scratch.string())
                    .c_str(),
                "w");
  // The lock is held once the holder says so, however slowly python starts on a loaded machine.
  waitUntil([&] { return fs::exists(scratch); });
}

void DatabaseLockHolder::release() {
  if (!pipe_) return;
  // pclose waits for the child to exit, so the rollback is done by the time this returns.
  pclose(pipe_);
  pipe_ = nullptr;
  // Removing the signal lets a later holder on the same path wait for its own.
  fs::remove(scratch_);
}
