/*
 * Upper-cases the file name's ASCII letters and returns the first table word it holds, so
 * "scrpayout.log" finds PAYOUT before SCR.
 */
#include "suite/devlogs/TraceKeywords.h"

#include <string>

std::optional<TraceKeyword> KeywordOfTrace(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const TraceKeyword& row : kTraceKeywords) {
    if (name.find(row.keyword) != std::string::npos) return row;
  }
  return std::nullopt;
}
