#!/usr/bin/python3
"""Reads a mail message with python's email module, for the log mail's tests.

Usage: mail_report.py MESSAGE ATTACHMENT_OUT
Prints tab-separated lines: "header NAME VALUE" for To, From, Reply-to, Subject,
Mime-Version and Content-Type; "multipart yes|no"; for each leaf part "part CONTENT_TYPE
CHARSET TRANSFER_ENCODING FILENAME"; "text HEX" with the decoded text part (its bytes in
hex); "attachment SIZE" after writing the decoded attachment to ATTACHMENT_OUT; and
"defect TEXT" for every defect the parser found.
"""

import email
import sys
from email import policy


def main():
    raw = open(sys.argv[1], "rb").read()
    message = email.message_from_bytes(raw, policy=policy.compat32)
    for name in ["To", "From", "Reply-to", "Subject", "Mime-Version", "Content-Type"]:
        value = message.get(name)
        if value is not None:
            print("header\t%s\t%s" % (name, " ".join(str(value).split())))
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
