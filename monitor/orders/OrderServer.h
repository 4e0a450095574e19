#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "monitor/orders/ConnectionRoom.h"
#include "monitor/orders/FastLog.h"
#include "monitor/orders/Missatge.h"
#include "monitor/orders/dades.h"

class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

/// The order server: the till's door to the queue. It listens on the port of the setting
/// ZEVivePort, at the address of the setting "order_server_bind_address" (127.0.0.1 unless set),
/// while zeViveActive is on. A till sends "C|ID1|amount|ID2|IDcaja|Terminal|Vendedor|Formapago"
/// to queue an order or "S|ID1" to ask its state, and gets a short text back on the same
/// connection; an order under the program's own terminal gets "NOK|Reserved terminal".
/// Everything runs on the user-interface thread's event loop, so orders are taken and states
/// answered while a charge runs. Requests from every connection are served in arrival
/// order; the orders of the requests waiting together are committed together, and a reply leaves
/// only once its order is committed (every reply of a commit that fails is "NOK|Failed"). A
/// request that meets another program's lock on the database waits for it in slices, tried again
/// between the window's other events, and is answered "NOK|Failed" once it has waited the busy
/// time-out. Every request and reply goes to the server's own day log,
/// Debug/<yyyymmdd>_Fast.log.
/// Connections are kept to the setting "order_server_max_connections", so that tills that
/// connect and say nothing cannot grow the memory without end nor lock the other tills out: a
/// till that connects beyond the limit takes the place of another connection as ConnectionRoom
/// chooses it (never one whose request waits for its reply, nor one in its first moments that
/// has said nothing yet); while none can give its place, the new till waits in the listener's
/// queue for the first reply or the end of those moments.
class OrderServer : public wxEvtHandler {
 public:
  explicit OrderServer(dades& store);
  ~OrderServer() override;
  OrderServer(const OrderServer&) = delete;
  OrderServer& operator=(const OrderServer&) = delete;

  /// (Re)opens the listener from the settings: a listening one is closed, then, while
  /// zeViveActive is on, a new one listens. Connections already accepted stay open and are
  /// still served. False, with the reason in `error`, when it cannot listen.
  bool AbrirFast(std::string* error = nullptr);

  /// Listens on this port whatever ZEVivePort says (0: any free port): for test programs.
  void fixPort(std::uint16_t port) { fixedPort_ = port; }

  /// The port listened on; 0 while not listening.
  std::uint16_t listeningPort() const;

 private:
  struct Slot {
    wxSocketBase* socket = nullptr;
    std::uint64_t connection = 0;  // tells a reused slot's new till from the old one
    std::chrono::steady_clock::time_point heard;  // when accepted, then its till's last bytes
    std::chrono::steady_clock::time_point keptUntil;  // its first moments, ended by its first request
    std::string host;  // the peer's address
  };
  struct Request {
    Missatge message;
    std::uint64_t connection;
    std::chrono::steady_clock::time_point lockDeadline;  // a lock met after it fails the request
  };
  // How a round of serving left the requests: those whose replies wait for the commit of their
  // orders, and those another program's lock kept from the database, for the next round.
  struct Round {
    std::vector<std::pair<Request, std::string>> held;
    std::deque<Request> waiting;
    std::optional<DatabaseError> lock;  // met in this round: the database is not asked again
  };

  void onSocket(wxSocketEvent& event);
  void WS_ConnectionRequest();
  /// Closes connections until one more fits the limit; false when none left can give its place.
  bool makeRoom();
  /// Has the waiting till tried again once a connection's first moments end (a connection whose
  /// request waits has it tried again by the round that answers it).
  void retryWhenAPlaceFrees();
  /// The connections held, as ConnectionRoom weighs them.
  std::vector<connectionRoom::Held> heldConnections() const;
  void WS_DataArrival(std::int16_t slot);
  /// Has the waiting requests served soon, unless a round is already due.
  void scheduleServing();
  /// Reads what slot's till sent and queues it as a request; false when nothing was queued.
  bool readRequest(std::int16_t slot);
  void WS_Close(std::int16_t slot);
  void Tmr_Timer();
  /// Reads the requests that wait on every connection, so that they are served in this round,
  /// not one round each.
  void readWaitingRequests();
  void serve(Request request, Round& round);
  /// Commits the round's orders and sends the replies held for them.
  void finishRound(Round& round);
  /// A request that a lock kept from the database: it waits for the next round, or is answered
  /// "NOK|Failed" once it has waited long enough.
  void waitForLock(Request request, Round& round);
  /// The reply; none when the request needs the database and another program's lock keeps it:
  /// the lock met now is left in `lock`, and once it is there the database is not asked again.
  std::optional<std::string> answer(const Missatge& request, std::optional<DatabaseError>& lock);
  std::optional<std::string> addOrder(const Missatge& request, std::optional<DatabaseError>& lock);
  void logDatabaseError(const DatabaseError& error);
  void send(const Request& request, const std::string& reply);
  std::int16_t freeSlot();
  int connectedTills() const;
  void closeListener();
  /// Appends one line to the order server's day log.
  void LogFast(std::string_view text);

  dades& store_;
  wxSocketServer* listener_ = nullptr;
  std::vector<Slot> slots_;  // slot 0 is the listener's and never holds a till
  std::deque<Request> requests_;
  bool servingScheduled_ = false;
  bool tillWaitsForRoom_ = false;  // tried again when a round ends, a connection closes or first moments end
  wxTimer lockRetry_;  // the next round, while requests wait for a lock
  wxTimer roomRetry_;  // the waiting till's next try, when a connection's first moments end
  std::uint64_t connections_ = 0;
  std::optional<std::uint16_t> fixedPort_;
  FastLog fastLog_;
};
