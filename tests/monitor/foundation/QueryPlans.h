#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Database;

/// The statements a connection runs while this lives, as SQLite prepared them: how SQLite plans
/// to read each, and how much work its virtual machine did for them all. What a list's speed
/// rests on, whatever the few rows a test gives it.
class QueryPlans {
 public:
  explicit QueryPlans(Database& database);
  ~QueryPlans();
  QueryPlans(const QueryPlans&) = delete;
  QueryPlans& operator=(const QueryPlans&) = delete;

  /// The plan of every statement run so far whose text holds `text`: its steps as EXPLAIN QUERY
  /// PLAN details them, "; " between them.
  std::vector<std::string> plansOf(std::string_view text) const;

  /// The steps of the virtual machine for every statement run so far: they grow with the rows
  /// the statements read, not with the rows an index leads past.
  std::int64_t steps() const { return steps_; }

 private:
  static int traced(unsigned event, void* context, void* statement, void* detail);

  Database& database_;
  std::vector<std::string> statements_;
  std::int64_t steps_ = 0;
};
