/*
 * Checks CashierRequests, which gets each text through the callback it is built with. The
 * fixture's callback records every question as "title | prompt" and returns whatever answer holds
 * at that moment. One table runs three requests through the same steps, each request guarded by
 * its own Configuracio setting. A last test covers a concept the caller already knows.
 */
#include "monitor/queue/CashierRequests.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/foundation/GlobalVars.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class CashierRequestsTest : public FoundationTest {
 protected:
  std::vector<std::string> asked;  // "title | prompt" of each question
  std::string answer;
  // Every question goes through this callback, so setting answer before a request decides what
  // that request gets back.
  CashierRequests requests{[this](const std::string& title, const std::string& prompt) {
    asked.push_back(title + " | " + prompt);
    return answer;
  }};
};

}  // namespace

// Each request is asked only when its own setting says so; an answer is the text, and no answer
// refuses the operation with a message saying why.
TEST_F(CashierRequestsTest, EachTextIsAskedWhenItsSettingSaysAndNoAnswerRefusesTheOperation) {
  struct Case {
    const char* what;
    std::function<std::optional<std::string>(CashierRequests&)> request;
    // Pointer to the member this request reads, so one loop can switch either setting off or on.
    std::uint8_t Configuracio::*setting;
    const char* question;
    const char* refusalTitle;
    const char* refusal;
  };
  const Case cases[] = {
      {"an Anular's cause", [](CashierRequests& r) { return r.cancellationCause(); }, &Configuracio::qzPreguntarAnular,
       "Anular movimiento | Introduzca la causa de la anulación", "Anulación cancelada",
       "No se puede anular un movimiento sin indicar la causa"},
      {"a payment's concept", [](CashierRequests& r) { return r.paymentConcept(); }, &Configuracio::qzPreguntarCto,
       "Pago | Introduzca el concepto del pago", "Pago anulado",
       "No se puede realizar un pago sin indicar el concepto"},
      {"a manual charge's concept", [](CashierRequests& r) { return r.manualChargeConcept(""); },
       &Configuracio::qzPreguntarCto, "Cobro manual | Introduzca el concepto del cobro manual", "Cobro manual anulado",
       "No se puede realizar un cobro manual sin indicar el concepto"},
  };
  Configuracio& settings = GlobalVars::configuracio();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Only the other setting on: nothing is asked.
    settings.qzPreguntarAnular = 1;
    settings.qzPreguntarCto = 1;
    // Both settings are turned on first, so the request can be shown to look only at its own
    // setting.
    settings.*test.setting = 0;
    asked.clear();
    // A setting that is off gives an empty text rather than std::nullopt, which is kept for a
    // refusal.
    EXPECT_EQ(test.request(requests), std::string());
    EXPECT_TRUE(asked.empty());

    settings.*test.setting = 1;
    answer = "Proveedor";
    EXPECT_EQ(test.request(requests), "Proveedor");
    EXPECT_EQ(asked, std::vector<std::string>{test.question});

    // asked is not cleared here, so this question is added after the earlier one; only the empty
    // result and the refusal message are checked.
    answer.clear();
    messages.expect(test.refusalTitle, test.refusal);
    EXPECT_EQ(test.request(requests), std::nullopt);
  }
}

TEST_F(CashierRequestsTest, AManualChargeAskedWithItsConceptIsNotAskedAgain) {
  GlobalVars::configuracio().qzPreguntarCto = 1;
  // A non-empty concept passed in is returned as is, and nothing is asked even with the setting
  // on.
  EXPECT_EQ(requests.manualChargeConcept("Ticket 17"), "Ticket 17");
  EXPECT_TRUE(asked.empty());
}
