#!/usr/bin/python3
"""Reads a mail message with python's email module, for the log mail's tests.

Usage: mail_report.py MESSAGE ATTACHMENT_OUT
Prints tab-separated lines: "header NAME VALUE" for To, From, Reply-to, Subject, Date,
Message-ID, Mime-Version and Content-Type, as written; "decoded NAME VALUE" for those as a
mail program shows them (RFC 2047 words decoded); "address NAME DISPLAY_NAME
ADDRESS" for each address of From, To and Reply-to (email.utils.getaddresses); "date ISO"
with the Date header's moment (email.utils.parsedate_to_datetime); "strict ok" when the
message passes email.policy.SMTP's parsing with every defect raised, else "strict REASON";
"multipart yes|no"; for each leaf part "part CONTENT_TYPE CHARSET TRANSFER_ENCODING
FILENAME"; "text HEX" with the decoded text part (its bytes in hex); "attachment SIZE" after
writing the decoded attachment to ATTACHMENT_OUT; and "defect TEXT" for every defect the
parsers found, of the message, its parts and its headers.
"""

import email
import email.utils
import sys
from email import policy

HEADERS = ["To", "From", "Reply-to", "Subject", "Date", "Message-ID", "Mime-Version", "Content-Type"]


def one_line(text):
    return " ".join(str(text).split())


def strict_report(raw):
    """Parses the message as a submission server would, every defect an error, and reads
    each header of each part, which parses it."""
    try:
        message = email.message_from_bytes(raw, policy=policy.SMTP.clone(raise_on_defect=True))
        defects = []
        for part in message.walk():
            for name, value in part.items():
                defects += ["%s: %s" % (name, type(d).__name__) for d in getattr(value, "defects", ())]
        for name in HEADERS:
            if message[name] is not None:
                print("decoded\t%s\t%s" % (name, one_line(message[name])))
        for defect in defects:
            print("defect\t%s" % defect)
        print("strict\t%s" % ("ok" if not defects else "defects"))
    except Exception as error:
        print("strict\t%s: %s" % (type(error).__name__, one_line(error)))


def main():
    raw = open(sys.argv[1], "rb").read()
    message = email.message_from_bytes(raw, policy=policy.compat32)
    for name in HEADERS:
        value = message.get(name)
        if value is not None:
            print("header\t%s\t%s" % (name, one_line(value)))
    for name in ["From", "To", "Reply-to"]:
        for display, address in email.utils.getaddresses(message.get_all(name, [])):
            print("address\t%s\t%s\t%s" % (name, display, address))
    try:
        print("date\t%s" % email.utils.parsedate_to_datetime(message.get("Date")).isoformat())
    except (TypeError, ValueError) as error:
        print("date\tnone: %s" % one_line(error))
    strict_report(raw)
    print("multipart\t%s" % ("yes" if message.is_multipart() else "no"))
    for defect in message.defects:
        print("defect\t%s" % type(defect).__name__)
    for part in message.walk():
        if part.is_multipart():
            continue
        for defect in part.defects:
            print("defect\t%s" % type(defect).__name__)
        print("part\t%s\t%s\t%s\t%s" % (part.get_content_type(), part.get_content_charset() or "-",
                                         part.get("Content-Transfer-Encoding", "-"), part.get_filename() or "-"))
        payload = part.get_payload(decode=True) or b""
        if part.get_filename():
            with open(sys.argv[2], "wb") as out:
                out.write(payload)
            print("attachment\t%d" % len(payload))
        else:
            print("text\t%s" % payload.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main())
