#include "suite/devlogs/LogMail.h"

#include <algorithm>
#include <array>

#include "suite/devlogs/Base64.h"
#include "suite/devlogs/MailHeader.h"

namespace {

constexpr std::string_view kBoundary = "XXXXXMyBoundry";
constexpr std::size_t kArchiveBytesPerLine = 54;  // 72 base64 characters
constexpr std::size_t kEncodedLineLimit = 76;
constexpr std::string_view kLineBreak = "\r\n";

std::string hexEscape(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {'=', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// One line's bytes as quoted-printable tokens: each byte alone, or its "=XX".
std::string encodedLine(std::string_view line) {
  std::string encoded;
  std::size_t lineLength = 0;  // of the encoded line being written
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool blank = byte == ' ' || byte == '\t';
    const bool atLineEnd = i + 1 == line.size();
    const bool plain = (byte >= 33 && byte <= 126 && byte != '=') || (blank && !atLineEnd);
    std::string token = plain ? std::string(1, static_cast<char>(byte)) : hexEscape(byte);
    if (byte == '-' && lineLength == 0) token = hexEscape(byte);
    // A soft break ("=" at the end) keeps every encoded line within 76 characters; the last
    // token of the line needs no room for one.
    const std::size_t room = atLineEnd ? kEncodedLineLimit : kEncodedLineLimit - 1;
    if (lineLength + token.size() > room) {
      encoded += "=";
      encoded += kLineBreak;
      lineLength = 0;
      if (byte == '-') token = hexEscape(byte);
    }
    encoded += token;
    lineLength += token.size();
  }
  return encoded;
}

// The gauge follows the lines in at most this many steps: every change is a repaint queued
// for the GUI thread, and an archive of a few MB has a hundred thousand lines.
constexpr std::size_t kGaugeSteps = 400;

void addAttachmentLines(MailRows& rows, std::string_view archive, TransferProgress& gauge) {
  const std::string encoded = Base64(archive);
  const std::size_t lines = archive.size() / kArchiveBytesPerLine + 1;
  constexpr std::size_t kLineCharacters = kArchiveBytesPerLine / 3 * 4;
  const std::size_t gaugeStep = std::max<std::size_t>(1, lines / kGaugeSteps);
  gauge.SetRange(static_cast<int>(lines));
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t start = std::min(encoded.size(), line * kLineCharacters);
    rows.Add(std::string(encoded.substr(start, kLineCharacters)) + std::string(kLineBreak));
    if (line % gaugeStep == 0 || line + 1 == lines) gauge.SetValue(static_cast<int>(line));
  }
}

}  // namespace

std::string ArchiveName(std::string_view serial, const std::tm& localDate) {
  std::array<char, 16> date{};
  std::strftime(date.data(), date.size(), "%d%m%Y", &localDate);
  return "Logs_" + std::string(serial) + "_" + date.data() + ".zip";
}

// A C1 character, U+0080 to U+009F, is the bytes C2 80 to C2 9F in UTF-8.
bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) return true;
  }
  return false;
}

MailOrigin MailOriginNow(std::string_view mailbox) {
  return {std::string(mailbox), HeaderDate(std::time(nullptr)), NewMessageId(mailbox)};
}

std::string MailBodyText(const LogMailRequest& request) {
  std::string body = "REMITENTE: " + request.sender + "\r\nTELEFONO: " + request.phone + "\r\n\r\n";
  if (!request.description.empty()) body += "DESCRIPCI\xC3\x93N: " + request.description + "\r\n\r\n";
  return body;
}

// The text's own line breaks (LF, or CR LF) become CR LF; a lone CR is encoded like any other
// control character.
std::string QuotedPrintable(std::string_view text) {
  std::string encoded;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    encoded += encodedLine(line);
    if (end == std::string_view::npos) break;
    encoded += kLineBreak;
    text.remove_prefix(end + 1);
  }
  return encoded;
}

MailRows BuildLogMail(const LogMailRequest& request, const MailOrigin& origin, std::string_view archiveName,
                      std::string_view archive, TransferProgress& gauge) {
  const std::string delimiter = "--" + std::string(kBoundary) + "\r\n";
  MailRows rows;
  rows.Add("To: Soporte <" + request.recipient + ">\r\n");
  rows.Add("From: Orbanex <" + origin.mailbox + ">\r\n");
  rows.Add("Reply-to: " + request.replyAddress + "\r\n");
  rows.Add("Subject: " +
           HeaderText("LOGS Orbanex - " + (request.connected ? request.modelName : std::string()) + " " +
                      request.serial) +
           "\r\n");
  rows.Add("Date: " + origin.date + "\r\n");
  rows.Add("Message-ID: " + origin.messageId + "\r\n");
  rows.Add("MIME-Version: 1.0\r\n");
  if (!request.staffMode) {
    rows.Add("Content-Type: multipart/mixed;\r\n boundary=\"" + std::string(kBoundary) + "\"\r\n\r\n");
    rows.Add("This is a multi-part message in MIME format.\r\n\r\n");
    rows.Add(delimiter);
    rows.Add("Content-Type: text/plain; charset=\"UTF-8\"\r\n");
    rows.Add("Content-Transfer-Encoding: quoted-printable\r\n\r\n");
    rows.Add(QuotedPrintable(MailBodyText(request)));
    rows.Add(delimiter);
  }
  rows.Add("Content-Type: application/x-msdownload; name=" + std::string(archiveName) + "\r\n");
  rows.Add("Content-Transfer-Encoding: base64\r\n");
  rows.Add("Content-Disposition: attachment; filename=" + std::string(archiveName) + "\r\n");
  rows.Add("\r\n");
  addAttachmentLines(rows, archive, gauge);
  if (!request.staffMode) rows.Add("--" + std::string(kBoundary) + "--\r\n");
  return rows;
}
