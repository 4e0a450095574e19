#pragma once

#include <functional>
#include <optional>
#include <string>

/// What the cashier is asked for before an operation: the cause of an Anular (when
/// qzPreguntarAnular is 1) and the concept of a payment or a manual charge (when qzPreguntarCto
/// is 1). An empty answer refuses the operation, and the cashier is told why.
class CashierRequests {
 public:
  /// Asks the cashier for a text under `title` with `prompt`; empty when none was given.
  using AskText = std::function<std::string(const std::string& title, const std::string& prompt)>;

  explicit CashierRequests(AskText ask);

  /// The cause of an Anular: empty when the settings do not ask for one; nothing when refused.
  std::optional<std::string> cancellationCause();

  /// The concept of a payment: empty when the settings do not ask for one; nothing when
  /// refused.
  std::optional<std::string> paymentConcept();

  /// The concept of a manual charge: `given` when there is one (a charge asked for with its
  /// concept), else as a payment's; nothing when refused.
  std::optional<std::string> manualChargeConcept(const std::string& given);

  /// A text the cashier reads: its key in the language file and the text without one.
  struct Text {
    const char* key;
    const char* fallback;
  };

  /// A text the operation needs, and what the cashier is told without it.
  struct Request {
    Text title;
    Text prompt;
    Text refusalTitle;
    Text refusal;
  };

 private:
  std::optional<std::string> required(bool asked, const Request& request);

  AskText ask_;
};
