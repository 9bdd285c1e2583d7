#!/usr/bin/env python3
"""A local SMTP server for the mail tests, and a reader of what it received.

serve MODE FOLDER CERT KEY USER PASSWORD
    Listens on a free loopback port, prints "PORT <n>" and keeps serving until
    its standard input closes. Modes:
      starttls  STARTTLS required before the login, the login required
      plain     no STARTTLS offered (a login would go out in clear text)
      silent    accepts connections and never says a word
    Every accepted message is written to FOLDER as <n>.eml; recipients whose
    address begins with "refused" are turned away (550). The number of
    connections that delivered messages is kept in FOLDER/sessions.

inspect FILE
    Prints the message as JSON: its headers, the defects Python's parser
    finds, and its parts (type, file name, decoded text or base64 size).
"""
import asyncio
import json
import os
import socket
import ssl
import sys
import threading

from email import policy
from email.parser import BytesParser


def serve(mode, folder, cert, key, user, password):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

    counter = {"messages": 0}
    peers = set()
    lock = threading.Lock()

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.startswith("refused"):
                return "550 5.1.1 mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            with lock:
                counter["messages"] += 1
                number = counter["messages"]
                # The client's end of the connection tells connections apart.
                peers.add(session.peer)
                with open(os.path.join(folder, "sessions"), "w") as out:
                    out.write(str(len(peers)))
            path = os.path.join(folder, "%d.eml" % number)
            with open(path + ".tmp", "wb") as out:
                out.write(envelope.original_content)
            os.rename(path + ".tmp", path)
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)

    port = free_port()
    if mode == "silent":
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen(8)
        held = []

        def accept():
            while True:
                try:
                    connection, _ = listener.accept()
                except OSError:
                    return
                held.append(connection)

        threading.Thread(target=accept, daemon=True).start()
    else:
        context = None
        if mode == "starttls":
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(cert, key)

        class TestController(Controller):
            def factory(self):
                return SMTP(
                    self.handler,
                    tls_context=context,
                    require_starttls=context is not None,
                    auth_required=True,
                    auth_require_tls=context is not None,
                    authenticator=authenticator,
                    hostname="localhost",
                )

        controller = TestController(Handler(), hostname="127.0.0.1", port=port)
        controller.start()

    print("PORT %d" % port, flush=True)
    sys.stdin.read()
    os._exit(0)


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def inspect(path):
    with open(path, "rb") as source:
        raw = source.read()
    message = BytesParser(policy=policy.default).parsebytes(raw)
    defects = [type(d).__name__ for d in message.defects]
    parts = []
    for part in message.walk():
        defects += [type(d).__name__ for d in part.defects]
        if part.is_multipart():
            continue
        entry = {"type": part.get_content_type(), "filename": part.get_filename()}
        payload = part.get_payload(decode=True)
        if part.get_content_maintype() == "text":
            entry["text"] = payload.decode(part.get_content_charset() or "utf-8")
        entry["size"] = len(payload)
        entry["params"] = dict(part.get_params() or [])
        parts.append(entry)
    def mailboxes(name):
        header = message[name]
        return [[a.display_name, a.addr_spec] for a in getattr(header, "addresses", ())]

    print(json.dumps({
        "fromMailboxes": mailboxes("From"),
        "toMailboxes": mailboxes("To"),
        "from": str(message["From"]),
        "to": str(message["To"]),
        "subject": str(message["Subject"]),
        "date": str(message["Date"]),
        "messageId": str(message["Message-ID"]),
        "headerNames": list(message.keys()),
        "defects": defects,
        "parts": parts,
        "raw": raw.decode("utf-8", "replace"),
    }))


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(*sys.argv[2:8])
    elif sys.argv[1] == "inspect":
        inspect(sys.argv[2])
