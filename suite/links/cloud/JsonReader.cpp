/*
 * Reads cloud replies lazily. A node keeps its raw text until jsonMember, jsonElement or jsonType
 * reaches it; parsedValue then splits that text with splitTopLevel into member or element nodes,
 * which again hold only raw text. Keys are cut at the first colon and unquoted, while member and
 * element texts are only trimmed of blanks, keeping their quotes until stringValue or intValue
 * reads them. Lookups of missing keys or indexes insert absent nodes, which jsonSize prunes before
 * counting. unescapeUnicode is a separate, later step on a string value, with Utf16Collector
 * pairing surrogates.
 */
#include "suite/links/cloud/JsonReader.h"

#include <algorithm>
#include <utility>

#include "platform/Cp1252.h"
#include "suite/links/machine/FieldRecord.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\r";
constexpr std::string_view kCommentMarker = "//";

struct CharacterPair {
  char opening;
  char closing;
};
constexpr CharacterPair kBracketPairs[] = {{'{', '}'}, {'[', ']'}};
constexpr CharacterPair kQuotePairs[] = {{'"', '"'}, {'\'', '\''}};

// Any lets parseJson settle on Scalar; under Object or Array a mismatch leaves the kind Unparsed.
enum class ParseMode { Any = 1, Object = 2, Array = 3 };

template <std::size_t N>
const CharacterPair* openedPair(const CharacterPair (&pairs)[N], char c) {
  for (const CharacterPair& pair : pairs) {
    if (pair.opening == c) return &pair;
  }
  return nullptr;
}

// The limit counts separately at each end, and the right pass runs on the already left-trimmed
// view; e.g. limit 1, set `"` and Both turn `""a"` into `"a`.
std::string_view trimmedView(int limit, std::string_view text, std::string_view characters, TrimSides sides) {
  const std::size_t most = limit < 0 ? std::string_view::npos : static_cast<std::size_t>(limit);
  const auto inSet = [characters](char c) { return characters.find(c) != std::string_view::npos; };
  if (sides == TrimSides::Left || sides == TrimSides::Both) {
    std::size_t count = 0;
    while (count < text.size() && count < most && inSet(text[count])) ++count;
    text.remove_prefix(count);
  }
  if (sides == TrimSides::Right || sides == TrimSides::Both) {
    std::size_t count = 0;
    while (count < text.size() && count < most && inSet(text[text.size() - 1 - count])) ++count;
    text.remove_suffix(count);
  }
  return text;
}

std::string_view trimBlanks(std::string_view text) { return trimmedView(-1, text, kBlanks, TrimSides::Both); }

// Removes at most one opening character at the start and one closing character at the end;
// true when either was there.
bool stripEnclosing(std::string_view& text, CharacterPair pair) {
  bool removed = false;
  if (!text.empty() && text.front() == pair.opening) {
    text.remove_prefix(1);
    removed = true;
  }
  if (!text.empty() && text.back() == pair.closing) {
    text.remove_suffix(1);
    removed = true;
  }
  return removed;
}

// Where a comment that begins at `pos` ends: just after the line feed that closes it, else
// after the carriage return, else at the end of the text.
std::size_t afterComment(std::string_view text, std::size_t pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.find('\r', pos);
  return end == std::string_view::npos ? text.size() : end + 1;
}

bool readAsObject(JsonValue& value, std::string_view& text) {
  // Either brace alone is enough, so "{a:1" still reads as an object; on failure `text` is left
  // untouched.
  if (!stripEnclosing(text, kBracketPairs[0])) return false;
  for (const std::string& piece : splitTopLevel(text)) {
    const std::size_t colon = piece.find(':');
    const std::string_view whole = piece;
    // A piece without a colon serves as both key and value, so "{a, b:2}" gives member "a" with
    // text "a" and member "b" with text "2".
    const std::string_view memberText = colon == std::string::npos ? whole : whole.substr(colon + 1);
    const std::string_view key = colon == std::string::npos ? whole : whole.substr(0, colon);
    // try_emplace keeps the first of duplicate keys and drops later ones.
    value.members.try_emplace(unquoteText(key), std::string(trimBlanks(memberText)), true);
  }
  // "{}" gives no members and counts as no object; its braces are already stripped from `text`, so
  // the array attempt that follows sees an empty text.
  return !value.members.empty();
}

