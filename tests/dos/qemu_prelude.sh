# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the QEMU and Bochs tests (sh or bash): what a boot needs, the
# emulator to run, and the check of a file it left.

# skip_without_qemu KIT [TOOL...]: exits 77 (skipped) unless QEMU, the tools
# dos_qemu.sh uses, each further TOOL and the FreeDOS kit at KIT are there.
skip_without_qemu() {
  qemu_kit=$1
  shift
  for tool in qemu-system-i386 socat mcopy mkfs.fat fdisk convert "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  [ -f "$qemu_kit/freedos.img.gz" ] || { echo "skipped: no FreeDOS kit at $qemu_kit"; exit 77; }
}

# skip_without_bochs KIT: the same for dos_bochs.sh.
skip_without_bochs() {
  for tool in bochs mcopy mkfs.fat fdisk; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
  for file in /usr/share/bochs/BIOS-bochs-latest /usr/share/bochs/VGABIOS-lgpl-latest "$1/freedos.img.gz" \
              "$1/BQUIT.COM"; do
    [ -f "$file" ] || { echo "skipped: no $file"; exit 77; }
  done
}

# dos_run: dos_qemu.sh, or dos_bochs.sh where EMULATOR is bochs.
dos_run() {
  if [ "${EMULATOR:-qemu}" = bochs ]; then "$(dirname "$0")/dos_bochs.sh" "$@"; else
    "$(dirname "$0")/dos_qemu.sh" "$@"; fi
}

# check FILE PATTERN WHAT: "ok" if a line of $work/out/FILE matches PATTERN,
# else "FAIL" with the file's text, counted in failures; $label, where set,
# leads each line.
failures=0
# shellcheck disable=SC2154 # work: the sourcing test's scratch folder, made after it sources this
check() {
  if grep -q "$2" "$work/out/$1" 2>/dev/null; then echo "ok   ${label:+$label }$3"; else
    echo "FAIL ${label:+$label }$3: $(cat "$work/out/$1" 2>/dev/null)"; failures=$((failures + 1)); fi
}
