#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""dos_frame_cost.py PROGRAM CALLGRIND_OUT...: what each frame of the x87
build costs, from callgrind dumps taken one a frame (`--dump-instr=yes
--dump-line=no`, collection toggled on for the frame's work: see
bench/dos-bench).

Prints, over the frames given: instructions a frame (mean and largest) and by
function; integer divisions and x87 float-to-integer conversions and
control-word loads a frame; and an estimate of the clocks a frame on an
i486, from each executed instruction and the timing table below.

PROGRAM is the executable the dumps were taken of, linked at fixed addresses
(the x87 preset), so that callgrind's instruction addresses are objdump's.
"""

import re
import subprocess
import sys
from collections import defaultdict

# Clocks on an i486 (cache hits, no wait states), from the i486 processor's
# programmer's reference, instruction timing appendix. Keyed by mnemonic;
# a pair is (register operands, a memory operand). Where the book gives a
# range the middle is taken; a conditional jump counts 2 (3 taken, 1 not).
I486_CLOCKS = {
    "mov": (1, 1), "movzx": (3, 3), "movsx": (3, 3), "movzbl": (3, 3), "movzwl": (3, 3),
    "movsbl": (3, 3), "movswl": (3, 3), "movb": (1, 1), "movw": (1, 1), "movl": (1, 1),
    "lea": (1, 1), "xchg": (3, 5), "push": (1, 4), "pop": (1, 5), "cltd": (3, 3), "cdq": (3, 3),
    "cwtl": (3, 3), "add": (1, 3), "adc": (1, 3), "sub": (1, 3), "sbb": (1, 3), "and": (1, 3),
    "or": (1, 3), "xor": (1, 3), "cmp": (1, 2), "test": (1, 2), "inc": (1, 3), "dec": (1, 3),
    "neg": (1, 3), "not": (1, 3), "shl": (2, 4), "shr": (2, 4), "sar": (2, 4), "sal": (2, 4),
    "rol": (2, 4), "ror": (2, 4), "shld": (2, 3), "shrd": (2, 3), "bswap": (1, 1),
    "imul": (26, 26), "mul": (26, 26), "idiv": (43, 44), "div": (40, 40),
    "jmp": (3, 5), "call": (3, 5), "ret": (5, 5), "nop": (1, 1), "leave": (5, 5),
    "seta": (3, 4), "setae": (3, 4), "setb": (3, 4), "setbe": (3, 4), "sete": (3, 4),
    "setne": (3, 4), "setg": (3, 4), "setge": (3, 4), "setl": (3, 4), "setle": (3, 4),
    "setnp": (3, 4), "setp": (3, 4), "sets": (3, 4), "setns": (3, 4),
    "rep": (12, 12), "sahf": (2, 2), "lahf": (3, 3), "cld": (2, 2), "bt": (3, 8),
    # x87
    "fld": (4, 3), "flds": (3, 3), "fldl": (3, 3), "fldt": (6, 6), "fild": (14, 14),
    "filds": (14, 14), "fildl": (14, 14), "fildll": (16, 16), "fst": (3, 7), "fsts": (7, 7),
    "fstl": (8, 8), "fstp": (3, 7), "fstps": (7, 7), "fstpl": (8, 8), "fstpt": (6, 6),
    "fistp": (31, 31), "fistps": (31, 31), "fistpl": (31, 31), "fistpll": (31, 31),
    "fist": (31, 31), "fistl": (31, 31), "fisttp": (31, 31),
    "fldcw": (4, 4), "fnstcw": (3, 3), "fstcw": (3, 3), "fnstsw": (3, 3), "fstsw": (3, 3),
    "fadd": (10, 10), "fadds": (10, 10), "faddl": (10, 10), "faddp": (10, 10),
    "fsub": (10, 10), "fsubs": (10, 10), "fsubl": (10, 10), "fsubp": (10, 10),
    "fsubr": (10, 10), "fsubrs": (10, 10), "fsubrl": (10, 10), "fsubrp": (10, 10),
    "fmul": (16, 14), "fmuls": (11, 11), "fmull": (14, 14), "fmulp": (16, 16),
    "fdiv": (73, 73), "fdivs": (73, 73), "fdivl": (73, 73), "fdivp": (73, 73),
    "fdivr": (73, 73), "fdivrs": (73, 73), "fdivrl": (73, 73), "fdivrp": (73, 73),
    "fiadd": (22, 22), "fiaddl": (22, 22), "fimul": (25, 25), "fimull": (25, 25),
    "fxch": (4, 4), "fchs": (6, 6), "fabs": (3, 3), "fldz": (4, 4), "fld1": (4, 4),
    "fcom": (4, 4), "fcoms": (4, 4), "fcoml": (4, 4), "fcomp": (4, 4), "fcomps": (4, 4),
    "fcompl": (4, 4), "fcompp": (5, 5), "fucom": (4, 4), "fucomp": (4, 4), "fucompp": (5, 5),
    "ftst": (4, 4), "fxam": (8, 8), "frndint": (29, 29), "fsqrt": (85, 85),
}
CONDITIONAL_JUMP_CLOCKS = 2
UNKNOWN_CLOCKS = 3

DIVISIONS = {"idiv", "idivl", "div", "divl"}
CONVERSIONS = {"fistp", "fistps", "fistpl", "fistpll", "fist", "fistl", "fisttp"}
CONTROL_WORD_LOADS = {"fldcw"}


def disassemble(program):
    """address -> (mnemonic, has a memory operand), for the program image."""
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", program], check=True,
                         capture_output=True, text=True).stdout
    table = {}
    line_re = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
    for line in out.splitlines():
        m = line_re.match(line)
        if not m:
            continue
        mnemonic, operands = m.group(2), m.group(3)
        table[int(m.group(1), 16)] = (mnemonic, "(" in operands)
    return table


def parse_dump(path):
    """Self instructions by (object, function) and by address, from one dump."""
    names = {"ob": {}, "fn": {}}
    by_function = defaultdict(int)
    by_address = defaultdict(int)
    ob = fn = None
    address = 0
    call_pending = False
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            c = line[0]
            if c in "+-*" or c.isdigit():
                fields = line.split()
                pos = fields[0]
                if pos == "*":
                    pass
                elif pos[0] in "+-":
                    address += int(pos, 10)  # relative to the last position, in decimal
                else:
                    address = int(pos, 0)
                cost = int(fields[1]) if len(fields) > 1 else 0
                if call_pending:
                    call_pending = False
                    continue
                by_function[(ob, fn)] += cost
                by_address[(ob, address)] += cost
                continue
            key, _, value = line.partition("=")
            if key in ("ob", "fn"):
                m = re.match(r"\((\d+)\)\s*(.*)", value)
                if m:
                    ident, name = m.group(1), m.group(2)
                    if name:
                        names[key][ident] = name
                    value = names[key].get(ident, ident)
                if key == "ob":
                    ob = value
                else:
                    fn = value
            elif key == "cob" or key == "cfn" or key == "cfi" or key == "cfl":
                m = re.match(r"\((\d+)\)\s*(.+)", value)
                if m and key in ("cob", "cfn"):
                    names["ob" if key == "cob" else "fn"][m.group(1)] = m.group(2)
            elif key == "calls":
                call_pending = True
    return by_function, by_address


def short_name(function):
    """A demangled name without its return type, parameters and anonymous namespaces."""
    name = (function or "?").replace("(anonymous namespace)::", "")
    name = re.sub(r"\(.*", "", name)
    return name.split(" ")[-1]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, dumps = sys.argv[1], sys.argv[2:]
    table = disassemble(program)
    frames = []
    total_by_function = defaultdict(int)
    class_counts = defaultdict(int)
    clocks_total = 0
    unclassified = 0
    per_frame_clocks = []
    for path in dumps:
        by_function, by_address = parse_dump(path)
        frame = sum(by_function.values())
        frames.append(frame)
        for (ob, fn), cost in by_function.items():
            total_by_function[short_name(fn)] += cost
        frame_clocks = 0
        for (ob, address), count in by_address.items():
            entry = table.get(address) if ob == program else None
            if entry is None:
                unclassified += count
                frame_clocks += count * UNKNOWN_CLOCKS
                continue
            mnemonic, memory = entry
            if mnemonic in DIVISIONS:
                class_counts["divisions"] += count
            if mnemonic in CONVERSIONS:
                class_counts["conversions"] += count
            if mnemonic in CONTROL_WORD_LOADS:
                class_counts["control words"] += count
            if mnemonic in I486_CLOCKS:
                clocks = I486_CLOCKS[mnemonic][1 if memory else 0]
            elif mnemonic.startswith("j"):
                clocks = CONDITIONAL_JUMP_CLOCKS
            else:
                base = mnemonic.rstrip("lbwsq")
                clocks = I486_CLOCKS.get(base, (UNKNOWN_CLOCKS, UNKNOWN_CLOCKS))[1 if memory else 0]
            frame_clocks += count * clocks
        per_frame_clocks.append(frame_clocks)
        clocks_total += frame_clocks
    n = len(frames)
    mean = sum(frames) / n
    print(f"frames: {n}")
    print(f"instructions a frame: mean {mean / 1e6:.3f} M, largest {max(frames) / 1e6:.3f} M "
          f"(frame {frames.index(max(frames)) + 1}), smallest {min(frames) / 1e6:.3f} M")
    within = sum(1 for f in frames if f <= 1430000)
    print(f"frames within 1.43 M: {within} of {n}; within 2.86 M: {sum(1 for f in frames if f <= 2860000)}")
    # At cycles=fixed 20000 one retrace period (1 / 70.086 s) is 285,000 instructions.
    print(f"frames within 2.57 M (nine retrace periods at fixed 20000): {sum(1 for f in frames if f <= 2568000)}; "
          f"within 2.28 M (eight): {sum(1 for f in frames if f <= 2283000)}")
    print(f"integer divisions a frame: {class_counts['divisions'] / n:,.0f}")
    print(f"x87 conversions to integer a frame: {class_counts['conversions'] / n:,.0f}")
    print(f"x87 control-word loads a frame: {class_counts['control words'] / n:,.0f}")
    print(f"i486 clocks a frame (estimate): mean {clocks_total / n / 1e6:.2f} M, largest "
          f"{max(per_frame_clocks) / 1e6:.2f} M; at 33 MHz {33e6 / (clocks_total / n):.1f} frames/s, "
          f"at 66 MHz {66e6 / (clocks_total / n):.1f}")
    if unclassified:
        print(f"instructions outside the program image (libc): {unclassified / n:,.0f} a frame")
    print("instructions a frame by function (self):")
    for name, cost in sorted(total_by_function.items(), key=lambda item: -item[1]):
        if cost / n < 500:
            continue
        print(f"  {cost / n / 1e6:8.3f} M  {name}")


if __name__ == "__main__":
    main()