bool readAsArray(JsonValue& value, std::string_view text) {
  if (!stripEnclosing(text, kBracketPairs[1])) return false;
  // Empty middle pieces become present elements with empty text: "[1,,2]" has three elements, but
  // "[1,]" has one.
  for (const std::string& piece : splitTopLevel(text))
    value.elements.emplace_back(std::string(trimBlanks(piece)), true);
  return !value.elements.empty();
}

// Fills the value from the node's text as the access asks; a value that is not of the kind
// asked for stays unparsed, so the next access tries again.
void parseJson(JsonValue& value, const JsonNode& node, ParseMode mode) {
  std::string_view text = trimBlanks(node.text);
  // Under Any the object is tried first, so a text read as an object is never also tried as an
  // array.
  if (mode != ParseMode::Array && readAsObject(value, text)) {
    value.kind = JsonKind::Object;
    return;
  }
  if (mode != ParseMode::Object && readAsArray(value, text)) {
    value.kind = JsonKind::Array;
    return;
  }
  if (mode == ParseMode::Any) value.kind = JsonKind::Scalar;
}

JsonValue& parsedValue(JsonNode& node, ParseMode mode) {
  // The value is allocated on first access; once its kind is set, later accesses in any mode
  // return it unchanged.
  if (!node.value) node.value = std::make_unique<JsonValue>();
  if (node.value->kind == JsonKind::Unparsed) parseJson(*node.value, node, mode);
  return *node.value;
}

void replaceAll(std::string& text, std::string_view sequence, char replacement) {
  // The search resumes just after the single replacement character, so matches never overlap; four
  // backslashes with the sequence of two become two backslashes.
  for (std::size_t pos = text.find(sequence); pos != std::string::npos; pos = text.find(sequence, pos + 1)) {
    text.replace(pos, sequence.size(), 1, replacement);
  }
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \u escape at `pos`, or -1 when no complete escape stands there.
long escapedUnit(std::string_view text, std::size_t pos) {
  if (text.substr(pos, 2) != "\\u" || text.size() - pos < 6) return -1;
  long unit = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Collects UTF-16 units into characters: a high surrogate waits for its low partner.
class Utf16Collector {
 public:
  explicit Utf16Collector(wxString& out) : out_(out) {}

  // pendingHigh_ of 0 means nothing waits, since 0 is never a high surrogate.
  void add(long unit) {
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && pendingHigh_) {
      // E.g. 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out_ += wxUniChar(0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
      pendingHigh_ = 0;
      return;
    }
    // A high surrogate that is not followed by its low partner becomes U+FFFD before the new unit
    // is added.
    flush();
    if (high) {
      pendingHigh_ = unit;
    } else {
      // A low surrogate without a waiting high one also becomes U+FFFD.
      out_ += wxUniChar(low ? 0xFFFD : unit);
    }
  }

  // Called before plain text is appended, so an unpaired high surrogate yields U+FFFD in its place
  // in the order of the text.
  void flush() {
    if (pendingHigh_) out_ += wxUniChar(0xFFFD);
    pendingHigh_ = 0;
  }

 private:
  wxString& out_;
  long pendingHigh_ = 0;
};

}  // namespace

JsonNode::JsonNode() = default;
JsonNode::JsonNode(std::string text, bool present) : text(std::move(text)), present(present) {}
// The parsed part is copied deeply, recursing through member and element nodes, so lookups on the
// copy add nothing to the original.
JsonNode::JsonNode(const JsonNode& other)
    : text(other.text),
      present(other.present),
      value(other.value ? std::make_unique<JsonValue>(*other.value) : nullptr) {}
JsonNode::JsonNode(JsonNode&& other) noexcept = default;
JsonNode& JsonNode::operator=(JsonNode&& other) noexcept = default;
JsonNode::~JsonNode() = default;

