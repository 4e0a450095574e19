/*
 * Wraps an SQLite connection. Each opening gets its own cache of compiled statements, which it
 * shares with Statement objects through a weak_ptr. prepare lends an idle statement or compiles a
 * persistent one. Statement's destructor resets that statement and hands it back while the cache
 * lives, and finalizes it otherwise. execute runs SQL text and then runs the actions
 * afterTransaction queued once no transaction is open. version pairs the opening counter with
 * data_version and this connection's total changes. Savepoint rolls back unless it is released.
 */
#include "monitor/foundation/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

DatabaseError errorOf(sqlite3* database, int result) {
  // Prefers the connection's message and extended code. Without a connection it falls back to the
  // generic text of the result code.
  const char* message = database ? sqlite3_errmsg(database) : sqlite3_errstr(result);
  const int code = database ? sqlite3_extended_errcode(database) : result;
  return DatabaseError(code, message ? message : sqlite3_errstr(result));
}

// Heterogeneous look-up: a text asked for is not copied to be found.
struct TextHash {
  using is_transparent = void;
  // Together with std::equal_to<>, this lets find take a string_view against std::string keys.
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

// The statements one opening of a connection compiled, by their text, waiting to be lent out
// again: compiling a text costs far more than resetting its statement.
class PreparedStatements {
 public:
  PreparedStatements() = default;
  PreparedStatements(const PreparedStatements&) = delete;
  PreparedStatements& operator=(const PreparedStatements&) = delete;
  // Only idle statements are finalized here. A statement still lent out is finalized by its own
  // Statement once the weak_ptr has expired.
  ~PreparedStatements() {
    for (auto& [text, statements] : idle_) {
      for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    }
  }

  /// The statements of the text that are not lent out; a statement of it goes back there.
  std::vector<sqlite3_stmt*>& of(std::string_view sql) {
    const auto found = idle_.find(sql);
    // Only a text not seen before is copied into a new key. The returned vector lives in a map
    // node and stays put while other texts are added.
    return found != idle_.end() ? found->second : idle_[std::string(sql)];
  }

