#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// One entry of an analyser's counter table: coins or notes of one value.
struct CounterEntry {
  std::string name;       // at most 3 letters: a currency or "cha"/"CAN" for a bare channel
  std::int64_t value = 0;  // a channel number or a denomination in cents
  std::int64_t count = 0;
  std::string key;
};

/// Entries by key text, visited in byte order of the keys (so "10" comes before "5").
using CounterTable = std::map<std::string, CounterEntry>;

/// Stores the entry's key, its value in decimal, and returns it. The name takes no part in
/// the key, so a table holds one entry per value, keeping the name it was made with.
const std::string& makeCounterKey(CounterEntry& entry);

/// The table's entry for the value, made with the name and count 0 when missing.
CounterEntry& counterFor(CounterTable& table, std::int64_t value, std::string_view name);

/// Stores and returns the key of an SSP-family counter: the value in decimal followed at once
/// by the name ("500EUR"), so entries of one value but another currency stay apart.
const std::string& makeCurrencyCounterKey(CounterEntry& entry);

/// The table's entry for the value and name under the SSP-family key, made with count 0 when
/// missing.
CounterEntry& currencyCounterFor(CounterTable& table, std::int64_t value, std::string_view name);

/// Whether the table holds an entry for the value.
bool hasCounterFor(const CounterTable& table, std::int64_t value);

/// Whether the table holds an entry for the value and name under the SSP-family key.
bool hasCurrencyCounterFor(const CounterTable& table, std::int64_t value, std::string_view name);

/// The sum of the counts of every entry, held at the 64-bit limits.
std::int64_t countTotal(const CounterTable& table);
