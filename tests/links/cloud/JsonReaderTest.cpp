#include "suite/links/cloud/JsonReader.h"

#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

namespace {

// Returns the node's member names in sorted order. jsonType runs first because lookups alone can
// leave a node Unparsed with no members. Sorting makes comparisons independent of how the members
// are stored.
std::vector<std::string> keysOf(JsonNode& node) {
  jsonType(node);
  std::vector<std::string> keys;
  for (const auto& [key, member] : node.value->members) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Collects the text as UTF-32 code points, one wxUniChar at a time, so tests compare characters
// rather than an encoding. For example, "café" gives four values, the last being 0xE9.
std::u32string characters(const wxString& text) {
  std::u32string out;
  for (wxUniChar c : text) out += static_cast<char32_t>(c.GetValue());
  return out;
}

// What the cloud client reads of a reply, gathered in one line for comparison.
std::string cloudReading(const std::string& text) {
  JsonNode root(text, true);
  // Only the member's presence counts, so "qzSerial": null still gives 1, as Python's `'qzSerial'
  // in d` does.
  const bool known = jsonMember(root, "qzSerial").present;
  JsonNode& users = jsonMember(root, "users");
  std::size_t userCount = 0;
  std::string admin = "-";
  std::string email = "-";
  // This guard is needed because jsonType reports "[]" as a Scalar of size 1, as the empty-braces
  // test shows. Without it, an empty users array would count as one user instead of Python's 0. A
  // missing or non-array users member also leaves userCount at 0.
  if (jsonElement(users, 0).present) {
    jsonType(users);
    userCount = jsonSize(users);
    for (std::size_t i = 0; i < userCount; ++i) {
      // intValue reads like atoi, so "1" counts as an admin and true reads as 0, matching as_int
      // in the script. The break keeps the first admin, as Python does.
      if (intValue(jsonMember(jsonElement(users, i), "isAdmin"), 0) != 1) continue;
      admin = std::to_string(i);
      email = unescapeUnicode(stringValue(jsonMember(jsonElement(users, i), "email"), "_")).utf8_string();
      break;
    }
  }
  const int errorCode = intValue(jsonMember(root, "errorCode"), 0);
  const std::string message = unescapeUnicode(stringValue(jsonMember(root, "errorMessage"), "_")).utf8_string();
  std::ostringstream line;
  // The fields follow the order of the script's '%d|%d|%s|%s|%d|%s'. The bool streams as 0 or 1,
  // like %d of a Python bool.
  line << known << '|' << userCount << '|' << admin << '|' << email << '|' << errorCode << '|' << message;
  return line.str();
}

// The same reading done by python3's json module; one line per file.
constexpr const char* kPythonReading = R"(
import json, sys
def as_int(v):
    if isinstance(v, bool): return 0
    if isinstance(v, int): return v
    if isinstance(v, str) and v.strip().lstrip('+-').isdigit(): return int(v)
    return 0
for name in sys.argv[1:]:
    d = json.load(open(name, encoding='utf-8'))
    known = isinstance(d, dict) and 'qzSerial' in d
    users = d.get('users') if isinstance(d, dict) else None
    users = users if isinstance(users, list) else []
    admin, email = '-', '-'
    for i, u in enumerate(users):
        if isinstance(u, dict) and as_int(u.get('isAdmin', 0)) == 1:
            admin, email = str(i), u.get('email', '_')
            break
    code = as_int(d.get('errorCode', 0)) if isinstance(d, dict) else 0
    message = d.get('errorMessage', '_') if isinstance(d, dict) else '_'
    line = '%d|%d|%s|%s|%d|%s' % (known, len(users), admin, email, code, message)
    sys.stdout.buffer.write(line.encode('utf-8').replace(b'\n', b'\\n') + b'\n')
)";

// Replaces each line feed with the two characters backslash and n, as the script does to its
// output. pos advances by 2, the length of the replacement, so inserted text is never searched
// again. For example, "a\nb" becomes "a\\nb".
std::string oneLine(std::string text) {
  for (std::size_t pos = 0; (pos = text.find('\n', pos)) != std::string::npos; pos += 2) text.replace(pos, 1, "\\n");
  return text;
}

// Touches every path a caller could walk, to a bounded depth.
void walk(JsonNode& node, int depth) {
  // The scalar readers run before the depth check, so even the deepest nodes reached have them
  // exercised.
  stringValue(node, "_");
  intValue(node, 0);
  unescapeUnicode(node.text);
  if (depth == 0) return;
  // Typing comes before jsonSize, because a node only looked up reports size 0.
  const JsonKind kind = jsonType(node);
  const std::size_t size = jsonSize(node);
  if (kind == JsonKind::Object) {
    for (const std::string& key : keysOf(node)) walk(jsonMember(node, key), depth - 1);
  }
  if (kind == JsonKind::Array) {
    for (std::size_t i = 0; i < size; ++i) walk(jsonElement(node, i), depth - 1);
  }
  // The probes go to a copy, and copies are deep per the copy test. Looking up "users" or element
  // 2 on the wrong kind of node is exercised whatever this node holds.
  JsonNode copy = node;
  walk(jsonMember(copy, "users"), depth - 1);
  walk(jsonElement(copy, 2), depth - 1);
}

}  // namespace

