/*
 * Builds the capped comma-separated list; both the substring test and the length cap are checked
 * before anything is appended.
 */
#include "suite/devlogs/DistinctList.h"

void AddToDistinctList(std::string& list, std::string_view text, std::size_t longest) {
  if (list.empty()) {
    list = text.substr(0, longest);
    return;
  }
  if (list.find(text) != std::string::npos || list.size() + 1 + text.size() > longest) return;
  list += ',';
  list += text;
}
