// cashier resend IDQZ | cancel IDQZ: does on the Tessivane in $TESSIVANE_HOME what the cashier
// does with a click, answering yes to every question (its first button, on purpose): resends
// one incident, as the incidents register's Reenviar does, or cancels one queued order, as the
// queue's Anular does (with no cause). Prints each message it shows and the outcome. The
// end-to-end tests run it beside payment-road.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "monitor/cashbox/IncidentActions.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/MessageStyles.h"
#include "monitor/queue/QueueCancel.h"

namespace {

class YesPrompt : public MessagePrompt {
 public:
  int ask(const std::string& title, const std::string& text, int style) override {
    std::printf("MESSAGE %s | %s\n", title.c_str(), text.c_str());
    const monitor::MessageButtons buttons = monitor::buttonsForStyle(style);
    return buttons.firstShown ? buttons.firstValue : buttons.secondValue;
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

bool resend(std::int64_t idQZ) {
  const ResendOutcome outcome = reenviarIncidencia(idQZ, [] {}, {});
  std::printf("OUTCOME %s\n", outcomeName(outcome));
  return outcome == ResendOutcome::Resent;
}

bool cancel(std::int64_t idQZ) {
  const bool cancelled = modTessivane::AnularCola(static_cast<std::int32_t>(idQZ), "");
  std::printf("OUTCOME %s\n", cancelled ? "CANCELLED" : "REFUSED");
  return cancelled;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string action = argc == 3 ? argv[1] : "";
  if (action != "resend" && action != "cancel") {
    std::fprintf(stderr, "usage: cashier resend|cancel IDQZ\n");
    return 2;
  }
  YesPrompt prompt;
  installService<MessagePrompt>(&prompt);
  if (!modQZ::AbrirBD()) return 1;
  const std::int64_t idQZ = std::atoll(argv[2]);
  const bool done = action == "resend" ? resend(idQZ) : cancel(idQZ);
  modQZ::ConexionBD().close();
  installService<MessagePrompt>(nullptr);
  return done ? 0 : 1;
}
