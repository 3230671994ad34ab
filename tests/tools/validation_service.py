#!/usr/bin/env python3
"""A stand-in e-invoice validation service for the tests, bound to 127.0.0.1 only.

It listens on a free port, writes the port number to --port-file, and stops by itself after
--requests requests or --seconds seconds, whichever comes first. Every request is checked against
what the program must send: a POST whose Content-Type is "multipart/form-data; boundary=...", with
exactly one part named "file", file name "doc.xml", no content type of its own, and (with
--expect-body) the part's bytes equal to that file. Each request's verdict is appended to
--verdict-file as "ok" or "bad: <reason>"; --save-upload keeps the last good upload's bytes.

Answers, by --mode:
  reply     the text of --reply with the HTTP status --status
  validate  runs validate-cii on the upload and answers {"valid": ..., "originReport": {...}}
  silent    takes the request and never answers until the service stops
  endless   answers 200 with a body that does not end until the service stops
--tls CERT KEY serves https with that certificate.
"""
import argparse
import http.server
import json
import os
import re
import ssl
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
JUDGE = os.path.join(HERE, "validate-cii")


def parse_upload(content_type, body):
    """The one part's bytes, or raises ValueError naming what is wrong."""
    match = re.fullmatch(r'multipart/form-data; boundary=([^;\s]+)', content_type or "")
    if not match:
        raise ValueError("content type %r" % content_type)
    delimiter = b"--" + match.group(1).encode("ascii")
    pieces = body.split(delimiter)
    # preamble, the parts, then "--\r\n" after the closing delimiter
    if len(pieces) != 3 or not pieces[2].startswith(b"--"):
        raise ValueError("%d parts" % (len(pieces) - 2))
    part = pieces[1]
    if not part.startswith(b"\r\n") or not part.endswith(b"\r\n"):
        raise ValueError("part framing")
    head, separator, content = part[2:-2].partition(b"\r\n\r\n")
    if not separator:
        raise ValueError("part without header end")
    headers = [line.decode("latin-1") for line in head.split(b"\r\n")]
    if headers != ['Content-Disposition: form-data; name="file"; filename="doc.xml"']:
        raise ValueError("part headers %r" % headers)
    return content


class Service(http.server.HTTPServer):
    def __init__(self, options):
        super().__init__(("127.0.0.1", 0), Handler)
        self.options = options
        self.deadline = time.monotonic() + options.seconds
        self.timeout = 0.2  # handle_request also returns without a request, to see the deadline
        self.handled = 0

    def finish_request(self, request, client_address):
        self.handled += 1
        super().finish_request(request, client_address)

    def left(self):
        return max(0.0, self.deadline - time.monotonic())


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def verdict(self, text):
        with open(self.server.options.verdict_file, "a", encoding="utf-8") as out:
            out.write(text + "\n")

    def answer(self, status, payload):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def do_GET(self):
        self.verdict("bad: method GET")
        self.answer(405, b"{}")

    def do_POST(self):
        options = self.server.options
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            content = parse_upload(self.headers.get("Content-Type"), body)
            if options.expect_body is not None:
                with open(options.expect_body, "rb") as expected:
                    if content != expected.read():
                        raise ValueError("content differs from %s" % options.expect_body)
            self.verdict("ok")
            if options.save_upload is not None:
                with open(options.save_upload, "wb") as saved:
                    saved.write(content)
        except ValueError as problem:
            self.verdict("bad: %s" % problem)
            content = b""
        if options.mode == "reply":
            self.answer(options.status, options.reply.encode("utf-8"))
        elif options.mode == "validate":
            self.answer(200, judged(content))
        elif options.mode == "silent":
            time.sleep(self.server.left())
        elif options.mode == "endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            block = b" " * 65536
            try:
                while self.server.left() > 0:
                    self.wfile.write(block)
            except OSError:
                pass
            self.close_connection = True


def judged(content):
    with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as upload:
        upload.write(content)
    try:
        run = subprocess.run([JUDGE, upload.name], capture_output=True, text=True)
    finally:
        os.unlink(upload.name)
    findings = [line for line in run.stdout.splitlines() if line and not line.startswith(upload.name)]
    report = {"valid": run.returncode == 0,
              "originReport": {"validator": "validate-cii", "findings": findings}}
    return json.dumps(report, ensure_ascii=False).encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--verdict-file", required=True)
    parser.add_argument("--mode", choices=["reply", "validate", "silent", "endless"], default="reply")
    parser.add_argument("--reply", default="")
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--requests", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--expect-body")
    parser.add_argument("--save-upload")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    options = parser.parse_args()

    service = Service(options)
    if options.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*options.tls)
        service.socket = context.wrap_socket(service.socket, server_side=True)
    port_file = options.port_file + ".tmp"
    with open(port_file, "w", encoding="ascii") as out:
        out.write(str(service.server_address[1]))
    os.replace(port_file, options.port_file)
    while service.handled < options.requests and service.left() > 0:
        service.handle_request()
    service.server_close()


if __name__ == "__main__":
    main()

