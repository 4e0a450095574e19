/*
 * Parses an ini file by the Windows private-profile rules and rebuilds its bytes for a write. read
 * gets the bytes through readBytes; the constructor decodes any byte-order mark into UTF-8 text_,
 * and index then records where the key lines of each name's first section lie in text_, so value
 * compares spans without splitting the text again. bytesWithValue instead rescans text_ line by
 * line, then re-encodes the result with the file's mark. Because the index holds offsets rather
 * than views, it stays valid when the object is copied or moved.
 */
#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/CLocaleFormat.h"
#include "platform/Cp1252.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
  return lower;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// The lines of the text, each without its LF and a CR before it.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final LF adds no empty line after it, while "a\n\nb" gives "a", "" and "b"; an empty text
  // gives no lines.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  // Without a ']' the rest of the line is the name, so "[net" names section "net"; with one, any
  // text after it is ignored.
  return trimmed(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The key of a "key=value" line.
std::optional<std::string_view> keyOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(0, equals));
}

std::string valueOf(std::string_view line) {
  std::string_view value = trimmed(line.substr(line.find('=') + 1));
  // Quotes are removed only when the same kind closes the value: 'a' gives a, while a value opened
  // by one kind and closed by the other, or a lone quote, stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

bool isComment(std::string_view line) {
  line = trimmed(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// Why the line cannot stand in a file of sections and keys; empty when it can.
std::string lineProblem(std::string_view line, std::size_t number) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      return formatC("line %zu holds the control character 0x%02X", number, static_cast<unsigned>(byte));
    }
  }
  // A '[' line passes even without its ']', and any line holding '=' passes as a key.
  if (trimmed(line).empty() || isComment(line) || sectionOf(line) || keyOf(line)) return {};
  return formatC("line %zu is neither a section, a key nor a comment", number);
}

struct FileBytes {
  bool exists = false;
  std::string problem;
  std::string bytes;
};

FileBytes readBytes(const std::filesystem::path& file) {
  FileBytes read;
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    // Nothing at the path gives a missing file with no problem; any other lstat failure means
    // something may be there but cannot be read.
    read.exists = errno != ENOENT && errno != ENOTDIR;  // a folder on the way that cannot be searched hides a file
    if (read.exists) read.problem = std::strerror(errno);
    return read;
  }
  read.exists = true;
  // Without waiting: a pipe or a device at the path is refused below, never waited on.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    read.problem = std::strerror(errno);
    return read;
  }
  if (::fstat(descriptor, &info) != 0) {
    read.problem = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    read.problem = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    read.problem = "not a regular file";
  }
  if (!read.problem.empty()) {
    ::close(descriptor);
    return read;
  }
  // st_size only sizes the reservation; the loop reads until end of file, so a file that changes
  // size meanwhile is still read to its end.
  read.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    // A read interrupted by a signal is retried; any other error ends the loop with its message,
    // and the bytes read so far are dropped below.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) read.problem = std::strerror(errno);
    if (count <= 0) break;
    read.bytes.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  if (!read.problem.empty()) read.bytes.clear();
  return read;
}

unsigned utf16Unit(std::string_view bytes, std::size_t pos, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[pos]);
  const auto second = static_cast<unsigned char>(bytes[pos + 1]);
  // Byte order picks which byte is high: bytes 41 00 give 0x0041 little-endian and 0x4100
  // big-endian.
  return bigEndian ? (first << 8) | second : first | (second << 8);
}

// UTF-16 text (after its mark) as UTF-8; a lone surrogate becomes U+FFFD, and the first flaw
// goes to `problem`.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& problem) {
  const auto flaw = [&](std::string text) {
    if (problem.empty()) problem = std::move(text);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
    char32_t unit = utf16Unit(bytes, pos, bigEndian);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // The following unit is read only when all four bytes are present; otherwise next is 0, which
    // fails the low-surrogate test.
    const unsigned next = pos + 3 < bytes.size() ? utf16Unit(bytes, pos + 2, bigEndian) : 0;
    if (high && next >= 0xDC00 && next <= 0xDFFF) {
      // Worked pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are
      // consumed.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      pos += 2;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Adding 2 counts the two mark bytes that decode stripped before this call, so the reported
      // offset is the one in the file.
      flaw(formatC("the UTF-16 text holds a lone surrogate at byte %zu", pos + 2));
      unit = 0xFFFD;
    }
    appendUtf8(out, unit);
  }
  if (bytes.size() % 2 != 0) flaw("the UTF-16 text ends in half a character");
  return out;
}

void appendUtf16Unit(std::string& out, unsigned unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c;
    // When readUtf8Character returns 0, the character becomes U+FFFD and one byte is skipped, so
    // the loop always advances.
    const std::size_t length = readUtf8Character(text, pos, c);
    if (length == 0) c = 0xFFFD;
    pos += std::max<std::size_t>(length, 1);
    if (c >= 0x10000) {
      // Worked: U+1F600 less 0x10000 is 0xF600, giving the units 0xD83D and 0xDE00.
      appendUtf16Unit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
      appendUtf16Unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
    } else {
      appendUtf16Unit(out, c, bigEndian);
    }
  }
  return out;
}

}  // namespace

