#!/usr/bin/env python3
"""Every text that a manual page quotes from its program, in English and in
Portuguese, rendered by mandoc and by groff, must stand exactly so in what
the program writes: a blank lost in the page's source shows here.

Usage: man_pages.py PROGRAM_DIR SOURCE_DIR, with DIALOGOS_PROGRAMS the
build's list of programs. Exits 77 (skipped) when neither renderer is
installed."""

import os
import re
import shutil
import subprocess
import sys

# Dialogues that between them make each program write every text its page
# quotes.
DIALOGUES = {
    "nextdate": ["28/2/2023\n"],
    "vehicletax": ["7\n2\n3\n", "1\n9\n", "4\n1\n"],
    "Idades": ["1\n", "5\n", "15\n", "30\n", "80\n"],
    "weightavg": ["70\n59.9\n80.5\n-1\n", "-1\n", "3e38\n3e38\n-1\n"],
    "fivemeans": ["10 20 30 40 50\n"],
    "polygon": ["3\n4\n", "4\n5\n", "5\n", "6\n2\n", "7\n"],
    "lettercount": ["  aAbA\n"],
}

QUOTES = re.compile("«([^»]*)»|“([^”]*)”")


def program_texts(program_dir, source_dir, name):
    """Everything the program writes: its dialogues, its write-error line and
    the line with which a Windows window of its own waits for Enter."""
    path = os.path.join(program_dir, name)
    texts = []
    for text in DIALOGUES[name]:
        run = subprocess.run([path], input=text.encode(), stdout=subprocess.PIPE)
        texts.append(run.stdout.decode("latin-1"))
        with open("/dev/full", "wb") as full:
            run = subprocess.run([path], input=text.encode(), stdout=full, stderr=subprocess.PIPE)
        texts.append(run.stderr.decode("latin-1"))
    with open(os.path.join(source_dir, "console", "os_windows.cpp")) as source:
        texts += re.findall(r'closing\[\] = "([^"]*)"', source.read())
    return texts


def renderers():
    found = []
    if shutil.which("mandoc"):
        found.append(("mandoc", ["mandoc", "-T", "utf8", "-O", "width=1000"]))
    if shutil.which("groff"):
        found.append(("groff", ["groff", "-k", "-t", "-man", "-T", "utf8", "-r", "LL=990n",
                                "-P", "-cbou"]))
    return found


def pattern(quoted):
    """A quoted text as it must stand in the output; a lone N stands for a
    number ("O selo ira custar N euros.")."""
    return re.compile(r"\ ".join(
        r"-?\d+" if word == "N" else re.escape(word) for word in quoted.split(" ")))


def main():
    program_dir, source_dir = sys.argv[1:3]
    # The build's list of programs (DIALOGOS_PROGRAMS): each has dialogues
    # here, and a page in each language.
    built = os.environ.get("DIALOGOS_PROGRAMS", "").split()
    if built and sorted(built) != sorted(DIALOGUES):
        print("the build's programs and the dialogues here differ: %s" % sorted(set(built) ^ set(DIALOGUES)))
        return 1
    tools = renderers()
    if not tools:
        print("neither mandoc nor groff is installed: nothing to render the pages with")
        return 77
    failures = 0
    for name in DIALOGUES:
        written = program_texts(program_dir, source_dir, name)
        for language in ("man", "man/pt"):
            page = os.path.join(source_dir, language, name + ".1")
            for tool, command in tools:
                rendered = subprocess.run(command + [page], stdout=subprocess.PIPE,
                                          stderr=subprocess.DEVNULL, check=True).stdout
                # No overstriking; an unbreakable blank (mandoc writes U+00A0)
                # is a blank on the screen.
                text = re.sub(".\b", "", rendered.decode("utf-8")).replace("\u00a0", " ")
                quoted = [a or b for a, b in QUOTES.findall(text)]
                if len(quoted) < 3:
                    print("%s (%s): quotes only %r" % (page, tool, quoted))
                    failures += 1
                for q in quoted:
                    if not any(pattern(q).search(w) for w in written):
                        print("%s (%s): \"%s\" is not what %s writes" % (page, tool, q, name))
                        failures += 1
    print("manual pages: %s" % ("%d quotations wrong" % failures if failures else
                                "every quotation is what its program writes"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
