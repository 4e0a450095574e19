/*
 * Keeps counter tables keyed by decimal text. Plain keys hold one entry per value, and currency
 * keys append the name so equal values of different currencies stay apart. Lookups create missing
 * entries with count 0 and a name cut to three characters, and countTotal sums the counts without
 * overflowing.
 */
#include "suite/devlogs/CounterTable.h"

#include <charconv>

#include "suite/devlogs/SaturatingSum.h"

namespace {

constexpr std::size_t kLongestName = 3;

std::string keyOf(std::int64_t value) {
  // 24 characters hold any int64 in decimal; the longest, "-9223372036854775808", takes 20.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string currencyKeyOf(std::int64_t value, std::string_view name) { return keyOf(value).append(name); }

CounterEntry& entryFor(CounterTable& table, std::string key, std::int64_t value, std::string_view name) {
  const auto found = table.find(key);
  if (found != table.end()) return found->second;
  // The name is set only when the entry is created; a later lookup with another name returns the
  // entry unchanged.
  CounterEntry entry{std::string(name), value, 0, key};
  return table.emplace(std::move(key), std::move(entry)).first->second;
}

}  // namespace

const std::string& makeCounterKey(CounterEntry& entry) {
  entry.key = keyOf(entry.value);
  return entry.key;
}

CounterEntry& counterFor(CounterTable& table, std::int64_t value, std::string_view name) {
  return entryFor(table, keyOf(value), value, name.substr(0, kLongestName));
}

const std::string& makeCurrencyCounterKey(CounterEntry& entry) {
  entry.key = currencyKeyOf(entry.value, entry.name);
  return entry.key;
}

CounterEntry& currencyCounterFor(CounterTable& table, std::int64_t value, std::string_view name) {
  // The name is cut before it builds the key, so "EURO" and "EUR" with value 500 share the entry
  // keyed "500EUR".
  name = name.substr(0, kLongestName);
  return entryFor(table, currencyKeyOf(value, name), value, name);
}

bool hasCounterFor(const CounterTable& table, std::int64_t value) { return table.count(keyOf(value)) > 0; }

bool hasCurrencyCounterFor(const CounterTable& table, std::int64_t value, std::string_view name) {
  return table.count(currencyKeyOf(value, name.substr(0, kLongestName))) > 0;
}

std::int64_t countTotal(const CounterTable& table) {
  std::int64_t total = 0;
  for (const auto& [key, entry] : table) addSaturating(total, entry.count);
  return total;
}
