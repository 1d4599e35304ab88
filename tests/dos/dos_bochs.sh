#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dos_bochs.sh DIR CONFIG COMMAND...
#   Boots FreeDOS in Bochs (its own BIOS, the LGPL VGA BIOS, its own x87, a
#   Pentium) with no display, DIR's files on C:, and runs COMMAND (one DOS
#   command line, in C:\) under CONFIG, as dos_qemu.sh does (raw, xms, vcpi,
#   v86, dpmi, vcpi-dpmi); the kit's BQUIT.COM switches the machine off.
#   Files that COMMAND created or changed on C: are copied to OUT. Exits
#   with COMMAND's DOS exit status; 124 if Bochs ran out of time, 125 if
#   DOS never got to record a status.
# Environment: DOS_KIT (the folder of the FreeDOS floppy, the drivers and
#   BQUIT.COM), MEM (MB, 16), TIME (seconds, 300), OUT (folder,
#   ./dos-out), FLOPPY_B and JEMM_OPTIONS as for dos_qemu.sh. Needs bochs,
#   bochsbios, vgabios, mtools, dosfstools, fdisk.
set -euo pipefail
[[ $# -ge 3 ]] || { sed -n '3,14p' "$0" >&2; exit 2; }
kit=${DOS_KIT:?dos_bochs.sh: DOS_KIT names the folder of the FreeDOS kit}
dir=$1 conf=$2; shift 2
mem=${MEM:-16} time=${TIME:-300} out=${OUT:-$PWD/dos-out}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/dos_disks.sh"
dos_disks "$tmp" "$kit" "$conf" "$dir" BQUIT.COM "$*"

# Emulated time runs as fast as Bochs can (clock sync none); the rfb display
# waits for no viewer. Debian's Bochs starts in its debugger: "c" goes on.
cat > "$tmp/bochsrc" <<BOCHSRC
megs: $mem
cpu: model=pentium, ips=50000000
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/bochs/VGABIOS-lgpl-latest
floppya: 1_44=$tmp/fd.img, status=inserted
ata0-master: type=disk, path=$tmp/hd.img, mode=flat, cylinders=130, heads=16, spt=63
boot: floppy
display_library: rfb, options="timeout=0"
log: $tmp/bochs.log
clock: sync=none, time0=local
BOCHSRC
[[ ! -f $tmp/b.img ]] || echo "floppyb: 1_44=$tmp/b.img, status=inserted, write_protected=1" >> "$tmp/bochsrc"
printf 'c\n' > "$tmp/go"
status=0
(cd "$tmp" && timeout "$time" bochs -q -f bochsrc -rc go </dev/null >bochs.out 2>&1) || status=$?
dos_results "$tmp" "$dir" "$out" "$status" "$time" dos-bochs
