/*
 * Defines each setting as an inline constexpr object, so every source file that includes this
 * header shares one definition of it. The object's type decides how the value is read: text, port,
 * a bounded number (the seed's bounds are its third and fourth arguments) or milliseconds. A
 * trailing Secrecy::Secret marks three of them. Callers read a value through value(), as the
 * controller login does with controllerPort and controllerSeed. kAllSettings is the one place code
 * can walk them all, and it holds each of the 38 settings declared here exactly once.
 */
#pragma once

#include "suite/links/settings/Settings.h"

// Every setting of Orbanex, declared once: its key, default and meaning. The settings table
// of docs/settings.md is checked against this one by a test. To add a setting, declare it here
// and add it to `kAllSettings`, then give it its row in docs/settings.md.
namespace settings {

// The controller link.
inline constexpr TextSetting controllerHost{"controller_host", "MORVANTILE",
    "the controller's address the connect screen offers before a connection was saved"};
inline constexpr PortSetting controllerPort{"controller_port", 8001,
    "the controller's port: the connect screen's default and the machine finder's port"};
// The bounds 0 to 4294967295 are the whole unsigned 32-bit range, the same range parseConnectSeed
// accepts from the connect screen, so a typed seed and this setting agree on what a seed can be.
inline constexpr NumberSetting controllerSeed{"controller_seed", 1234567, 0, 4294967295,
    "the built-in login seed (the connect screen's default and the finder's seed); the field shows it masked",
    Secrecy::Secret};
inline constexpr MillisecondsSetting controllerReplyTimeout{"controller_reply_timeout_ms", 30000,
    "wait for the controller's reply to a command; also bounds a send the controller does not read"};
inline constexpr MillisecondsSetting controllerConnectTimeout{"controller_connect_timeout_ms", 20000,
    "wait for the TCP connection to the controller"};
inline constexpr TextSetting dataHost{"data_host", "data.morvantile.invalid",
    "the maker's data host, told of every serial assigned (UDP)"};
inline constexpr PortSetting dataPort{"data_port", 13500, "the data host's UDP port"};
inline constexpr MillisecondsSetting firmwareTransferTimeout{"firmware_transfer_timeout_ms", 180000,
    "wait for the controller to take the firmware command, and to fetch the image"};
// This wait starts only after the fetch, so the long transfer wait above covers the fetch and this
// short one covers only the answer that follows it.
inline constexpr MillisecondsSetting firmwareVerdictTimeout{"firmware_verdict_timeout_ms", 2000,
    "wait for the controller's verdict on the image once it has fetched it"};

// The add-on kit's configuration port.
inline constexpr PortSetting kitPort{"kit_port", 7799, "the add-on kit's configuration port"};
inline constexpr MillisecondsSetting kitConnectTimeout{"kit_connect_timeout_ms", 10000,
    "wait for the TCP connection to the kit"};
// The wait is counted per request, so a kit configuration made of several requests may take longer
// than 10000 ms in all.
inline constexpr MillisecondsSetting kitReceiveTimeout{"kit_receive_timeout_ms", 10000,
    "wait for the kit's reply to one configuration request"};

// The machine finder.
inline constexpr TextSetting finderBroadcastAddress{"finder_broadcast_address", "255.255.255.255",
    "where the machine finder sends its discovery datagram"};
inline constexpr PortSetting finderPort{"finder_port", 54345, "the machines' discovery port (UDP)"};
// With the defaults, answers arriving every 900 ms keep the search going until the 5000 ms limit
// below, while a pause of 1000 ms with no answer ends it sooner.
inline constexpr MillisecondsSetting finderWait{"finder_wait_ms", 1000,
    "the search ends when no answer came for this long"};
inline constexpr MillisecondsSetting finderSearchLimit{"finder_search_limit_ms", 5000,
    "and in any case after this long, however much the network sends"};

// The phone-app cloud API.
inline constexpr TextSetting cloudApiUrl{"cloud_api_url", "https://cloud.morvantile.invalid",
    "scheme and host of the phone-app cloud API (HTTPS only)"};
// The default is a placeholder of the deployment's key: 21 printable characters, as the
// service expects.
inline constexpr TextSetting cloudHmacKey{"cloud_hmac_key", "orbanex-cloud-key-000",
    "key that signs cloud requests; must match the service's", Secrecy::Secret};
// Both this setting and mailCaFile default to an empty string, so both connections trust the
// system's CA store until a file is named.
inline constexpr TextSetting cloudCaFile{"cloud_ca_file", "",
    "a PEM file of certificates to trust for the cloud API; empty: the system's CA store"};
inline constexpr MillisecondsSetting cloudConnectTimeout{"cloud_connect_timeout_ms", 10000,
    "wait for the connection to the cloud API"};
inline constexpr MillisecondsSetting cloudTimeout{"cloud_timeout_ms", 30000, "wait for a whole cloud request"};

// The maker's firmware server.
inline constexpr TextSetting firmwareServerUrl{"firmware_server_url", "http://firmware.morvantile.invalid:36807",
    "scheme, host and port of the firmware server (http or https; redirects are not followed)"};
// This applies to the connecting step of every request, next to the whole-request limits below:
// 10000 ms for a version check and 600000 ms for a download.
inline constexpr MillisecondsSetting firmwareConnectTimeout{"firmware_connect_timeout_ms", 3000,
    "wait for the connection to the firmware server, in every request"};
inline constexpr MillisecondsSetting firmwareCheckTimeout{"firmware_check_timeout_ms", 10000,
    "wait for a whole version request, and for the start screen's probe"};
inline constexpr MillisecondsSetting firmwareDownloadTimeout{"firmware_download_timeout_ms", 600000,
    "wait for a whole image download"};
// This works beside the 600000 ms whole-download limit above: a download that keeps trickling
// bytes still ends at ten minutes, while one that goes quiet ends after 30 s.
inline constexpr MillisecondsSetting firmwareStallTimeout{"firmware_stall_timeout_ms", 30000,
    "an image download fails after this long without a byte"};

// Mailboxes.
inline constexpr TextSetting supportMailbox{"support_mailbox", "support@morvantile.invalid",
    "recipient of the log mail"};
inline constexpr TextSetting staffMailboxA{"staff_mailbox_a", "staff-a@morvantile.invalid",
    "recipient of the log mail in staff mode A (`XPA`)"};
inline constexpr TextSetting staffMailboxB{"staff_mailbox_b", "staff-b@morvantile.invalid",
    "recipient of the log mail in staff mode B (`XPB`)"};

// The log mail's submission server (SMTP with STARTTLS) and the mailbox it sends from.
inline constexpr TextSetting mailHost{"mail_host", "smtp.morvantile.invalid",
    "the mail submission server the log mail goes through"};
// Port 587 is the standard submission port, where the session starts in plain text and is then
// upgraded with STARTTLS.
inline constexpr PortSetting mailPort{"mail_port", 587, "its submission port; STARTTLS is required"};
inline constexpr TextSetting mailSender{"mail_sender", "orbanex@morvantile.invalid",
    "the mailbox the log mail is sent from, also the login"};
inline constexpr TextSetting mailPassword{"mail_password", "mailplaceholders", "that mailbox's password", Secrecy::Secret};
inline constexpr TextSetting mailCaFile{"mail_ca_file", "",
    "a PEM file of certificates to trust for the mail server; empty: the system's CA store"};
inline constexpr MillisecondsSetting mailConnectTimeout{"mail_connect_timeout_ms", 10000,
    "wait for the connection to the mail server"};
inline constexpr MillisecondsSetting mailTimeout{"mail_timeout_ms", 120000, "wait for a whole log mail"};

// The header bar.
inline constexpr TextSetting manualsUrl{"manuals_url", "https://manuals.morvantile.invalid/",
    "the manuals the header bar's manual button opens in the browser"};
inline constexpr TextSetting onscreenKeyboard{"onscreen_keyboard", "onboard",
    "the on-screen keyboard the header bar starts: a program and its arguments, run without a shell"};

/// Every setting above, in the order of the table in docs/settings.md.
inline constexpr const SettingDefinition* kAllSettings[] = {
    &controllerHost, &controllerPort, &controllerSeed, &controllerReplyTimeout, &controllerConnectTimeout,
    &dataHost, &dataPort, &firmwareTransferTimeout, &firmwareVerdictTimeout,
    &kitPort, &kitConnectTimeout, &kitReceiveTimeout,
    &finderBroadcastAddress, &finderPort, &finderWait, &finderSearchLimit,
    &cloudApiUrl, &cloudHmacKey, &cloudCaFile, &cloudConnectTimeout, &cloudTimeout,
    &firmwareServerUrl, &firmwareConnectTimeout, &firmwareCheckTimeout, &firmwareDownloadTimeout,
    &firmwareStallTimeout,
    &supportMailbox, &staffMailboxA, &staffMailboxB,
    &mailHost, &mailPort, &mailSender, &mailPassword, &mailCaFile, &mailConnectTimeout, &mailTimeout,
    &manualsUrl, &onscreenKeyboard,
};

}  // namespace settings
