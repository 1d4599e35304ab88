#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Stages the page's files into a folder of their own, the one a server
serves and the web zip holds: nothing of the build trees but the page.

  stage_site.py SITE PAGE_BUILD [THREADS_BUILD]

SITE is emptied and filled with the page (index.html, index.js, index.wasm,
blob.x, blob.html), its importer (import.js, import-worker.js) where it was
built, the threaded build (index-threads.js, .wasm, .worker.js) where
THREADS_BUILD is given, the service worker that keeps them for a visit
offline (service-worker.js, its cache named after their contents), and a
gzip-compressed copy beside each file worth compressing (NAME.gz), for a
server that sends it with Content-Encoding: gzip."""

import gzip
import hashlib
import os
import shutil
import sys

PAGE_FILES = ["index.html", "index.js", "index.wasm", "blob.x", "blob.html"]
IMPORTER_FILES = ["import.js", "import-worker.js"]
THREADED_FILES = ["index-threads.js", "index-threads.wasm", "index-threads.worker.js"]
# Below this size a compressed copy saves less than its headers cost.
MIN_COMPRESSED_BYTES = 1024
COMPRESSED_SUFFIXES = (".html", ".js", ".wasm", ".x")


def copy_files(names, source, site, required):
    copied = []
    for name in names:
        path = os.path.join(source, name)
        if not os.path.exists(path):
            if required:
                sys.exit(f"stage_site.py: {path} is missing")
            continue
        shutil.copyfile(path, os.path.join(site, name))
        copied.append(name)
    return copied


def service_worker(site, names):
    """service-worker.js from its template beside this script: the files it
    keeps, and a cache name that changes with any of their contents."""
    digest = hashlib.sha256()
    for name in sorted(names):
        with open(os.path.join(site, name), "rb") as file:
            digest.update(name.encode() + b"\0" + hashlib.sha256(file.read()).digest())
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "service_worker.js"), encoding="utf-8") as file:
        text = file.read()
    # The files a second visit needs offline, fetched as the worker installs;
    # the importer and the threaded build are kept once a visit has used them.
    listed = ", ".join(f"'{name}'" for name in ["./"] + [n for n in names if n in PAGE_FILES and n != "blob.html"])
    for key, value in (("@CACHE_NAME@", "blob-" + digest.hexdigest()[:16]), ("@PAGE_FILES@", listed)):
        if key not in text:
            sys.exit(f"stage_site.py: service_worker.js has no {key}")
        text = text.replace(key, value)
    with open(os.path.join(site, "service-worker.js"), "w", encoding="utf-8") as file:
        file.write(text)


def compress(site, name):
    path = os.path.join(site, name)
    if not name.endswith(COMPRESSED_SUFFIXES) or os.path.getsize(path) < MIN_COMPRESSED_BYTES:
        return
    with open(path, "rb") as file:
        data = file.read()
    packed = gzip.compress(data, compresslevel=9, mtime=0)  # the same bytes for the same file
    if len(packed) < len(data):
        with open(path + ".gz", "wb") as file:
            file.write(packed)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: stage_site.py SITE PAGE_BUILD [THREADS_BUILD]")
    site, page_build = sys.argv[1], sys.argv[2]
    threads_build = sys.argv[3] if len(sys.argv) == 4 else None
    staging = site + ".staging"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    names = copy_files(PAGE_FILES, page_build, staging, required=True)
    importer = copy_files(IMPORTER_FILES, page_build, staging, required=False)
    if importer and len(importer) != len(IMPORTER_FILES):
        sys.exit(f"stage_site.py: {page_build} has only {', '.join(importer)} of the importer")
    names += importer
    if threads_build:
        names += copy_files(THREADED_FILES, threads_build, staging, required=True)
    service_worker(staging, names)
    for name in names + ["service-worker.js"]:
        compress(staging, name)
    # The whole folder replaced at once: a server never sees half of it.
    old = site + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(site):
        os.rename(site, old)
    os.rename(staging, site)
    shutil.rmtree(old, ignore_errors=True)


if __name__ == "__main__":
    main()
