#!/usr/bin/env python3
"""A loopback stand-in for a text-message web service.

serve FOLDER: listens on a free loopback port, prints "PORT <n>" and serves
until its standard input closes. Every request is written to FOLDER as
<n>.json (path, headers, form fields). The path chooses the answer:
/ok answers 200, /created 201, /refuse 500, /slow never answers in time.
"""
import json
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def serve(folder):
    counter = {"n": 0}
    lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length).decode("utf-8")
            with lock:
                counter["n"] += 1
                number = counter["n"]
            record = {
                "path": self.path,
                "authorization": self.headers.get("Authorization"),
                "contentType": self.headers.get("Content-Type"),
                "form": {k: v[0] for k, v in urllib.parse.parse_qs(body, keep_blank_values=True).items()},
            }
            with open(os.path.join(folder, "%d.json" % number), "w", encoding="utf-8") as out:
                json.dump(record, out, ensure_ascii=False)
            if self.path == "/slow":
                time.sleep(30)
            status = {"/ok": 200, "/created": 201}.get(self.path, 500)
            self.send_response(status)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"{}")

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    serve(sys.argv[2])
