#!/usr/bin/env python3
"""Instructions that each program executes, counted by callgrind (the same
count on every run of the same binary and input), against the counts
recorded in instruction_counts.txt for this compiler: a change that quietly
turns a fast path off, or makes a dialogue cost more, fails here with the
figure that moved and by how much. On bulk input the numbers must also take
the bulk path: at most 1 in 100 may go to the slower readers (the functions
read_int_otherwise and read_real_otherwise, which callgrind counts calls
of). Turning the bulk path off costs few more instructions, since the
one-pass readers are short too, but the bulk path is what makes bulk input
fast: it never waits on one number to find the next.

Usage: instruction_counts.py PROGRAM_DIR COMPILER [--record]. COMPILER names
the compiler, its version and the build type ("Clang 14.0.6 Release"); with
--record the counts of this build are printed in the file's form, to be
copied into it. Exits 77 (skipped) where valgrind is missing or nothing is
recorded for the compiler: counts differ from one compiler to another.
Updating a recorded figure is a deliberate change, reviewed like any other."""

import os
import shutil
import subprocess
import sys
import tempfile

MARGIN = 0.10
RECORDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "instruction_counts.txt")


def bulk_weights():
    """100,000 plain decimals of one to eight characters, as in bench/run's
    weights, then the end."""
    def weight(i):
        whole, part = (i * 7919) % 150, i % 1000
        return ("%d" % whole, "%d.%d" % (whole, part % 10), "%d.%02d" % (whole, part % 100),
                "%d.%03d" % (whole, part), "%d%03d.%d" % (whole, part, i % 10))[i % 5]
    return "".join(weight(i) + "\n" for i in range(100_000)) + "-1\n"


def bulk_types():
    """100,000 vehicle types that are refused, then a valid type and age."""
    return "".join("%d\n" % (5, 7, 0, 12, 999)[i % 5] for i in range(100_000)) + "2\n3\n"


# One ordinary dialogue of each program, the README's (bench/run counts them
# too).
DIALOGUES = [("nextdate", "28/2/2023\n"), ("vehicletax", "7\n2\n3\n"), ("Idades", "30\n"),
             ("weightavg", "70\n59.9\n80.5\n-1\n"), ("fivemeans", "10 20 30 40 50\n"),
             ("polygon", "4\n5\n"), ("lettercount", "  aAbA\n")]

# What is measured: the program, its input, and for bulk input how many
# numbers it reads and the slower reader that they must stay out of.
MEASURES = [
    ("weightavg on 100,000 short decimals", "weightavg", bulk_weights(),
     (100_000, "read_real_otherwise")),
    ("vehicletax on 100,000 refused types", "vehicletax", bulk_types(),
     (100_000, "read_int_otherwise")),
] + [(name + ", one dialogue", name, text, None) for name, text in DIALOGUES]


def callgrind(program, text):
    """The instructions the run executed, and how often each function was
    called (by mangled name)."""
    with tempfile.NamedTemporaryFile() as out:
        # A fixed, empty environment: the loader's work does not vary with it.
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.name, program],
            input=text.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env={},
            check=True)
        names, calls, callee = {}, {}, None
        for line in open(out.name, encoding="latin-1"):
            if line.startswith(("fn=", "cfn=")):
                ident, _, name = line.split("=", 1)[1].strip().partition(" ")
                if name:
                    names[ident] = name
                callee = names.get(ident) if line.startswith("cfn=") else None
            elif line.startswith("calls=") and callee:
                calls[callee] = calls.get(callee, 0) + int(line.split("=")[1].split()[0])
    for line in run.stderr.decode().splitlines():
        if "Collected" in line:
            return int(line.split()[-1]), calls
    raise RuntimeError("no instruction count from callgrind for " + program)


def instructions(program, text):
    return callgrind(program, text)[0]


def slow_reads(calls, reader):
    return sum(n for name, n in calls.items() if reader in name)


def recorded(compiler):
    counts = {}
    with open(RECORDED) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            who, what, count = line.split("\t")
            if who == compiler:
                counts[what] = int(count)
    return counts


def main():
    program_dir, compiler = sys.argv[1:3]
    record = "--record" in sys.argv[3:]
    # The build's list of programs (DIALOGOS_PROGRAMS): each has a dialogue
    # measured here.
    built = os.environ.get("DIALOGOS_PROGRAMS", "").split()
    measured = [name for name, _ in DIALOGUES]
    if built and sorted(built) != sorted(measured):
        print("the build's programs and the dialogues here differ: %s" % sorted(set(built) ^ set(measured)))
        return 1
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        print("valgrind is not installed: instruction counts not checked")
        return 77
    os.environ["PATH"] = os.path.dirname(valgrind) + os.pathsep + os.environ.get("PATH", "")
    if record:
        for what, name, text, _ in MEASURES:
            print("%s\t%s\t%d" % (compiler, what, instructions(os.path.join(program_dir, name), text)))
        return 0
    counts = recorded(compiler)
    if not counts:
        print("no instruction counts recorded for %s (only for the compilers CI builds with):"
              " not checked" % compiler)
        return 77
    failures = 0
    for what, name, text, bulk in MEASURES:
        count, calls = callgrind(os.path.join(program_dir, name), text)
        if bulk:
            numbers, reader = bulk
            slow = slow_reads(calls, reader)
            if slow > numbers // 100:
                failures += 1
                print("%-40s %d of %d numbers went to %s: the bulk path is off or narrowed"
                      " (at most 1 in 100 may)" % (what, slow, numbers, reader))
        expected = counts[what]
        change = count / expected - 1
        verdict = "ok"
        if abs(change) > MARGIN:
            failures += 1
            verdict = ("MORE than the %d %% margin allows" % (MARGIN * 100) if change > 0 else
                       "FEWER than the margin allows: if that is meant, record the new figure")
        print("%-40s %12d, recorded %12d: %+6.1f %%  %s" % (what, count, expected, change * 100,
                                                            verdict))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