// The rows show that a limit of -1 trims without bound and 0 trims nothing, and that the
// characters form a set. For example, limit 1 with "{}" on both ends removes one character at each
// end of "{{a}}", giving "{a}". A single "x" with limit 1 gives "", not an error. An empty set
// leaves the text as it is.
TEST(JsonReader, TrimCharsRemovesUpToTheLimitAtEachRequestedEnd) {
  struct Row {
    int limit;
    const char* text;
    const char* characters;
    TrimSides sides;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {1, "{{a}}", "{}", TrimSides::Both, "{a}"},
      {-1, "{{a}}", "{}", TrimSides::Both, "a"},
      {-1, "  a  ", " ", TrimSides::Left, "a  "},
      {-1, "  a  ", " ", TrimSides::Right, "  a"},
      {2, "xxxxa", "x", TrimSides::Left, "xxa"},
      {-1, "xxxx", "x", TrimSides::Both, ""},
      {1, "x", "x", TrimSides::Both, ""},
      {-1, "abc", "", TrimSides::Both, "abc"},
      {0, "xax", "x", TrimSides::Both, "xax"},
      {-1, "", "x", TrimSides::Both, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(trimChars(row.limit, row.text, row.characters, row.sides), row.expected)
        << row.text << " limit " << row.limit;
  }
}

// Per the rows, surrounding whitespace goes first, then every quote of the first kind found at the
// ends, balanced or not. For example, "\"'abc'\"" keeps its inner single quotes. quoteKind
// receives the kind removed.
TEST(JsonReader, UnquoteTextRemovesEveryQuoteOfOneKindAtEachEnd) {
  struct Row {
    const char* text;
    const char* expected;
    char quoteKind;  // 0: nothing recorded
  };
  const std::vector<Row> rows = {
      {" \"abc\" ", "abc", '"'},       {"\"\"abc\"", "abc", '"'},      {"\"abc", "abc", '"'},
      {"'abc'", "abc", '\''},          {"\"'abc'\"", "'abc'", '"'},    {"abc", "abc", 0},
      {"\t\r\n abc \n", "abc", 0},     {"\"\"", "", '"'},              {"", "", 0},
  };
  for (const Row& row : rows) {
    // quoteKind starts at 0 on each row, so an expected 0 holds whether unquoteText writes 0 or
    // leaves it untouched.
    char quoteKind = 0;
    EXPECT_EQ(unquoteText(row.text, &quoteKind), row.expected) << row.text;
    EXPECT_EQ(quoteKind, row.quoteKind) << row.text;
  }
}

// Per the rows, commas inside either kind of quote or inside brackets and braces do not split. A
// backslash escapes only inside quotes. A // comment is dropped up to and including the next \n or
// \r, but not inside a string. A trailing empty piece is dropped, and an unclosed quote keeps
// everything after it in one piece.
TEST(JsonReader, SplitTopLevelCutsOnlyAtOuterCommas) {
  struct Row {
    std::string text;
    std::vector<std::string> pieces;
  };
  const std::vector<Row> rows = {
      {"a,b", {"a", "b"}},
      {",a,", {"", "a"}},
      {"\"a,b\",c", {"\"a,b\"", "c"}},
      {"'a,b',c", {"'a,b'", "c"}},
      {"[1,2],{\"x\":1,\"y\":2},3", {"[1,2]", "{\"x\":1,\"y\":2}", "3"}},
      {R"("a\",b",c)", {R"("a\",b")", "c"}},
      {R"("a\\",b)", {R"("a\\")", "b"}},
      {"a // note, with comma\n,b", {"a ", "b"}},
      {"[1, // inside\n2],3", {"[1, 2]", "3"}},
      {"\"x // y, z\",w", {"\"x // y, z\"", "w"}},
      {"a // to the carriage return\r,b", {"a ", "b"}},
      {"a,b // to the end, without a line end", {"a", "b "}},
      {"[1,2,\"unclosed,x", {"[1,2,\"unclosed,x"}},
      {"}],a", {"}]", "a"}},
      {"a\\,b", {"a\\", "b"}},
  };
  for (const Row& row : rows) EXPECT_EQ(splitTopLevel(row.text), row.pieces) << row.text;
}

// The two results differ only in which call parses the text first, so each case uses a fresh node.
TEST(JsonReader, EmptyBracesAreScalarsUnderTypeButUnparsedUnderLookups) {
  for (const char* text : {"{}", "[]"}) {
    JsonNode typed(text, true);
    EXPECT_EQ(jsonType(typed), JsonKind::Scalar) << text;
    EXPECT_EQ(jsonSize(typed), 1u) << text;

    JsonNode looked(text, true);
    EXPECT_FALSE(jsonMember(looked, "a").present) << text;
    EXPECT_FALSE(jsonElement(looked, 0).present) << text;
    EXPECT_EQ(looked.value->kind, JsonKind::Unparsed) << text;
    EXPECT_EQ(jsonSize(looked), 0u) << text;
  }
}

// The rows show how members are read. A key ends at the first colon even inside its quotes, so
// {"a:b": 1} gives key a with text `b": 1`. A piece with no colon becomes its own key and text. A
// duplicate key keeps its first value and counts once. Member text keeps its quotes until
// stringValue removes them. Unlike "{}", "{ }" types as an Object with one empty key.
TEST(JsonReader, ObjectMembersFollowTheFirstColonAndTheFirstKey) {
  JsonNode blank("{ }", true);
  EXPECT_EQ(jsonType(blank), JsonKind::Object);
  ASSERT_EQ(keysOf(blank), std::vector<std::string>{""});
  EXPECT_EQ(jsonMember(blank, "").text, "");

  JsonNode colonKey(R"({"a:b": 1})", true);
  EXPECT_EQ(keysOf(colonKey), std::vector<std::string>{"a"});
  EXPECT_EQ(jsonMember(colonKey, "a").text, "b\": 1");

  JsonNode noColon(R"({"lonely", "k": 2})", true);
  EXPECT_EQ(jsonMember(noColon, "lonely").text, "\"lonely\"");
  EXPECT_EQ(intValue(jsonMember(noColon, "k"), -1), 2);

  JsonNode duplicate(R"({"k": 1, "k": 2})", true);
  EXPECT_EQ(intValue(jsonMember(duplicate, "k"), -1), 1);
  EXPECT_EQ(jsonSize(duplicate), 1u);

  JsonNode quoted(R"({"s": "text", "n": [1, 2]})", true);
  EXPECT_EQ(jsonMember(quoted, "s").text, "\"text\"");
  EXPECT_EQ(stringValue(jsonMember(quoted, "s"), "_"), "text");
  EXPECT_EQ(jsonMember(quoted, "n").text, "[1, 2]");
}

TEST(JsonReader, MissingMembersAndElementsAreAbsentAndNotCounted) {
  JsonNode object(R"({"a": 1, "b": 2})", true);
  // A missing member is absent with empty text, so stringValue and intValue return their defaults.
  // The size check below shows the lookup added nothing that counts.
  EXPECT_FALSE(jsonMember(object, "missing").present);
  EXPECT_EQ(jsonMember(object, "missing").text, "");
  EXPECT_EQ(stringValue(jsonMember(object, "missing"), "_"), "_");
  EXPECT_EQ(intValue(jsonMember(object, "missing"), 7), 7);
  EXPECT_EQ(jsonSize(object), 2u);

  JsonNode array("[10, 20]", true);
  JsonNode& first = jsonElement(array, 0);
  // Index 5 lies past the two elements. The reference to element 0 was taken before this lookup.
  EXPECT_FALSE(jsonElement(array, 5).present);
  EXPECT_EQ(intValue(first, 0), 10) << "growing the array keeps earlier references valid";
  EXPECT_EQ(jsonType(array), JsonKind::Array);
  EXPECT_EQ(jsonSize(array), 2u);
  EXPECT_EQ(intValue(jsonElement(array, 1), 0), 20);

  JsonNode scalar("42", true);
  EXPECT_FALSE(jsonMember(scalar, "x").present);
  EXPECT_FALSE(jsonElement(scalar, 0).present);
}

TEST(JsonReader, StringValueUndoesTheEscapesInTheirOrder) {
  struct Row {
    std::string text;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {R"("a\nb\rc\td")", "a\nb\rc\td"},
      {R"("a\\n")", "a\\\n"},
      {R"("say \"hi\" now")", "say \"hi\" now"},
      {R"("say \"hi\"")", "say \"hi\\"},  // quotes are trimmed, not matched: the escaped one goes too
      {R"('it\'s')", "it's"},
      {R"('say \"hi\"')", "say \\\"hi\\\""},
      {R"("it\'s")", "it\\'s"},
      {R"("\/\b\f\u00e9")", R"(\/\b\f\u00e9)"},
      {R"(  "padded"  )", "padded"},
      {"plain", "plain"},
  };
  for (const Row& row : rows) EXPECT_EQ(stringValue(JsonNode(row.text, true), "_"), row.expected) << row.text;
}

