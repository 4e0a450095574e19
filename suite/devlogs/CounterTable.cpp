#include "suite/devlogs/CounterTable.h"

#include <charconv>

namespace {

constexpr std::size_t kLongestName = 3;

std::string keyOf(std::int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace

const std::string& makeCounterKey(CounterEntry& entry) {
  entry.key = keyOf(entry.value);
  return entry.key;
}

CounterEntry& counterFor(CounterTable& table, std::int64_t value, std::string_view name) {
  std::string key = keyOf(value);
  const auto found = table.find(key);
  if (found != table.end()) return found->second;
  CounterEntry entry{std::string(name.substr(0, kLongestName)), value, 0, {}};
  makeCounterKey(entry);
  return table.emplace(std::move(key), std::move(entry)).first->second;
}

bool hasCounterFor(const CounterTable& table, std::int64_t value) { return table.count(keyOf(value)) > 0; }

std::int64_t countTotal(const CounterTable& table) {
  std::int64_t total = 0;
  for (const auto& [key, entry] : table) total += entry.count;
  return total;
}
