/*
 * Turns a libcurl result into a TransferFailure category and that category into text for the user,
 * looked up under "common" with a Spanish default. Time-outs and progress-callback aborts become
 * NoAnswer or NoConnection depending on whether a connection was made before the failure.
 */
#include "suite/links/cloud/TransferFailure.h"

#include "suite/links/settings/DisplayTexts.h"

namespace {

constexpr std::chrono::milliseconds::rep kMillisecondsPerSecond = 1000;

// libcurl reports the connect time in microseconds, and it stays zero when no connection was
// completed; a failed lookup counts as no connection.
bool madeConnection(CURL* handle) {
  curl_off_t connectTime = 0;
  return curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
}

wxString text(std::string_view key, std::string_view defaultText) { return GetText("common", key, defaultText); }

}  // namespace

// Codes not listed fall to Other; Refused is never returned by this mapping.
TransferFailure transferFailureOf(CURL* handle, CURLcode result) {
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return TransferFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return TransferFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
      return madeConnection(handle) ? TransferFailure::NoAnswer : TransferFailure::NoConnection;
    case CURLE_USE_SSL_FAILED: return TransferFailure::NoSecureOffer;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return TransferFailure::NotSecure;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR: return TransferFailure::LoginRefused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY: return TransferFailure::ConnectionCut;
    default: return TransferFailure::Other;
  }
}

wxString transferFailureText(TransferFailure failure, std::chrono::milliseconds timeout) {
  switch (failure) {
    case TransferFailure::NoConnection:
      return text("servidorSinConexion",
                  "No se ha podido conectar con el servidor. Compruebe la conexión a internet.");
    case TransferFailure::NoAnswer: {
      // Rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2 s.
      const auto seconds = (timeout.count() + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond;
      return text("servidorSinRespuesta", "El servidor no ha respondido en") +
             wxString::Format(" %lld s.", static_cast<long long>(seconds));
    }
    case TransferFailure::ConnectionCut:
      return text("servidorCorte", "El servidor ha cortado la conexión. Inténtelo de nuevo más tarde.");
    case TransferFailure::NoSecureOffer:
      return text("servidorSinSeguridad", "El servidor no ofrece una conexión segura.");
    case TransferFailure::NotSecure:
      return text("servidorNoSeguro", "No se ha podido establecer una conexión segura con el servidor.");
    case TransferFailure::LoginRefused:
      return text("servidorUsuario", "El servidor ha rechazado el usuario o la contraseña.");
    case TransferFailure::Refused: return text("servidorRechazo", "El servidor ha rechazado el envío.");
    case TransferFailure::BadAddress:
      return text("servidorDireccion", "La dirección configurada del servidor no es válida.");
    // Other, and any value outside the listed cases, ends in the generic error text below.
    case TransferFailure::Other: break;
  }
  return text("servidorError", "Error de comunicación con el servidor.");
}
