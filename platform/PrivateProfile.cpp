#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

std::string utf16LittleEndianToUtf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const unsigned low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, unit);
  }
  return out;
}

// The file's text as UTF-8 or single-byte text, without a byte-order mark.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  if (text.starts_with("\xFF\xFE")) return utf16LittleEndianToUtf8(std::string_view(text).substr(2));
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  return trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

bool isKeyLine(std::string_view line, std::string_view key) {
  const std::size_t equals = line.find('=');
  return equals != std::string_view::npos && equalIgnoringCase(trimmed(line.substr(0, equals)), key);
}

std::string valueOf(std::string_view line) {
  std::string_view value = trimmed(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

struct Location {
  std::optional<std::size_t> section;  // line of the first matching section header
  std::optional<std::size_t> key;      // line of the first matching key inside it
  std::size_t sectionEnd = 0;          // one past the section's last non-blank line
};

Location locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Location where;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> name = sectionOf(lines[i]);
    if (where.section) {
      if (name) break;
      if (!trimmed(lines[i]).empty()) where.sectionEnd = i + 1;
      if (!where.key && isKeyLine(lines[i], key)) where.key = i;
    } else if (name && equalIgnoringCase(*name, section)) {
      where.section = i;
      where.sectionEnd = i + 1;
    }
  }
  return where;
}

}  // namespace

std::optional<std::string> readProfileValue(const fs::path& file, std::string_view section, std::string_view key) {
  const std::vector<std::string> lines = splitLines(readText(file));
  const Location where = locate(lines, section, key);
  if (!where.key) return std::nullopt;
  return valueOf(lines[*where.key]);
}

std::string readProfileString(const fs::path& file, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  return readProfileValue(file, section, key).value_or(std::string(defaultValue));
}

bool writeProfileString(const fs::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string_view lineEndOfNewFile) {
  const std::string text = readText(file);
  const std::string_view newline = text.empty()                             ? lineEndOfNewFile
                                   : text.find("\r\n") != std::string::npos ? "\r\n"
                                                                             : "\n";
  std::vector<std::string> lines = splitLines(text);
  const Location where = locate(lines, section, key);
  const std::string keyLine = std::string(key) + "=" + std::string(value);
  if (where.key) {
    lines[*where.key] = keyLine;
  } else if (where.section) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.sectionEnd), keyLine);
  } else {
    lines.push_back(std::string("[").append(section).append("]"));
    lines.push_back(keyLine);
  }
  std::string contents;
  for (const std::string& line : lines) contents.append(line).append(newline);
  return replaceFileAtomically(file, contents);
}

}  // namespace platform