 private:
  // Its nodes stay where they are, so a statement lent out keeps where it goes back to.
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>> idle_;
};

DatabaseError::DatabaseError(int code, std::string description)
    : std::runtime_error("database error " + std::to_string(code) + ": " + description),
      code_(code),
      description_(std::move(description)) {}

bool DatabaseError::locked() const {
  // Masks the extended code down to its primary code: SQLITE_BUSY_SNAPSHOT (517) & 0xFF gives 5,
  // SQLITE_BUSY.
  const int primary = code_ & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Matches only the exact extended code, which open turns on with sqlite3_extended_result_codes.
bool DatabaseError::fileMoved() const { return code_ == SQLITE_READONLY_DBMOVED; }

// A one-shot statement outside the cache: with no lender, the destructor finalizes it.
Statement::Statement(sqlite3* database, std::string_view sql) : database_(database), statement_(nullptr) {
  if (!database_) throw DatabaseError(SQLITE_MISUSE, "the database is not open");
  check(sqlite3_prepare_v2(database_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

Statement::Statement(sqlite3* database, sqlite3_stmt* statement, std::weak_ptr<PreparedStatements> lender,
                     std::vector<sqlite3_stmt*>& returnTo)
    : database_(database), statement_(statement), lender_(std::move(lender)), returnTo_(&returnTo) {}

Statement::~Statement() {
  // Reset and cleared bindings let the next borrower start clean. A moved-from object has a null
  // statement and an empty lender, so it reaches finalize with null, which SQLite ignores.
  if (statement_ && !lender_.expired()) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    returnTo_->push_back(statement_);
  } else {
    sqlite3_finalize(statement_);
  }
}

Statement::Statement(Statement&& other) noexcept
    : database_(other.database_),
      statement_(std::exchange(other.statement_, nullptr)),
      lender_(std::move(other.lender_)),
      returnTo_(other.returnTo_) {}

void Statement::check(int result) const {
  if (result != SQLITE_OK) throw errorOf(database_, result);
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
  check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value) {
  return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindKeys(int index, const std::vector<std::int64_t>& keys) {
  std::string list = "[";
  // Builds a bracketed, comma-separated list: keys {4, 7} give "[4,7]", and no keys give "[]".
  for (const std::int64_t key : keys) list += (list.size() > 1 ? "," : "") + std::to_string(key);
  return bind(index, list + "]");
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(statement_, index));
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  const DatabaseError error = errorOf(database_, result);
  // The statement is reset before throwing, so it can be stepped again or handed back in a clean
  // state.
  sqlite3_reset(statement_);
  throw error;
}

void Statement::run() {
  // Steps to the end and discards any rows.
  while (step()) {
  }
}

void Statement::reset() { sqlite3_reset(statement_); }

int Statement::columnCount() const { return sqlite3_column_count(statement_); }

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const { return std::string(textView(column)); }

std::string_view Statement::textView(int column) const {
  // A NULL column gives an empty view. The view points into SQLite's buffer and lasts only until
  // the statement steps, resets or ends, whereas text() copies it.
  const unsigned char* text = sqlite3_column_text(statement_, column);
  return text ? std::string_view(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
              : std::string_view();
}

Database::~Database() { close(); }

void Database::open(const std::filesystem::path& file, OpenMode mode, std::chrono::milliseconds busyTimeout) {
  close();
  const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::CreateWhenMissing ? SQLITE_OPEN_CREATE : 0);
  sqlite3* database = nullptr;
  // SQLite may return a handle even when opening fails, and that handle carries the message, so
  // the error is read before the handle is closed.
  const int result = sqlite3_open_v2(file.c_str(), &database, flags, nullptr);
  if (result != SQLITE_OK) {
    const DatabaseError error = errorOf(database, result);
    sqlite3_close(database);
    throw error;
  }
  // The counter is shared by every Database object, so two openings of the same file still differ
  // in DatabaseVersion.
  static std::atomic<std::uint64_t> openings{0};
  database_ = database;
  opening_ = ++openings;
  // A new cache for each opening: statements lent by an earlier opening find their weak_ptr
  // expired and are finalized instead of joining this one.
  prepared_ = std::make_shared<PreparedStatements>();
  sqlite3_extended_result_codes(database_, 1);
  setBusyTimeout(busyTimeout);
  try {
    execute("PRAGMA synchronous=FULL");
  } catch (...) {
    close();
    throw;
  }
}

void Database::close() {
  // The cached data_version statement and the cache go first. sqlite3_close_v2 defers the real
  // close while lent statements remain, and queued after-transaction actions are dropped without
  // running.
  dataVersion_.reset();
  prepared_.reset();  // a statement still lent out is finalized when it ends
  sqlite3_close_v2(database_);
  database_ = nullptr;
  afterTransaction_.clear();
}

void Database::setBusyTimeout(std::chrono::milliseconds busyTimeout) {
  // Remembered so copyTo can open its copy with the same timeout; it is applied now only if a
  // connection is open.
  busyTimeout_ = busyTimeout;
  if (database_) sqlite3_busy_timeout(database_, static_cast<int>(busyTimeout.count()));
}

bool Database::isReadOnly() const { return database_ && sqlite3_db_readonly(database_, "main") == 1; }

bool Database::fileMoved() const {
  int moved = 0;
  return database_ && sqlite3_file_control(database_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved != 0;
}

void Database::copyTo(const std::filesystem::path& file) const {
  if (!database_) throw DatabaseError(SQLITE_MISUSE, "the database is not open");
  Database copy;
  copy.open(file, OpenMode::ExistingFile, busyTimeout_);
  // The target file must already exist. One step of -1 copies every page, and finish reports any
  // error from that step.
  sqlite3_backup* backup = sqlite3_backup_init(copy.database_, "main", database_, "main");
  if (!backup) copy.check(sqlite3_errcode(copy.database_));
  sqlite3_backup_step(backup, -1);
  copy.check(sqlite3_backup_finish(backup));
}

bool Database::restoreJournalMode() {
  const char* file = database_ ? sqlite3_db_filename(database_, "main") : nullptr;
  if (!file || !*file) return false;
  const std::string journal = std::string(file) + "-journal";
  struct stat database {};
  struct stat left {};
  // lstat does not follow a link, so the journal must itself be a regular file owned by the
  // effective user and lacking owner write permission, while the database file has it.
  if (::stat(file, &database) != 0 || ::lstat(journal.c_str(), &left) != 0) return false;
  if (!S_ISREG(left.st_mode) || left.st_uid != ::geteuid() || (left.st_mode & S_IWUSR) != 0 ||
      (database.st_mode & S_IWUSR) == 0) {
    return false;
  }
  // & 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  return ::chmod(journal.c_str(), database.st_mode & 07777) == 0;
}

void Database::check(int result) const {
  if (result != SQLITE_OK) throw errorOf(database_, result);
}

Statement Database::prepare(std::string_view sql) {
  if (!database_) throw DatabaseError(SQLITE_MISUSE, "the database is not open");
  std::vector<sqlite3_stmt*>& idle = prepared_->of(sql);
  sqlite3_stmt* statement = nullptr;
  if (idle.empty()) {
    // Kept for the whole opening: SQLite then keeps it out of the connection's small buffers.
    check(sqlite3_prepare_v3(database_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                             &statement, nullptr));
  } else {
    statement = idle.back();
    idle.pop_back();
  }
  // The Statement holds a reference to this idle vector, which outlives it for as long as the
  // cache does.
  return Statement(database_, statement, prepared_, idle);
}

void Database::execute(std::string_view sql) {
  if (!database_) throw DatabaseError(SQLITE_MISUSE, "the database is not open");
  // Copied because sqlite3_exec needs NUL-terminated text.
  const std::string text(sql);
  char* message = nullptr;
  const int result = sqlite3_exec(database_, text.c_str(), nullptr, nullptr, &message);
  std::optional<DatabaseError> error;
  if (result != SQLITE_OK) error.emplace(sqlite3_extended_errcode(database_), message ? message : sqlite3_errstr(result));
  sqlite3_free(message);
  // Runs even after a failure, but only once no transaction is open: a failed COMMIT that leaves
  // the transaction open runs nothing.
  runActionsAfterTransaction();
  if (error) throw *error;
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(database_); }

std::optional<DatabaseVersion> Database::version() {
  if (!database_) throw DatabaseError(SQLITE_MISUSE, "the database is not open");
  // Inside a transaction there is no version. data_version changes when other connections commit,
  // while total changes count this connection's own.
  if (inTransaction()) return std::nullopt;
  if (!dataVersion_) dataVersion_.emplace(database_, "PRAGMA data_version");
  dataVersion_->step();
  const std::int64_t othersCommits = dataVersion_->integer(0);
  // Reset so the next step reads a fresh value.
  dataVersion_->reset();
  return DatabaseVersion{opening_, othersCommits, sqlite3_total_changes64(database_)};
}

bool Database::inTransaction() const { return database_ && sqlite3_get_autocommit(database_) == 0; }

// IMMEDIATE takes the write lock at once, so a busy database shows up here rather than at the
// first write.
void Database::begin() { execute("BEGIN IMMEDIATE"); }

void Database::commit() { execute("COMMIT"); }

void Database::rollback() { execute("ROLLBACK"); }

void Database::rollbackIfOpen() noexcept {
  if (!inTransaction()) return;
  try {
    rollback();
  } catch (...) {
    // SQLite ends the transaction itself when its rollback fails.
  }
}

void Database::afterTransaction(std::function<void()> action) {
  // Queued actions run after the commit or rollback that execute finishes; outside a transaction
  // the action runs at once.
  if (inTransaction()) {
    afterTransaction_.push_back(std::move(action));
  } else {
    action();
  }
}

void Database::runActionsAfterTransaction() {
  if (afterTransaction_.empty() || inTransaction()) return;
  // Taken out of the member first, so an action that queues another or calls execute never changes
  // the vector being walked.
  std::vector<std::function<void()>> actions = std::exchange(afterTransaction_, {});
  for (const std::function<void()>& action : actions) action();
}

Savepoint::Savepoint(Database& database, std::string name) : database_(database), name_(std::move(name)) {
  database_.execute("SAVEPOINT " + name_);
}

Savepoint::~Savepoint() {
  if (!open_) return;
  try {
    rollback();
  } catch (const DatabaseError&) {
    // The connection has failed already; the caller's own error is the one to report.
  }
}

void Savepoint::release() {
  database_.execute("RELEASE " + name_);
  open_ = false;
}

void Savepoint::rollback() {
  // Cleared first, so a rollback that throws is not tried again by the destructor. If the outer
  // transaction has already ended, there is nothing to undo.
  open_ = false;
  if (!database_.inTransaction()) return;
  database_.execute("ROLLBACK TO " + name_);
  // ROLLBACK TO leaves the savepoint on the stack; RELEASE removes it.
  database_.execute("RELEASE " + name_);
}
