#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class PreparedStatements;

/// A failure of the database: SQLite's extended result code (the "error number" that
/// messages and log lines show) and its message (the "description").
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(int code, std::string description);
  int code() const { return code_; }
  const std::string& description() const { return description_; }
  /// Another connection's lock refused the work (SQLite's busy or locked): the same work may
  /// go through once the lock ends.
  bool locked() const;
  /// The file was removed, moved away or replaced under the connection (SQLite refuses every
  /// write to it then).
  bool fileMoved() const;

 private:
  int code_;
  std::string description_;
};

/// One prepared statement. Values are always bound, never written into the SQL text. One that
/// Database::prepare lent goes back to its connection when it ends, reset, its values unbound.
class Statement {
 public:
  Statement(sqlite3* database, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// Binds parameter `index` (from 1).
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::optional<std::int64_t> value);
  /// Binds a list of keys, for "IN (SELECT value FROM json_each(?N))".
  Statement& bindKeys(int index, const std::vector<std::int64_t>& keys);
  Statement& bindNull(int index);

  /// Runs the statement to its next row: true when a row is ready, false when it is done.
  bool step();
  /// Runs a statement that returns no rows.
  void run();
  /// Makes the statement ready to run again; bindings stay.
  void reset();

  /// The number of columns of the statement's rows.
  int columnCount() const;
  bool isNull(int column) const;
  /// A column's value as a whole number; NULL reads as 0.
  std::int64_t integer(int column) const;
  /// A column's value as text; NULL reads as "".
  std::string text(int column) const;
  /// The same without a copy, valid until the statement steps or is reset.
  std::string_view textView(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* database, sqlite3_stmt* statement, std::weak_ptr<PreparedStatements> lender,
            std::vector<sqlite3_stmt*>& returnTo);
  void check(int result) const;

  sqlite3* database_;
  sqlite3_stmt* statement_;
  std::weak_ptr<PreparedStatements> lender_;  // gone with the opening that prepared it
  std::vector<sqlite3_stmt*>* returnTo_ = nullptr;  // the lender's statements of its text
};

/// Where a database file's contents stand, as one connection sees them: equal versions mean
/// nothing was written in between.
struct DatabaseVersion {
  std::uint64_t opening = 0;       // which opening of the connection: counts start again at each
  std::int64_t othersCommits = 0;  // SQLite's data_version: moved by other connections' commits
  std::int64_t ownChanges = 0;     // the rows this connection changed
  bool operator==(const DatabaseVersion&) const = default;
};

/// A connection to an SQLite file, synchronous=FULL. Every failure throws DatabaseError.
class Database {
 public:
  enum class OpenMode { ExistingFile, CreateWhenMissing };

  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Opens the file read-write (a write-protected file opens read-only: see isReadOnly).
  void open(const std::filesystem::path& file, OpenMode mode, std::chrono::milliseconds busyTimeout);
  void close();
  bool isOpen() const { return database_ != nullptr; }
  /// How long a statement waits for another connection's lock before it fails: as opened,
  /// unless set since.
  std::chrono::milliseconds busyTimeout() const { return busyTimeout_; }
  void setBusyTimeout(std::chrono::milliseconds busyTimeout);
  bool isReadOnly() const;
  /// Which opening of a connection this is: a new one at each open, so what was prepared on an
  /// earlier one can tell it must be prepared again.
  std::uint64_t opening() const { return opening_; }
  /// The file the connection opened no longer stands at its path: removed, moved away or
  /// replaced (SQLite's own test, which makes it refuse every write meanwhile). The connection
  /// still reads all that file held.
  bool fileMoved() const;
  /// Writes everything the connection holds, as committed, into `file` (an empty file or a
  /// database, whose contents it replaces), through SQLite's backup. Throws DatabaseError.
  void copyTo(const std::filesystem::path& file) const;

  /// Gives the rollback journal that a storage fault left write-protected the file's mode
  /// again. SQLite makes a journal with the file's mode, so one made while the file was
  /// read-only is read-only too; when its transaction could not end (the folder was made
  /// read-only as well) it stays behind, and no connection can use the file until it is rolled
  /// back, which needs it writable. Only a journal of this process's user, beside a file that
  /// can be written; SQLite rolls it back at the next statement. True when it changed it.
  bool restoreJournalMode();

  /// The statement of the text, compiled at its first use in this opening and lent out again
  /// at each later one (a second one while it is lent out).
  Statement prepare(std::string_view sql);
  /// Runs SQL text without parameters (schema statements, several at once). When no
  /// transaction is left afterwards, the actions waiting for its end run.
  void execute(std::string_view sql);
  std::int64_t lastInsertId() const;

  /// The contents' version, cheap enough for a poll every millisecond. None inside a
  /// transaction, whose end may still undo what it shows.
  std::optional<DatabaseVersion> version();

  /// A transaction is open (the connection is not in autocommit mode).
  bool inTransaction() const;
  /// BEGIN IMMEDIATE: takes the write lock at once.
  void begin();
  /// Throws when it fails, also when no transaction is left to commit.
  void commit();
  void rollback();
  /// Rolls back the open transaction, if any, ignoring a failure: for error paths, where the
  /// first failure is the one to report.
  void rollbackIfOpen() noexcept;

  /// Runs `action` once no transaction is open: at once, or after the open one ends. A modal
  /// message raised inside a transaction waits here, so no transaction stays open while the
  /// user reads it.
  void afterTransaction(std::function<void()> action);

  sqlite3* handle() const { return database_; }

 private:
  void runActionsAfterTransaction();
  void check(int result) const;

  sqlite3* database_ = nullptr;
  std::uint64_t opening_ = 0;
  std::chrono::milliseconds busyTimeout_{0};
  std::optional<Statement> dataVersion_;  // prepared once: version() runs at every poll
  std::shared_ptr<PreparedStatements> prepared_;  // this opening's
  std::vector<std::function<void()>> afterTransaction_;
};

/// A savepoint of the open connection: everything done while it lives is undone unless it is
/// released. Outside a transaction it starts one, which its release commits.
class Savepoint {
 public:
  Savepoint(Database& database, std::string name);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;

  void release();
  /// Undoes the savepoint's work. Harmless when SQLite has already rolled the whole
  /// transaction back.
  void rollback();

 private:
  Database& database_;
  std::string name_;
  bool open_ = true;
};
