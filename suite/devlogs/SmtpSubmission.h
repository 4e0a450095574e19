#pragma once

#include <string>
#include <string_view>

#include "suite/devlogs/MailRows.h"
#include "suite/links/cloud/TransferFailure.h"

/// The mail server the log mail is submitted to, and the mailbox it is sent from.
struct MailServer {
  std::string host;
  long port = 587;
  std::string sender;    // the mailbox's address, also the login
  std::string password;  // a secret: never logged
  std::string caFile;    // extra certificates to trust; empty: the system's store
  long connectTimeoutMs = 10000;
  long timeoutMs = 120000;
};

/// Why the server did not take a mail: what it comes to, for the technician, and the account
/// for the log: the server's refusal in its own words where it refused, the time-out, or
/// libcurl's reason (never the password).
struct MailFailure {
  TransferFailure kind = TransferFailure::Other;
  std::string detail;
};

/// The server and mailbox the settings name ("mail_host", "mail_port", "mail_sender",
/// "mail_password", "mail_ca_file" and the two time-outs).
MailServer MailServerFromSettings();

/// Submits the message to one recipient over SMTP with STARTTLS required and the server's
/// certificate checked, logging in as the sender, all within the server's `timeoutMs`. True
/// when the server took the message; otherwise `failure` says why.
bool SubmitMail(const MailServer& server, std::string_view recipient, const MailRows& message, MailFailure& failure);
