// resend-incident IDQZ: resends one incident of the Tessivane in $TESSIVANE_HOME, as the
// incidents register does, answering yes to its question; prints each message it shows and
// the outcome. The end-to-end test runs it beside payment-road.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "monitor/cashbox/IncidentActions.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"

namespace {

class YesPrompt : public MessagePrompt {
 public:
  int ask(const std::string& title, const std::string& text, int style) override {
    std::printf("MESSAGE %s | %s\n", title.c_str(), text.c_str());
    return style == 4 ? 6 : 1;
  }
};

const char* outcomeName(ResendOutcome outcome) {
  switch (outcome) {
    case ResendOutcome::Resent:
      return "RESENT";
    case ResendOutcome::Refused:
      return "REFUSED";
    case ResendOutcome::Declined:
      return "DECLINED";
    case ResendOutcome::WordBooked:
      return "WORD";
    case ResendOutcome::Failed:
      break;
  }
  return "FAILED";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: resend-incident IDQZ\n");
    return 2;
  }
  YesPrompt prompt;
  installService<MessagePrompt>(&prompt);
  if (!modQZ::AbrirBD()) return 1;
  const ResendOutcome outcome = reenviarIncidencia(std::atoll(argv[1]), [] {}, {});
  std::printf("OUTCOME %s\n", outcomeName(outcome));
  modQZ::ConexionBD().close();
  installService<MessagePrompt>(nullptr);
  return outcome == ResendOutcome::Resent ? 0 : 1;
}
