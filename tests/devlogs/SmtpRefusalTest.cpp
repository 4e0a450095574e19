/*
 * Checks that SmtpRefusal, fed an SMTP dialogue's reply lines one Take call at a time, keeps the
 * refusal each case expects, without its line end. An empty expected refusal means Line gives
 * nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/devlogs/SmtpRefusal.h"

// The reply lines as libcurl hands them over, one call each, and the refusal they leave.
TEST(SmtpRefusalTest, KeepsTheLastReplyWhenItRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"refused after the message", {"354 End data\r\n", "554 5.7.1 message refused by policy\r\n"},
       "554 5.7.1 message refused by policy"},
      {"taken", {"354 End data\r\n", "250 OK\r\n"}, ""},
      {"a reply of several lines, told by its last", {"550-5.1.1 first\r\n", "550 5.1.1 mailbox unknown\r\n"},
       "550 5.1.1 mailbox unknown"},
      {"the answer to QUIT after a refusal", {"535 5.7.8 no\r\n", "221 Bye\r\n"}, "535 5.7.8 no"},
      {"a refusal the dialogue went past", {"500 EHLO unknown\r\n", "250 hello\r\n"}, ""},
      {"a code alone", {"451\r\n"}, "451"},
      {"not a reply", {"5.7.1 refused\r\n", "55 short\r\n"}, ""},
      {"bytes a window cannot show", {"554 \xC3\xB1o\tno\x01\r\n"}, "554 ??o?no?"},
      {"longer than a reply line may be", {"554 " + std::string(600, 'x') + "\r\n"}, "554 " + std::string(508, 'x')},
  };
  // Each case gets a fresh SmtpRefusal, so nothing kept from one case reaches the next. In the
  // last case 600 characters shrink to 4 + 508 = 512. In the case before it, each non-printable
  // byte, the tab included, becomes '?'.
  for (const Case& c : cases) {
    SmtpRefusal refusal;
    for (const std::string& line : c.lines) refusal.Take(line);
    EXPECT_EQ(refusal.Line(), c.refusal) << c.name;
  }
}