JsonNode& JsonNode::operator=(const JsonNode& other) {
  if (this != &other) {
    JsonNode copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string trimChars(int limit, std::string_view text, std::string_view characters, TrimSides sides) {
  return std::string(trimmedView(limit, text, characters, sides));
}

// Each end is stripped on its own, so `"a` gives `a` with quoteKind set to the double quote.
std::string unquoteText(std::string_view text, char* quoteKind) {
  const std::string_view trimmed = trimBlanks(text);
  for (const CharacterPair& quote : kQuotePairs) {
    const std::string_view quoteCharacter(&quote.opening, 1);
    const std::string_view unquoted = trimmedView(-1, trimmed, quoteCharacter, TrimSides::Both);
    if (unquoted.size() != trimmed.size()) {
      if (quoteKind) *quoteKind = quote.opening;
      return std::string(unquoted);
    }
  }
  return std::string(trimmed);
}

// Brackets and quotes are tracked as stacks of the closing character expected. Inside a quote only
// its closing matters, and a backslash toggles the escape, so `\\` before a quote still closes it.
// A closing bracket that does not match the innermost one is kept as text without effect. An
// unclosed quote or bracket keeps every later comma in one piece.
std::vector<std::string> splitTopLevel(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  std::vector<char> brackets;  // closing characters of the open brackets
  std::vector<char> quotes;    // closing characters of the open quotes
  bool escaped = false;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == ',' && brackets.empty() && quotes.empty()) {
      pieces.push_back(std::exchange(piece, {}));
      escaped = false;
      continue;
    }
    if (!quotes.empty()) {
      if (c == '\\') {
        escaped = !escaped;
      } else {
        if (!escaped && c == quotes.back()) quotes.pop_back();
        escaped = false;
      }
    } else if (const CharacterPair* quote = openedPair(kQuotePairs, c)) {
      quotes.push_back(quote->closing);
    } else if (text.substr(pos).starts_with(kCommentMarker)) {
      // Minus one because the loop increments; the comment's characters are never added to the
      // piece.
      pos = afterComment(text, pos) - 1;
      continue;
    } else if (!brackets.empty() && c == brackets.back()) {
      brackets.pop_back();
    } else if (const CharacterPair* bracket = openedPair(kBracketPairs, c)) {
      brackets.push_back(bracket->closing);
    }
    // Quote and bracket characters stay in the piece, so nested texts keep their own delimiters
    // for later parsing.
    piece += c;
  }
  // Only a trailing empty piece is dropped: "a,,b" gives "a", "", "b", but "a," gives only "a".
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

JsonKind jsonType(JsonNode& node) { return parsedValue(node, ParseMode::Any).kind; }

JsonNode& jsonMember(JsonNode& node, std::string_view key) {
  JsonValue& value = parsedValue(node, ParseMode::Object);
  // A missing key gets a default node whose present is false; repeated lookups return that same
  // node.
  return value.members.try_emplace(std::string(key)).first->second;
}

JsonNode& jsonElement(JsonNode& node, std::size_t index) {
  JsonValue& value = parsedValue(node, ParseMode::Array);
  // E.g. index 5 on two elements grows the array to six, with elements 2 to 5 absent.
  if (index >= value.elements.size()) value.elements.resize(index + 1);
  return value.elements[index];
}

std::size_t jsonSize(JsonNode& node) {
  if (!node.value) return 0;
  JsonValue& value = *node.value;
  switch (value.kind) {
    case JsonKind::Object:
      // Erasing absent members ends the life of the nodes that earlier jsonMember calls returned
      // for those keys.
      std::erase_if(value.members, [](const auto& member) { return !member.second.present; });
      return value.members.size();
    case JsonKind::Array:
      while (!value.elements.empty() && !value.elements.back().present) value.elements.pop_back();
      return value.elements.size();
    case JsonKind::Scalar:
      return 1;
    default:
      return 0;
  }
}

std::string stringValue(const JsonNode& node, std::string_view fallback) {
  if (!node.present) return std::string(fallback);
  char quoteKind = 0;
  std::string text = unquoteText(node.text, &quoteKind);
  // The replacements run in this order, each over the text the previous one left.
  replaceAll(text, "\\n", '\n');
  replaceAll(text, "\\r", '\r');
  replaceAll(text, "\\t", '\t');
  replaceAll(text, "\\\\", '\\');
  if (quoteKind == '"') replaceAll(text, "\\\"", '"');
  if (quoteKind == '\'') replaceAll(text, "\\'", '\'');
  return text;
}

int intValue(const JsonNode& node, int fallback) {
  if (!node.present) return fallback;
  return atoiValue(unquoteText(node.text));
}

wxString unescapeUnicode(std::string_view text) {
  wxString out;
  Utf16Collector units(out);
  std::size_t runStart = 0;
  const auto flushRun = [&](std::size_t end) {
    if (end > runStart) {
      units.flush();
      out += platform::fromUtf8OrCp1252(text.substr(runStart, end - runStart));
    }
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const long unit = escapedUnit(text, pos);
    if (unit < 0) {
      ++pos;
      continue;
    }
    flushRun(pos);
    units.add(unit);
    pos += 6;
    runStart = pos;
  }
  flushRun(text.size());
  units.flush();
  return out;
}
