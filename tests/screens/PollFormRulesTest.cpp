/*
 * Tests the QZPoll form rules. checkPollForm parses an address and two port strings, checks the
 * ports before the address, and returns either the values or the first failed check. Each failed
 * check has a fixed message. pollSaveFailureText reads the global g_ndxKitLink and uses its
 * lastError when there is one; otherwise it falls back to a timeout text.
 */
#include "suite/screens/PollFormRules.h"

#include <gtest/gtest.h>

#include "suite/links/controller/NdxKitLink.h"
#include "tests/support/RefusedHostName.h"
#include "tests/support/TestFolders.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

TEST(PollFormRules, PortsThenTheAddressAreChecked) {
  struct Row {
    const char* ip;
    const char* master;
    const char* office;
    PollFormCheck check;
    PollFormValues values;
  };
  // Ports must be plain decimal numbers from 1 to 65535. A leading space is accepted, but a "+"
  // sign or a trailing letter is not. "localhost" comes back as 127.0.0.1. The refused host name
  // with port "x" gives BadPort, which shows that the ports are checked first. Every failed check
  // leaves the values at their defaults.
  const Row rows[] = {
      {"127.0.0.1", "8001", "8002", PollFormCheck::Passed, {"127.0.0.1", 8001, 8002}},
      {"localhost", "1", "65535", PollFormCheck::Passed, {"127.0.0.1", 1, 65535}},
      {"127.0.0.1", " 8001", "8002", PollFormCheck::Passed, {"127.0.0.1", 8001, 8002}},
      {"127.0.0.1", "0", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "65536", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "-1", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "+8001", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "8001a", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "", "8002", PollFormCheck::BadPort, {}},
      {"127.0.0.1", "8001", "1234567", PollFormCheck::BadPort, {}},
      {kRefusedHostName.c_str(), "x", "8002", PollFormCheck::BadPort, {}},
      {kRefusedHostName.c_str(), "8001", "8002", PollFormCheck::BadAddress, {}},
      {"", "8001", "8002", PollFormCheck::BadAddress, {}},
  };
  for (const Row& row : rows) {
    const PollForm form = checkPollForm(row.ip, row.master, row.office);
    EXPECT_EQ(form.check, row.check) << row.ip << " " << row.master << " " << row.office;
    EXPECT_EQ(form.values.ip, row.values.ip) << row.ip;
    EXPECT_EQ(form.values.masterPort, row.values.masterPort) << row.master;
    EXPECT_EQ(form.values.officePort, row.values.officePort) << row.office;
  }
}

TEST(PollFormRules, EachFailedCheckHasItsMessage) {
  TestFolders folders;
  EXPECT_EQ(utf8(pollFormMessage(PollFormCheck::BadPort)),
            "La configuración del QZPoll no es correcta.\n El puerto no es número válido.");
  EXPECT_EQ(utf8(pollFormMessage(PollFormCheck::BadAddress)),
            "La configuración del QZPoll no es correcta.\n La dirección de red es errónea.");
}

TEST(PollFormRules, AFailedSaveShowsTheKitsReasonElseTheTimeOut) {
  TestFolders folders;
  const std::string timeOut = "Tiempo de conexión con el QZPoll excedido.";
  // With no kit link at all, the timeout text is the only possible answer.
  g_ndxKitLink.reset();
  EXPECT_EQ(utf8(pollSaveFailureText()), timeOut) << "no kit link";
  g_ndxKitLink = std::make_unique<NdxKitLink>("127.0.0.1");
  // A kit link whose lastError is still empty also gives the timeout text.
  EXPECT_EQ(utf8(pollSaveFailureText()), timeOut);
  g_ndxKitLink->lastError = "Puerto ocupado";
  EXPECT_EQ(utf8(pollSaveFailureText()), "Puerto ocupado");
  // g_ndxKitLink is global, so it is reset here to keep the link from reaching other tests.
  g_ndxKitLink.reset();
}
