#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh install ROOT BUILD | deb ROOT BUILD | dos ROOT KEYLATER | web ROOT
#   install: `cmake --install` of BUILD into a temporary prefix puts every
#            file in its place, and the installed blob runs headless on the
#            installed stock mesh (and names it when this folder has none);
#   deb:     the Debian package made from BUILD holds those files, declares
#            its libraries' packages (each installed here), and installs and
#            removes cleanly (in a dpkg root of its own);
#   dos:     the DOS zip holds BLOB.EXE, BLOB.X, README.TXT and LICENSE.TXT
#            with the notices (8.3 names, CR LF), and its BLOB.EXE runs in
#            DOSBox on its BLOB.X until a key (KEYLATER.COM presses one);
#   web:     the web zip holds the page's staged folder whole (the page in
#            one file, the served files, the importer, the threaded build,
#            the service worker, each compressed beside it), the README on
#            what a server must send and the licence with the notices, in
#            one folder.
# Exit status 77 (skipped) when a tool it needs is missing.
set -euo pipefail
mode=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { for tool in "$@"; do command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }; done; }

# Runs blob ($1) headless in folder $2 with the rest as its arguments; a
# key half a second in. Its standard output in $out, its status in $status.
run_blob() {
  local blob=$1 folder=$2
  shift 2
  set +e
  out=$(cd "$folder" && { sleep 0.5; printf x; } |
        setsid -w env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$blob" "$@" 2>/dev/null)
  status=$?
  set -e
}

# The installed tree under $1 (prefix) as `cmake --install` or the package
# lays it out, $2 names the programs.
check_tree() {
  local prefix=$1 program
  for program in $2; do
    [[ -x "$prefix/bin/$program" ]] || fail "no bin/$program"
    [[ -f "$prefix/share/man/man1/$program.1.gz" ]] || fail "no gzipped man page for $program"
    [[ -f "$prefix/share/bash-completion/completions/$program" ]] || fail "no bash completion for $program"
  done
  cmp -s "$prefix/share/blob/blob.x" "$root/tests/stock/blob.x" || fail "share/blob/blob.x is not the stock mesh"
  [[ -f "$prefix/share/doc/blob/README.md" ]] || fail "no README in share/doc/blob"
  [[ -f "$prefix/share/doc/blob/docs/window.png" ]] || fail "the README's pictures are not beside it"
  cmp -s "$prefix/share/doc/blob/LICENSE" "$root/LICENSE" || fail "no LICENSE in share/doc/blob"
  cmp -s "$prefix/share/doc/blob/THIRD_PARTY_NOTICES.md" "$root/THIRD_PARTY_NOTICES.md" ||
    fail "no THIRD_PARTY_NOTICES.md in share/doc/blob"
  # Debian's copyright file: the machine-readable format, the licence's whole text.
  local copyright=$prefix/share/doc/blob/copyright
  [[ $(head -n 1 "$copyright" 2>/dev/null) == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "share/doc/blob/copyright is not in Debian's copyright format"
  grep -qF " copies or substantial portions of the Software." "$copyright" || fail "the copyright file lacks the licence's text"
  grep -qF "provided that this notice" "$copyright" || fail "the copyright file lacks fdlibm's notice"
}

# The installed blob under prefix $1: on the installed stock mesh it says
# nothing and ends at the key; in a folder without blob.x the reader's
# message is followed by where the stock mesh is; with a blob.x here, no
# message.
check_installed_blob() {
  local prefix=$1 stock=$1/share/blob/blob.x
  mkdir -p "$work/run"
  run_blob "$prefix/bin/blob" "$work/run" "$stock"
  [[ $status -eq 0 && -z "$out" ]] || fail "blob on the installed mesh: status $status, said '$out'"
  run_blob "$prefix/bin/blob" "$work/run"
  [[ "$out" == "Unable to open blob.x"$'\n'"The stock mesh is installed as $stock: copy it here, or run blob $stock" ]] ||
    fail "blob in a folder without blob.x said '$out'"
  cp "$stock" "$work/run/blob.x"
  run_blob "$prefix/bin/blob" "$work/run"
  [[ $status -eq 0 && -z "$out" ]] || fail "blob with the stock mesh here: status $status, said '$out'"
  rm "$work/run/blob.x"
}

case "$mode" in
  install)
    build=$3
    need setsid timeout
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
    programs="blob blob-record blobgen"
    [[ -x "$build/tools/import/blob-import" ]] && programs+=" blob-import"
    check_tree "$prefix" "$programs"
    check_installed_blob "$prefix"
    mkdir "$work/record"
    (cd "$work/record" && "$prefix/bin/blob-record" --frames 2 --mesh "$prefix/share/blob/blob.x" --png p >/dev/null) ||
      fail "the installed blob-record did not record"
    [[ -f "$work/record/p/frame-0002.png" ]] || fail "the installed blob-record wrote no frame 2"
    if command -v man >/dev/null; then
      for page in "$prefix"/share/man/man1/*.1.gz; do
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
        [[ -z "$warnings" ]] || fail "$page: $warnings"
      done
    fi
    if [[ -f /usr/share/bash-completion/bash_completion ]]; then
      for program in $programs; do
        bash -c "source /usr/share/bash-completion/bash_completion
                 source '$prefix/share/bash-completion/completions/$program'
                 complete -p $program" >/dev/null 2>&1 || fail "the bash completion for $program does not load"
      done
      # Options come from the installed program's --help.
      offered=$(PATH=$prefix/bin:$PATH bash -c "source /usr/share/bash-completion/bash_completion
        source '$prefix/share/bash-completion/completions/blob-record'
        COMP_WORDS=(blob-record --vi); COMP_CWORD=1; COMP_LINE='blob-record --vi'; COMP_POINT=16
        _blob_record blob-record --vi blob-record; echo \${COMPREPLY[*]}" 2>&1)
      [[ "$offered" == "--video --video-size" ]] || fail "blob-record --vi<Tab> offers '$offered'"
    fi
    ;;
  deb)
    build=$3
    need dpkg-deb dpkg-shlibdeps cpack setsid timeout
    deb=$(BLOB_PACKAGE_HOST_BUILD=$build "$root/scripts/package" deb | tail -1)
    [[ -f "$deb" ]] || { echo "FAIL: scripts/package made no .deb"; exit 1; }
    [[ $(dpkg-deb -f "$deb" Package) == blob ]] || fail "the package is not called blob"
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    programs="blob blob-record blobgen"
    [[ -x "$build/tools/import/blob-import" ]] && programs+=" blob-import"
    for file in usr/share/blob/blob.x usr/share/doc/blob/README.md usr/share/doc/blob/copyright; do
      grep -qx "./$file" <<<"$contents" || fail "the package has no /$file"
    done
    for program in $programs; do
      for file in usr/bin/$program usr/share/man/man1/$program.1.gz usr/share/bash-completion/completions/$program; do
        grep -qx "./$file" <<<"$contents" || fail "the package has no /$file"
      done
    done
    # Declared: the libraries the programs link, by their packages; each is
    # here in a version that satisfies it.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6 libpng16-16 libgif7 libavcodec libavformat libswscale libavutil libtinfo6; do
      grep -q "$library" <<<"$depends" || fail "Depends does not name $library: $depends"
    done
    IFS=',' read -ra groups <<<"$depends"
    for group in "${groups[@]}"; do
      satisfied=no
      IFS='|' read -ra choices <<<"$group"
      for choice in "${choices[@]}"; do
        read -r name op version <<<"$(sed -E 's/^ *([^ (]+) *(\(([<>=]+) *([^)]+)\))? *$/\1 \3 \4/' <<<"$choice")"
        installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || continue
        [[ -z "$op" ]] || dpkg --compare-versions "$installed" "$op" "$version" || continue
        satisfied=yes
      done
      [[ $satisfied == yes ]] || fail "dependency not met here: $group"
    done
    # Installs and removes cleanly, in a dpkg root of its own (its
    # dependencies are this system's, which that root does not list).
    dpkg_root=$work/root
    mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
    touch "$dpkg_root/var/lib/dpkg/status"
    dpkg --root="$dpkg_root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
      { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
    check_tree "$dpkg_root/usr" "$programs"
    check_installed_blob "$dpkg_root/usr"
    dpkg --root="$dpkg_root" --force-not-root --purge blob >"$work/dpkg.log" 2>&1 ||
      { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
    left=$(cd "$dpkg_root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
    [[ -z "$left" ]] || fail "left after removing the package: $left"
    ;;
  dos)
    keylater=$3
    need unzip zip dosbox
    zip=$("$root/scripts/package" dos | tail -1)
    [[ -f "$zip" ]] || { echo "FAIL: scripts/package made no DOS zip"; exit 1; }
    names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
    [[ "$names" == "BLOB.EXE BLOB.X LICENSE.TXT README.TXT " ]] || fail "the DOS zip holds: $names"
    for name in $names; do
      [[ "$name" =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] || fail "$name is not an 8.3 name"
    done
    mkdir -p "$work/c"
    unzip -q "$zip" -d "$work/c"
    readme=$work/c/README.TXT
    for text_file in "$readme" "$work/c/LICENSE.TXT"; do
      { [[ $(grep -c $'\r$' "$text_file") -eq $(wc -l <"$text_file") ]] && tail -c 2 "$text_file" | grep -q $'\r'; } ||
        fail "$(basename "$text_file") has lines that do not end in CR LF"
    done
    for text in "MIT License" "Permission is hereby granted" "provided that this notice"; do
      grep -qF -- "$text" "$work/c/LICENSE.TXT" || fail "LICENSE.TXT does not hold '$text'"
    done
    for text in "Unable to open blob.x" "Invalid object!" "Only 3-point faces are allowed!" \
                "virtual-8086 mode" "Processor fault" "  250 " "  251 " "    0 "; do
      grep -qF -- "$text" "$readme" || fail "README.TXT does not tell '$text'"
    done
    cp "$keylater" "$work/c/KEYLATER.COM"
    # On its own mesh: no message, status 0 after the key.
    "$root/scripts/dosbox-run" "$work/c" max 120 "KEYLATER.COM 36
BLOB.EXE > OUT.TXT" || fail "BLOB.EXE did not run to its end in DOSBox"
    [[ "$(tr -d '\r\n ' 2>/dev/null <"$work/c/STATUS.TXT")" == 0 ]] || fail "BLOB.EXE's status: $(cat "$work/c/STATUS.TXT")"
    [[ ! -s "$work/c/OUT.TXT" ]] || fail "BLOB.EXE said: $(cat "$work/c/OUT.TXT")"
    # Without it: the reader's message.
    rm "$work/c/BLOB.X"
    "$root/scripts/dosbox-run" "$work/c" max 120 "KEYLATER.COM 18
BLOB.EXE > OUT.TXT" || fail "BLOB.EXE without BLOB.X did not run to its end in DOSBox"
    [[ "$(cat "$work/c/OUT.TXT")" == $'Unable to open blob.x\r' ]] || fail "BLOB.EXE without BLOB.X said: $(cat -A "$work/c/OUT.TXT")"
    ;;
  web)
    need unzip zip emcc
    zip=$(BLOB_PACKAGE_OUT="$work/packages" "$root/scripts/package" web | tail -1)
    [[ -f "$zip" ]] || { echo "FAIL: scripts/package made no web zip"; exit 1; }
    folder=$(basename "$zip" .zip)
    names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
    want="$folder/ $folder/LICENSE $folder/README.txt $folder/THIRD_PARTY_NOTICES.md"
    for file in blob.html blob.x import-worker.js import.js index-threads.js index-threads.wasm index-threads.worker.js \
                index.html index.js index.wasm service-worker.js; do
      want+=" $folder/$file $folder/$file.gz"
    done
    [[ "$names" == "$(tr ' ' '\n' <<<"$want" | sort | tr '\n' ' ')" ]] || fail "the web zip holds: $names"
    unzip -q "$zip" -d "$work"
    cmp -s "$work/$folder/LICENSE" "$root/LICENSE" || fail "the web zip's LICENSE is not the licence"
    cmp -s "$work/$folder/blob.x" "$root/tests/stock/blob.x" || fail "the web zip's blob.x is not the stock mesh"
    for said in "Cross-Origin-Opener-Policy: same-origin" "Cross-Origin-Embedder-Policy: require-corp" application/wasm \
                "Content-Encoding: gzip" nginx Apache gzip_static; do
      grep -qF "$said" "$work/$folder/README.txt" || fail "README.txt does not name $said"
    done
    ;;
  *) echo "usage: package_test.sh install|deb|dos|web ..." >&2; exit 2 ;;
esac
[[ $failures -eq 0 ]] && echo "passed" || exit 1
