# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by dos_qemu.sh and dos_bochs.sh (bash): the disks of a FreeDOS
# boot, and what the run left on them.

# dos_disks TMP KIT CONFIG DIR QUIT COMMAND: in TMP, fd.img (the kit's
# FreeDOS floppy with the drivers of CONFIG, CONFIG.SYS and an AUTOEXEC.BAT
# that runs COMMAND in C:\, keeps its status in C:\DOSQ_RC.TXT and ends
# with the kit's program QUIT), hd.img (C:, 64 MB, 130/16/63, one FAT16
# partition, with DIR's files) and, where FLOPPY_B names a folder, b.img (a
# 1.44 MB floppy with its files, for B:).
dos_disks() {
  local tmp=$1 kit=$2 conf=$3 dir=$4 quit=$5 command=$6
  local sys=() pre=""
  case $conf in
    raw) ;;
    xms) sys=('DOS=HIGH' 'DEVICE=A:\HIMEMX.EXE') ;;
    vcpi) sys=('DOS=HIGH' 'DEVICE=A:\HIMEMX.EXE' "DEVICE=A:\\JEMM386.EXE${JEMM_OPTIONS:+ $JEMM_OPTIONS}") ;;
    v86) sys=('DOS=HIGH' 'DEVICE=A:\HIMEMX.EXE' 'DEVICE=A:\JEMM386.EXE NOVCPI NOEMS') ;;
    dpmi) sys=('DOS=HIGH' 'DEVICE=A:\HIMEMX.EXE'); pre='A:\HDPMI32.EXE -r' ;;
    vcpi-dpmi) sys=('DOS=HIGH' 'DEVICE=A:\HIMEMX.EXE' 'DEVICE=A:\JEMM386.EXE'); pre='A:\HDPMI32.EXE -r' ;;
    *) echo "unknown configuration: $conf (raw | xms | vcpi | v86 | dpmi | vcpi-dpmi)" >&2; exit 2 ;;
  esac
  export MTOOLS_SKIP_CHECK=1
  # A: FreeDOS (KERNEL.SYS, COMMAND.COM), the drivers, CONFIG.SYS and AUTOEXEC.BAT.
  zcat "$kit/freedos.img.gz" > "$tmp/fd.img"
  printf '%s\n' 'SWITCHES=/N' "${sys[@]}" 'FILES=30' 'BUFFERS=20' \
    'SHELL=A:\COMMAND.COM /E:1024 /MSG /P' | sed 's/$/\r/' > "$tmp/CONFIG.SYS"
  {
    printf '%s\n' '@ECHO OFF' "PATH A:\\" 'C:' "CD \\" "$pre" "$command" 'SET RC=0'
    for n in $(seq 1 255); do echo "IF ERRORLEVEL $n SET RC=$n"; done
    printf '%s\n' 'ECHO %RC% > C:\DOSQ_RC.TXT' "A:\\$quit"
  } | sed 's/$/\r/' > "$tmp/AUTOEXEC.BAT"
  mcopy -o -i "$tmp/fd.img" "$tmp/CONFIG.SYS" "$tmp/AUTOEXEC.BAT" \
    "$kit"/{HIMEMX.EXE,JEMM386.EXE,HDPMI32.EXE,"$quit"} ::/
  # C: 64 MB (130 cylinders x 16 heads x 63 sectors), one FAT16 partition.
  truncate -s $((130 * 16 * 63 * 512)) "$tmp/hd.img"
  printf 'o\nn\np\n1\n63\n\nt\n6\na\nw\n' |    # partition 1: FAT16, active, sector 63 on
    fdisk -c=dos -u=sectors -C 130 -H 16 -S 63 "$tmp/hd.img" >/dev/null 2>&1
  mkfs.fat -F 16 -h 63 -g 16/63 --offset 63 "$tmp/hd.img" $((130977 / 2)) >/dev/null
  [[ -z $(ls -A "$dir") ]] || mcopy -s -i "$tmp/hd.img@@32256" "$dir"/* ::/
  if [[ -n ${FLOPPY_B:-} ]]; then
    mkfs.fat -C "$tmp/b.img" 1440 >/dev/null
    [[ -z $(ls -A "$FLOPPY_B") ]] || mcopy -s -i "$tmp/b.img" "$FLOPPY_B"/* ::/
  fi
}

# dos_results TMP DIR OUT STATUS TIME NAME: the files on C: that are new or
# changed against DIR, copied to OUT; then exits with the DOS exit status,
# 124 if the emulator's STATUS says it ran out of TIME, 125 if DOS never
# recorded a status. NAME leads the messages.
dos_results() {
  local tmp=$1 dir=$2 out=$3 status=$4 time=$5 name=$6
  mkdir -p "$out" "$tmp/c"
  mcopy -s -n -i "$tmp/hd.img@@32256" '::*' "$tmp/c/"
  (cd "$tmp/c" && find . -type f) | while read -r f; do
    [[ $f == ./DOSQ_RC.TXT ]] || cmp -s "$tmp/c/$f" "$dir/$f" ||
      { mkdir -p "$out/$(dirname "$f")"; cp "$tmp/c/$f" "$out/$f"; }
  done
  if [[ $status -eq 124 ]]; then echo "$name: no end after $time s" >&2; exit 124; fi
  [[ -f $tmp/c/DOSQ_RC.TXT ]] || { echo "$name: no exit status (emulator: $status)" >&2; exit 125; }
  exit "$(tr -dc 0-9 < "$tmp/c/DOSQ_RC.TXT")"
}
