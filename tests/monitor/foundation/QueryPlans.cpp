/*
 * Records the statements a connection runs while a QueryPlans object lives. A trace callback on
 * statement start stores each distinct SQL text once. On profile events it adds that run's virtual
 * machine steps to a total. plansOf later prepares EXPLAIN QUERY PLAN for each stored text that
 * matches. The destructor removes the callback, so the Database must outlive this object.
 */
#include "tests/monitor/foundation/QueryPlans.h"

#include <sqlite3.h>

#include <algorithm>

#include "monitor/foundation/Database.h"

QueryPlans::QueryPlans(Database& database) : database_(database) {
  // this is SQLite's callback context, which is why copying is deleted and the destructor must
  // unregister.
  sqlite3_trace_v2(database_.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traced, this);
}

QueryPlans::~QueryPlans() { sqlite3_trace_v2(database_.handle(), 0, nullptr, nullptr); }

// The plans asked for are no statements of the code under test.
int QueryPlans::traced(unsigned event, void* context, void* statement, void*) {
  auto& plans = *static_cast<QueryPlans*>(context);
  auto* const prepared = static_cast<sqlite3_stmt*>(statement);
  const char* const text = sqlite3_sql(prepared);
  // sqlite3_sql can give null; that case becomes an empty text.
  const std::string_view sql = text != nullptr ? text : "";
  if (sql.starts_with("EXPLAIN ")) return 0;
  // Reading with the reset flag set puts the counter back to zero, so a prepared statement run
  // again adds only its new steps. Start events for a text already stored are ignored, so a
  // statement run in a loop gives one plan.
  if (event == SQLITE_TRACE_PROFILE) {
    plans.steps_ += sqlite3_stmt_status(prepared, SQLITE_STMTSTATUS_VM_STEP, 1);
  } else if (std::find(plans.statements_.begin(), plans.statements_.end(), sql) == plans.statements_.end()) {
    plans.statements_.emplace_back(sql);
  }
  return 0;
}

std::vector<std::string> QueryPlans::plansOf(std::string_view text) const {
  std::vector<std::string> plans;
  for (const std::string& sql : statements_) {
    if (sql.find(text) == std::string::npos) continue;
    // The statement is prepared anew on the same connection. Each row's column 3 is the plan
    // step's detail, such as a SCAN or a SEARCH using an index.
    Statement plan = database_.prepare("EXPLAIN QUERY PLAN " + sql);
    std::string steps;
    while (plan.step()) steps += plan.text(3) + "; ";
    plans.push_back(steps);
  }
  return plans;
}
