/*
 * Unit tests for the pieces that build the log mail. MailRows stores the message in rows of
 * bounded size, and ReadMailLine streams them out in chunks. QuotedPrintable encodes the form
 * text. BuildLogMail assembles the whole message for form or staff mode and reports progress to a
 * TransferProgress. Finished messages are parsed back with readMail and compared with the request
 * and the archive. ArchiveName and HasControlCharacter are checked at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "suite/devlogs/LogMail.h"
#include "suite/devlogs/MailRows.h"
#include "tests/devlogs/MailReport.h"
#include "tests/support/TestFolders.h"

namespace {

// Records each SetRange and SetValue call as text, so a test can compare the whole sequence, order
// included.
class GaugeCalls : public TransferProgress {
 public:
  void SetRange(int range) override { calls.push_back("range " + std::to_string(range)); }
  void SetValue(int value) override { calls.push_back("value " + std::to_string(value)); }
  std::vector<std::string> calls;
};

// The fixed seed gives the same bytes for a given size on every run, so attachment sizes and line
// counts stay reproducible.
std::string archiveBytes(std::size_t size) {
  std::mt19937 random(5);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The description holds text the encoder must handle: an "=", letters beyond ASCII, a line that is
// only ".", a line starting with "--", a line ending in a space, and lines longer than 76
// characters.
LogMailRequest formRequest() {
  LogMailRequest request;
  request.sender = "Iñaki Peña";
  request.phone = "+34 600 000 000";
  request.description = "La máquina no da cambio = error E12 desde ayer.\nLínea dos.\n.\n-- no es un límite\n" +
                        std::string(120, 'x') + " \n" + std::string(80, '-');
  request.serial = "A1234";
  request.replyAddress = "tecnico@example.com";
  request.recipient = "support@morvantile.invalid";
  request.logsFolder = "/tmp/";
  request.connected = true;
  request.modelName = "PLEK PLUS";
  return request;
}

// A fixed date and Message-ID keep the built messages independent of the clock.
const MailOrigin kOrigin{"logs@morvantile.test", "Thu, 07 Mar 2024 10:00:00 +0100",
                         "<0123456789abcdef0123456789abcdef@morvantile.test>"};

// Calls ReadMailLine with element size 1 and count bufferSize until it returns 0. The 8 '#' bytes
// past bufferSize must stay untouched after every call, which catches any write beyond the size it
// was given.
std::string readAll(const MailRows& rows, std::size_t bufferSize) {
  MailRowReader reader{&rows, 0, 0};
  std::string text;
  std::vector<char> buffer(bufferSize + 8, '#');
  for (;;) {
    const std::size_t got = ReadMailLine(buffer.data(), 1, bufferSize, &reader);
    EXPECT_LE(got, bufferSize);
    EXPECT_EQ(std::string(buffer.data() + bufferSize, 8), std::string(8, '#')) << "wrote past the buffer";
    if (got == 0) return text;
    text.append(buffer.data(), got);
  }
}

}  // namespace

// The 200-character header is longer than one row and must be split across rows. The empty Add
// contributes nothing to Text. Buffer sizes from 1 to 16384 all must rebuild the same text.
TEST(MailRows, LongTextsSpanRowsAndTheReaderGivesBackTheMessageInAnyBufferSize) {
  MailRows rows;
  rows.Add("Reply-to: " + std::string(200, 'r') + "\r\n");
  rows.Add("");
  rows.Add("short\r\n");
  for (std::size_t i = 0; i < rows.RowCount(); ++i) EXPECT_LE(rows.Row(i).size(), MailRows::kRowBytes);
  EXPECT_EQ(rows.Text(), "Reply-to: " + std::string(200, 'r') + "\r\nshort\r\n");
  EXPECT_EQ(rows.Length(), rows.Text().size());
  for (std::size_t size : {1u, 7u, 75u, 76u, 16384u}) EXPECT_EQ(readAll(rows, size), rows.Text()) << size;

  MailRowReader reader{&rows, 0, 0};
  char buffer[8];
  // A zero element size or a zero count reads nothing and returns 0.
  EXPECT_EQ(ReadMailLine(buffer, 0, 8, &reader), 0u);
  EXPECT_EQ(ReadMailLine(buffer, 8, 0, &reader), 0u);
}

// A trailing space or tab becomes =20 or =09. A lone CR becomes =0D and an LF becomes CR LF. A
// leading "-" is encoded so no line can look like a boundary. Soft breaks keep lines at 76
// characters: 77 a's split into 75 plus "=", and 74 a's followed by "=3D" would reach 77, so the
// break comes first.
TEST(QuotedPrintable, EncodesWhatPlainTextCannotCarry) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const std::vector<Case> cases = {
      {"a=b", "a=3Db"},
      {"\xC3\xB1", "=C3=B1"},
      {"trailing \r\nnext\t", "trailing=20\r\nnext=09"},
      {"inner space stays", "inner space stays"},
      {"-- boundary", "=2D- boundary"},
      {"a\rb", "a=0Db"},
      {"lf\nbreak", "lf\r\nbreak"},
      {".", "."},
      {std::string(76, 'a'), std::string(76, 'a')},
      {std::string(77, 'a'), std::string(75, 'a') + "=\r\naa"},
      {std::string(74, 'a') + "=", std::string(74, 'a') + "=\r\n=3D"},
      {std::string(75, 'a') + "-x", std::string(75, 'a') + "=\r\n=2Dx"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedPrintable(c.text), c.encoded) << c.text;
}

// 54 bytes is 72 base64 characters, one full line, followed by CR LF and an empty line. The gauge
// range is 54/54 + 1 = 2. An empty archive leaves only the final CR LF.
TEST(LogMailMessage, AnArchiveOfFiftyFourBytesTakesALineAndAnEmptyOne) {
  GaugeCalls gauge;
  LogMailRequest request = formRequest();
  request.staffMode = true;
  const std::string archive = archiveBytes(54);
  const std::string text = BuildLogMail(request, kOrigin, "Logs_A1234_07032024.zip", archive, gauge).Text();
  const std::string header = "Content-Disposition: attachment; filename=Logs_A1234_07032024.zip\r\n\r\n";
  const std::string lines = text.substr(text.find(header) + header.size());
  EXPECT_EQ(lines.size(), 72u + 2 + 2);
  EXPECT_EQ(lines.substr(72), "\r\n\r\n");
  EXPECT_EQ(gauge.calls, (std::vector<std::string>{"range 2", "value 0", "value 1"}));

  GaugeCalls empty;
  const std::string none = BuildLogMail(request, kOrigin, "x.zip", "", empty).Text();
  EXPECT_EQ(none.substr(none.rfind("x.zip\r\n\r\n")), "x.zip\r\n\r\n\r\n");
}

TEST(LogMailMessage, FormModeIsTwoPartsThatPythonReadsBack) {
  TestFolders folders;
  GaugeCalls gauge;
  const LogMailRequest request = formRequest();
  const std::string archive = archiveBytes(5000);
  const MailRows rows = BuildLogMail(request, kOrigin, "Logs_A1234_07032024.zip", archive, gauge);
  const MailReport mail = readMail(rows.Text(), folders.root());

  EXPECT_TRUE(mail.defects.empty());
  EXPECT_EQ(mail.strict, "ok");
  EXPECT_EQ(mail.header("To"), "Soporte <support@morvantile.invalid>");
  EXPECT_EQ(mail.header("From"), "Orbanex <logs@morvantile.test>");
  EXPECT_EQ(mail.header("Reply-to"), "tecnico@example.com");
  EXPECT_EQ(mail.header("Subject"), "LOGS Orbanex - PLEK PLUS A1234");
  EXPECT_EQ(mail.header("Mime-Version"), "1.0");
  EXPECT_TRUE(mail.multipart);
  EXPECT_EQ(mail.parts, (std::vector<std::string>{
                            "text/plain\tutf-8\tquoted-printable\t-",
                            "application/x-msdownload\t-\tbase64\tLogs_A1234_07032024.zip",
                        }));
  // The CR LF before the closing boundary belongs to the boundary.
  const std::string body = MailBodyText(request);
  EXPECT_EQ(withLineFeeds(mail.text), withLineFeeds(body.substr(0, body.size() - 2)));
  EXPECT_TRUE(mail.attachment == archive);
  // For 5000 bytes, 5000/54 = 92, so the range is 93 and the last value reported is 92.
  EXPECT_EQ(gauge.calls.front(), "range " + std::to_string(5000 / 54 + 1));
  EXPECT_EQ(gauge.calls.back(), "value " + std::to_string(5000 / 54));
  for (std::size_t i = 0; i < rows.RowCount(); ++i) EXPECT_LE(rows.Row(i).size(), MailRows::kRowBytes);
}

// With connected false, the model is left out of the subject, leaving two spaces before the
// serial. The missing "REMITENTE" shows that no form text part is present.
TEST(LogMailMessage, StaffModeCarriesOnlyTheArchiveAndTheSubjectWithoutAModel) {
  TestFolders folders;
  GaugeCalls gauge;
  LogMailRequest request = formRequest();
  request.staffMode = true;
  request.connected = false;
  const std::string archive = archiveBytes(200);
  const std::string text = BuildLogMail(request, kOrigin, "Logs_A1234_07032024.zip", archive, gauge).Text();
  EXPECT_NE(text.find("\r\nMIME-Version: 1.0\r\n"), std::string::npos);
  EXPECT_EQ(text.find("REMITENTE"), std::string::npos);
  EXPECT_NE(text.find("Subject: LOGS Orbanex -  A1234\r\n"), std::string::npos);

  const MailReport mail = readMail(text, folders.root());
  EXPECT_FALSE(mail.multipart);
  EXPECT_EQ(mail.parts, (std::vector<std::string>{"application/x-msdownload\t-\tbase64\tLogs_A1234_07032024.zip"}));
  EXPECT_TRUE(mail.attachment == archive);
}

// The controller's model names are Windows-1252, so a subject can hold letters beyond ASCII.
TEST(LogMailMessage, ASubjectBeyondAsciiTravelsInEncodedWords) {
  TestFolders folders;
  GaugeCalls gauge;
  LogMailRequest request = formRequest();
  request.modelName = "Mod\xC3\xA8le \xE2\x82\xAC " + std::string(60, 'x');
  const MailReport mail = readMail(BuildLogMail(request, kOrigin, "a.zip", "", gauge).Text(), folders.root());
  EXPECT_EQ(mail.strict, "ok");
  EXPECT_EQ(mail.decoded.at("Subject"), "LOGS Orbanex - " + request.modelName + " A1234");
  // The allowed characters are letters, digits, "+ / = ? -" and space: enough for encoded words,
  // their markers and the spaces between them, and nothing else.
  EXPECT_EQ(mail.header("Subject").find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=?- "),
            std::string::npos)
      << "only encoded words, in ASCII";
}

// An empty model also leaves the double space. An empty description drops its heading from the
// body.
TEST(LogMailMessage, AnEmptyModelWhileConnectedAddsNothingToTheSubject) {
  GaugeCalls gauge;
  LogMailRequest request = formRequest();
  request.modelName.clear();
  const std::string text = BuildLogMail(request, kOrigin, "a.zip", "", gauge).Text();
  EXPECT_NE(text.find("Subject: LOGS Orbanex -  A1234\r\n"), std::string::npos);
  request.description.clear();
  EXPECT_EQ(MailBodyText(request).find("DESCRIPCI"), std::string::npos);
}

TEST(LogMailMessage, ArchiveNamesCarryTheSerialAndTheLocalDate) {
  // tm_mon counts from 0, so 2 is March, and the name carries day, month and year as 07032024.
  std::tm date{};
  date.tm_year = 2024 - 1900;
  date.tm_mon = 2;
  date.tm_mday = 7;
  EXPECT_EQ(ArchiveName("A1234", date), "Logs_A1234_07032024.zip");
  // C0 controls count, and so do the C1 controls U+0085 and U+009F written in UTF-8. Accented
  // letters and the no-break space U+00A0 do not count. The NUL case passes an explicit length of
  // 3 so the string is not cut short.
  EXPECT_TRUE(HasControlCharacter("a\r\nBcc: x@y"));
  EXPECT_TRUE(HasControlCharacter(std::string("a\0b", 3)));
  EXPECT_TRUE(HasControlCharacter("tab\there"));
  EXPECT_FALSE(HasControlCharacter("t\xC3\xA9" "cnico@example.com"));
  EXPECT_TRUE(HasControlCharacter("next line\xC2\x85")) << "C1, U+0085";
  EXPECT_TRUE(HasControlCharacter("\xC2\x9F"));
  EXPECT_FALSE(HasControlCharacter("no-break\xC2\xA0space"));
}