ProfileFile ProfileFile::read(const std::filesystem::path& file) {
  FileBytes bytes = readBytes(file);
  ProfileFile profile(bytes.bytes);
  profile.exists_ = bytes.exists;
  profile.readProblem_ = std::move(bytes.problem);
  return profile;
}

ProfileFile::ProfileFile(std::string_view bytes) : exists_(true) {
  decode(bytes);
  index();
}

void ProfileFile::decode(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark)) {
    const bool bigEndian = bytes.starts_with(kUtf16BigEndianMark);
    encoding_ = bigEndian ? ProfileEncoding::Utf16BigEndian : ProfileEncoding::Utf16LittleEndian;
    // Decoding flaws reach formProblem_ first, so index, which only fills it while it is empty,
    // keeps them over any line problem.
    text_ = utf16ToUtf8(bytes.substr(2), bigEndian, formProblem_);
  } else if (bytes.starts_with(kUtf8Mark)) {
    encoding_ = ProfileEncoding::Utf8WithMark;
    text_ = bytes.substr(kUtf8Mark.size());
  } else {
    text_ = bytes;
  }
}

void ProfileFile::index() {
  constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
  std::size_t current = kNoSection;
  std::size_t number = 0;
  for (const std::string_view line : splitLines(text_)) {
    ++number;
    if (formProblem_.empty()) formProblem_ = lineProblem(line, number);
    if (const std::optional<std::string_view> section = sectionOf(line)) {
      // try_emplace leaves an existing name alone, so a later "[Net]" after "[net]" is not indexed
      // and its keys are skipped until the next new section.
      const bool added = sectionByName_.try_emplace(lowerCase(*section), sections_.size()).second;
      current = added ? sections_.size() : kNoSection;  // a second section of a name is not read
      if (added) sections_.emplace_back();
    } else if (const std::optional<std::string_view> key = keyOf(line); key && current != kNoSection) {
      const auto offset = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - text_.data()); };
      // Spans are offsets into text_, taken from views that splitLines made on it, so they stay
      // right as long as text_ is not changed.
      sections_[current].push_back({{offset(*key), key->size()}, {offset(line), line.size()}});
    }
  }
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
  const auto found = sectionByName_.find(lowerCase(section));
  if (found == sectionByName_.end()) return std::nullopt;
  for (const Entry& entry : sections_[found->second]) {
    if (equalIgnoringCase(view(entry.key), key)) return valueOf(view(entry.line));
  }
  return std::nullopt;
}

std::string ProfileFile::bytesWithValue(std::string_view section, std::string_view key, std::string_view value,
                                        std::string_view lineEndOfNewFile) const {
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  std::vector<std::string_view> lines = splitLines(text_);
  std::optional<std::size_t> sectionLine;  // the first section of the name
  std::optional<std::size_t> keyLineAt;    // the first key of the name in it
  std::size_t sectionEnd = 0;              // one past its last non-blank line
  // Scans text_ rather than the index, so blank and comment lines keep their place in the result.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> name = sectionOf(lines[i]);
    if (sectionLine) {
      // The next section line ends the search even if it repeats the name, so a new key always
      // goes into the first section of that name.
      if (name) break;
      if (!trimmed(lines[i]).empty()) sectionEnd = i + 1;
      const std::optional<std::string_view> lineKey = keyOf(lines[i]);
      if (!keyLineAt && lineKey && equalIgnoringCase(*lineKey, key)) keyLineAt = i;
    } else if (name && equalIgnoringCase(*name, section)) {
      sectionLine = i;
      sectionEnd = i + 1;
    }
  }
  const std::string sectionHeader = std::string("[").append(section).append("]");
  if (keyLineAt) {
    // The replaced line takes the caller's spelling of the key and loses any blanks or quotes the
    // old line had.
    lines[*keyLineAt] = keyLine;
  } else if (sectionLine) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), keyLine);
  } else {
    lines.push_back(sectionHeader);
    lines.push_back(keyLine);
  }

  // A single CRLF anywhere in the text makes every line end in CRLF; otherwise LF, and an empty
  // text takes the caller's choice.
  const std::string_view newline = text_.empty()                             ? lineEndOfNewFile
                                   : text_.find("\r\n") != std::string::npos ? "\r\n"
                                                                             : "\n";
  std::string contents;
  contents.reserve(text_.size() + keyLine.size() + sectionHeader.size() + 2 * newline.size());
  // Every line, the last included, gets a line end, so a file that lacked a final one gains it.
  for (const std::string_view line : lines) contents.append(line).append(newline);
  switch (encoding_) {
    case ProfileEncoding::Bytes:
      return contents;
    case ProfileEncoding::Utf8WithMark:
      return std::string(kUtf8Mark) + contents;
    case ProfileEncoding::Utf16LittleEndian:
      return std::string(kUtf16LittleEndianMark) + utf8ToUtf16(contents, false);
    case ProfileEncoding::Utf16BigEndian:
      return std::string(kUtf16BigEndianMark) + utf8ToUtf16(contents, true);
  }
  return contents;
}

}  // namespace platform