// Every node here is present, so the default -1 never comes back. Unreadable text gives 0. One
// surrounding quote and leading spaces or a sign are skipped, digits stop at the first non-digit,
// and values beyond int clamp to INT_MAX or INT_MIN.
TEST(JsonReader, IntValueReadsLikeAtoi) {
  struct Row {
    std::string text;
    int expected;
  };
  const std::vector<Row> rows = {
      {"1", 1},        {"\"1\"", 1},    {"'12'", 12},  {"-5", -5},        {"  +7x", 7}, {"true", 0},
      {"abc12", 0},    {"", 0},         {"1.9", 1},    {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (const Row& row : rows) EXPECT_EQ(intValue(JsonNode(row.text, true), -1), row.expected) << row.text;
}

TEST(JsonReader, UnescapeUnicodeTurnsEscapesIntoCharacters) {
  struct Row {
    std::string text;
    std::u32string expected;
  };
  const std::vector<Row> rows = {
      {"caf\\u00e9", U"caf\u00e9"},
      {"\\u20AC 5", U"\u20ac 5"},
      {"\\ud83d\\ude00!", U"\U0001F600!"},
      {"\\ud83d alone", U"\uFFFD alone"},
      {"\\ude00", U"\uFFFD"},
      {"M\xc3\xa1quina", U"M\u00e1quina"},
      {"M\xe1quina", U"M\u00e1quina"},
      {"cut \\u00", U"cut \\u00"},
      {"cut \\u", U"cut \\u"},
      {"bad \\u00zz", U"bad \\u00zz"},
      {"\\\\u0041", U"\\A"},
  };
  for (const Row& row : rows) EXPECT_EQ(characters(unescapeUnicode(row.text)), row.expected) << row.text;
}

TEST(JsonReader, CopiesAreDeepAndIndependent) {
  JsonNode original(R"({"users": [{"isAdmin": 1}]})", true);
  // The nested lookup before copying means the copy must carry a parsed tree, not only the text.
  jsonMember(jsonElement(jsonMember(original, "users"), 0), "isAdmin");
  JsonNode copy = original;
  jsonMember(copy, "extra");
  EXPECT_EQ(jsonSize(original), 1u);
  EXPECT_EQ(intValue(jsonMember(jsonElement(jsonMember(copy, "users"), 0), "isAdmin"), 0), 1);
  copy = copy;  // self-assignment changes nothing
  EXPECT_EQ(jsonSize(copy), 1u);
}

// Each reply goes to its own file, and Python runs once over all of them, printing one line per
// file in argument order.
TEST(JsonReader, ReadsTheCloudRepliesAsPythonsJsonDoes) {
  TestFolders folders;
  const std::vector<std::string> replies = {
      R"({"qzSerial":"M0012","users":[]})",
      R"({"qzSerial":"M0012"})",
      R"({"id": 12})",
      "{\r\n  \"qzSerial\": \"M0012\",\r\n  \"users\": [\r\n    {\"email\": \"a@x.es\", \"isAdmin\": 0},\r\n"
      "    {\"email\": \"jos\\u00e9@x.es\", \"isAdmin\": 1}\r\n  ]\r\n}",
      R"({"qzSerial":"M1","users":[{"name":"Pérez, Juan","roles":["a","b"],"isAdmin":0},)"
      R"({"isAdmin":"1","email":"jefe@example.com","meta":{"x":[1,2,{"y":"}]"}]}}]})",
      R"({"qzSerial":"M1","users":[{"isAdmin":true,"email":"t@x"},{"isAdmin":1},{"isAdmin":1,"email":"late@x"}]})",
      R"({"qzSerial":null,"users":[{"isAdmin":0},{"isAdmin":0}]})",
      R"({"errorCode":404,"errorMessage":"M\u00e1quina \"M9\" no encontrada"})",
      R"({"errorCode":"422","errorMessage":"Campo inv\u00e1lido,\n revise\tlos datos"})",
      R"({"errorCode":-5,"errorMessage":"Máquina bloqueada \ud83d\ude00"})",
      "{\"errorMessage\":\"sin c\\u00f3digo\"}",
      R"(["not", "an", "object"])",
      R"("just a string")",
      "\t{ \"qzSerial\" : \"M7\" , \"users\" : [ { \"isAdmin\" : 1 , \"email\" : \"e@x\" } ] }\n",
  };
  // The shell expands "$PROGRAM" inside double quotes, so the script's quotes and line breaks
  // reach Python without escaping.
  std::string command = std::string(MORVANTILE_PYTHON) + " -c \"$PROGRAM\"";
  for (std::size_t i = 0; i < replies.size(); ++i) {
    const auto file = folders.root() / ("reply" + std::to_string(i) + ".json");
    writeFile(file, replies[i]);
    command.append(" ").append(file.string());
  }
  // The variable is set only for this command and removed right after, so later commands do not
  // inherit it.
  setenv("PROGRAM", kPythonReading, 1);
  int status = -1;
  std::istringstream python(runCommand(command, &status));
  unsetenv("PROGRAM");
  // A nonzero status means the script failed, for example if json.load rejects a reply, so every
  // reply here must be valid JSON.
  ASSERT_EQ(status, 0);
  for (const std::string& reply : replies) {
    std::string line;
    ASSERT_TRUE(std::getline(python, line)) << reply;
    // oneLine mirrors the script's line-feed replacement, which is needed for the message that
    // holds "\n revise".
    EXPECT_EQ(oneLine(cloudReading(reply)), line) << reply;
  }
}

