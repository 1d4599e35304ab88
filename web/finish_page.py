#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finishes a page that emcc made from page.html, in place.

  finish_page.py PAGE served        index.html: its script and wasm beside it
  finish_page.py PAGE single-file   blob.html: everything inside

Inlines page_intake.js (the files a visitor opens, taken from the first
paint) and, in index.html, page_loader.js in place of the program's script
tag; writes the Content-Security-Policy, which allows the page's own inline
style and scripts by their SHA-256 (so the digests follow every build) and
nothing it does not use; and marks the single-file page as carrying its
stock mesh, so that it fetches none."""

import base64
import hashlib
import os
import re
import sys


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main():
    path, kind = sys.argv[1], sys.argv[2]
    with open(path, encoding="utf-8") as file:
        page = file.read()
    here = os.path.dirname(os.path.abspath(__file__))
    # page_intake.js, which takes the files a visitor opens from the first
    # paint on, before the program's script.
    with open(os.path.join(here, "page_intake.js"), encoding="utf-8") as file:
        intake = "<script>\n" + file.read() + "</script>"
    if "<!-- @PAGE_INTAKE@ -->" not in page:
        sys.exit(f"finish_page.py: {path} has no place for page_intake.js")
    page = page.replace("<!-- @PAGE_INTAKE@ -->", intake, 1)
    styles = [source_hash(s) for s in re.findall(r"<style>(.*?)</style>", page, re.S)]
    if kind == "served":
        # page_loader.js in place of the script tag: index.js, or the
        # threaded index-threads.js where the page is cross-origin isolated.
        with open(os.path.join(here, "page_loader.js"), encoding="utf-8") as file:
            loader = "<script>\n" + file.read() + "</script>"
        page, swapped = re.subn(r'<script[^>]*\bsrc="index(?:-threads)?\.js"[^>]*></script>', lambda _: loader, page, count=1)
        if swapped != 1:
            sys.exit(f"finish_page.py: {path} has no index.js or index-threads.js script tag")
        scripts = ["'self'"]  # index.js or index-threads.js, the importer's worker, the service worker
        connect = "'self' data:"  # the wasm, blob.x, and the wasm inside import.js
    elif kind == "single-file":
        scripts = ["'self'"]  # import.js beside the page
        connect = "data:"  # the wasm inside the page and inside import.js
        page = page.replace('<html lang="en">', '<html lang="en" data-stock-mesh="embedded">', 1)
    else:
        sys.exit(f"finish_page.py: unknown kind {kind}")
    scripts = [source_hash(s) for s in re.findall(r"<script(?![^>]*\bsrc=)[^>]*>(.*?)</script>", page, re.S)] + scripts
    policy = "; ".join([
        "default-src 'none'",
        "script-src " + " ".join(scripts + ["'wasm-unsafe-eval'"]),  # compiling the wasm
        "connect-src " + connect,
        "style-src " + " ".join(styles),
        "img-src data:",  # the icon
        "base-uri 'none'",
        "form-action 'none'",
    ])
    if "@CONTENT_SECURITY_POLICY@" not in page:
        sys.exit(f"finish_page.py: {path} was finished already or not made from page.html")
    page = page.replace("@CONTENT_SECURITY_POLICY@", policy, 1)
    with open(path, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main()
