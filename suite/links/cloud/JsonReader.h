#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

// A small, lazy and forgiving reader of the cloud service's replies. A value stays raw text
// until somebody asks for a member, an element, its kind or its size; text that does not fit
// yields absent members and elements, never an error.

struct JsonValue;

/// One value of a JSON text: its raw text (quotes kept) and, once reached, its parsed part.
struct JsonNode {
  std::string text;
  bool present = false;  // false for a member or element that a lookup found missing
  std::unique_ptr<JsonValue> value;

  JsonNode();
  JsonNode(std::string text, bool present);
  JsonNode(const JsonNode& other);
  JsonNode(JsonNode&& other) noexcept;
  JsonNode& operator=(const JsonNode& other);
  JsonNode& operator=(JsonNode&& other) noexcept;
  ~JsonNode();
};

enum class JsonKind { Unparsed = 1, Object = 2, Array = 3, Scalar = 4 };

/// The parsed part of a node. Members and elements live side by side; only the one that
/// `kind` names is meaningful. Elements sit in a deque so that growing the array keeps the
/// references that earlier lookups returned.
struct JsonValue {
  JsonKind kind = JsonKind::Unparsed;
  std::unordered_map<std::string, JsonNode> members;
  std::deque<JsonNode> elements;
};

enum class TrimSides { Left = 1, Right = 2, Both = 3 };

/// The text without characters of the set at the requested ends, at most `limit` of them at
/// each end (no limit when negative).
std::string trimChars(int limit, std::string_view text, std::string_view characters, TrimSides sides);

/// The text trimmed of blanks, then of every double quote at both ends or, when there was
/// none, of every apostrophe; the quote removed is recorded in `quoteKind` when given.
std::string unquoteText(std::string_view text, char* quoteKind = nullptr);

/// The pieces between the commas that stand outside brackets and quotes; "//" comments
/// outside quotes are dropped up to the end of their line.
std::vector<std::string> splitTopLevel(std::string_view text);

/// The node's kind, parsing it as any kind of value when that was not done yet.
JsonKind jsonType(JsonNode& node);

/// The member with that key, parsing the node as an object when needed; a missing one is
/// added as an absent node, so the reference is always valid.
JsonNode& jsonMember(JsonNode& node, std::string_view key);

/// The element at that index, parsing the node as an array when needed; the array is grown
/// with absent elements when the index is past its end.
JsonNode& jsonElement(JsonNode& node, std::size_t index);

/// Members of an object or elements of an array (absent ones dropped first), 1 for a scalar,
/// 0 for a node not parsed; it never parses, so call `jsonType` first.
std::size_t jsonSize(JsonNode& node);

/// The node's text without its quotes and with \n, \r, \t, \\ and the escaped quote undone;
/// the fall-back for an absent node. \u escapes are left for `unescapeUnicode`.
std::string stringValue(const JsonNode& node, std::string_view fallback);

/// The node's text, unquoted, read as the C library's atoi reads it; the fall-back for an
/// absent node.
int intValue(const JsonNode& node, int fallback);

/// The text with each \u escape turned into its UTF-16 unit (a surrogate pair into one
/// character, a lone surrogate into U+FFFD); the other bytes read as UTF-8, or as
/// Windows-1252 when they are not valid UTF-8.
wxString unescapeUnicode(std::string_view text);