TEST(JsonReader, SurvivesMalformedAndMutatedInputs) {
  std::vector<std::string> corpus = {
      "",      "{",        "}",        "[",         "]",          "{\"a\":",      "\"",          "'",
      "\\",    "\\u",      "\\u00",    "\\ud83d",   "//",         "{//",          "{\"a\"://\r", "[[[[[[[[",
      "]]]]",  ",,,,",     ":::",      "\"\\\"",    "{\"users\":[{\"isAdmin\":1,\"email\":\"\\u",  "{'a':'b",
      "{\"a\":[}", "[{]}",  "{,}",      "{:}",       "\"\\",       std::string(3, '\0'), std::string(10000, '['),
      std::string(10000, '{') + "\"a\":1", "{\"a\":\"" + std::string(5000, '\\') + "\"}",
  };
  const std::vector<std::string> seeds = {
      R"({"qzSerial":"M1","users":[{"isAdmin":"1","email":"a\u00e9@x","m":{"x":[1,{"y":"}"}]}}]})",
      R"({"errorCode":404,"errorMessage":"a \"b\" // c\n, d"})",
  };
  // The fixed seed makes the 1500 mutated inputs the same on every run.
  std::mt19937 generator(99);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string special = "{}[]\"'\\,:/u \n";
  // Even iterations mutate the first seed and odd ones the second, with one to six edits each.
  for (int i = 0; i < 1500; ++i) {
    std::string text = seeds[i % seeds.size()];
    const int edits = 1 + i % 6;
    // Editing stops once the text is empty, since `% text.size()` would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t pos = generator() % text.size();
      // There are four kinds of edit: erase one to four bytes, put in a structural character, put
      // in any byte, or cut the text at pos.
      switch (generator() % 4) {
        case 0: text.erase(pos, 1 + generator() % 4); break;
        case 1: text[pos] = special[generator() % special.size()]; break;
        case 2: text[pos] = static_cast<char>(byte(generator)); break;
        default: text.resize(pos); break;
      }
    }
    corpus.push_back(text);
  }
  for (const std::string& text : corpus) {
    JsonNode root(text, true);
    // Depth 4 keeps walk's own recursion short, even on the 10000-deep brackets.
    walk(root, 4);
    cloudReading(text);
  }
  SUCCEED() << corpus.size() << " inputs read without a fault";
}
