#!/usr/bin/python3
# What Orca, a real screen reader, says of the page and shows on a braille
# display: the dialogues of heard.py held the same way, in Chromium or
# Firefox, with Debian's Orca running beside the browser on the same display
# and accessibility bus, its speech going to a sound card that plays nothing,
# and what it spoke and each line it would show in braille read from its
# debug log. The dialogues are held as a user who listens holds them: Ctrl
# first, which stops Orca reading the page aloud, before a program is
# chosen, and each answer typed only once Orca has spoken its prompt.
#
#   dbus-run-session -- /usr/bin/python3 orca.py ENGINE PAGE.html BIN
#
# Of what Orca speaks, its echo of each key typed, its word of each control
# that takes the focus, of the mode it is in and of where the focus went
# are told apart; all the rest is what the page told it, which must be each
# prompt once before its answer, the result once after the last answer and
# then the status, and nothing again. Its braille line, at each answer
# typed, must be the transcript's line that the field stands on followed by
# the answer, as a terminal's line reads; and once the program has ended,
# one line up from "Correr de novo" must show the dialogue's last line
# (after a paste, the last row of a line of up to 1.9 million characters,
# then the row before it and the last again, each in whole words, with the
# time Orca took for each). A dialogue that fails, fails: nothing is tried
# again. Dialogues named after BIN are held alone.
import os
import re
import subprocess
import sys
import tempfile
import time

import heard

# Orca and the speech server keep their settings under the home folder:
# one of this run's own, with the sound going to ALSA's null device (with
# no sound card, speech-dispatcher's espeak-ng module blocks, and Orca
# behind it).
HOME = tempfile.mkdtemp(prefix='dialogos-orca-')
LOG = os.path.join(HOME, 'orca-debug.log')
SPEECHD = '''AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
'''
# Orca writes its debug log through a block buffer, and the last things it
# said would wait there: started through this, its log is written line by
# line.
LINE_BY_LINE = '''import builtins, sys
opened = builtins.open
def line_by_line(file, mode='r', *args, **kwargs):
    if file == sys.argv[-1]:
        return opened(file, mode, 1)
    return opened(file, mode, *args, **kwargs)
builtins.open = line_by_line
sys.argv[0] = '/usr/bin/orca'
exec(compile(opened('/usr/bin/orca').read(), '/usr/bin/orca', 'exec'), {'__name__': '__main__'})
'''


def start_orca():
    for name, folder in (('HOME', ''), ('XDG_CONFIG_HOME', 'config'), ('XDG_DATA_HOME', 'data'),
                         ('XDG_CACHE_HOME', 'cache'), ('XDG_RUNTIME_DIR', 'run')):
        path = os.path.join(HOME, folder)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.environ[name] = path
    with open(os.path.join(HOME, '.asoundrc'), 'w') as f:
        f.write('pcm.!default { type null }\n')
    os.makedirs(os.path.join(HOME, 'config', 'speech-dispatcher'))
    with open(os.path.join(HOME, 'config', 'speech-dispatcher', 'speechd.conf'), 'w') as f:
        f.write(SPEECHD)
    # The speech server started, and heard to speak to its end, before Orca
    # comes: started by Orca itself, it crashed now and then as Orca began
    # to read the page, and Orca, with no word from it, then took itself to
    # be reading for ever (and so kept to its browse mode).
    subprocess.run(['spd-say', '--wait', 'Dialogos'], check=True, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Speech stays on: with it off, Orca presents no live region at all.
    # Braille is on, with no display: Orca logs each line it would show.
    orca = subprocess.Popen(
        ['/usr/bin/python3', '-c', LINE_BY_LINE, '--replace', '--enable', 'braille', '--disable',
         'braille-monitor', '--debug-file', LOG],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    heard.wait_until(lambda: any(text == 'Screen reader on.' for text, _ in Orca.spoken()), 'Orca to start', 60)
    RUNNING.append(orca)
    return [orca]


RUNNING = []  # Orca's process, once started


# Each program's question, in both languages: a button's description.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../web/page.js'), encoding='utf-8') as f:
    QUESTIONS = {text for question in re.findall(r"\['\w+', '([^']*)', '([^']*)'\]", f.read()) for text in question}
FOCUS = re.compile(r'^(.*?) (push button|toggle button|entry)\b')
WHERE = re.compile(r'^(leaving|entering) |^list with |^main content$|^information$', re.IGNORECASE)


class Orca:
    """What Orca has spoken, as heard.py's reader keeps what it derives: a
    list of (kind, text), where kind is 'say', 'focus' (a control named as
    it takes the focus), 'key' (a key typed, echoed), 'mode' or 'where'."""

    ready = False

    def __init__(self):
        self.shown = []  # ('braille', line) for each line judged, in order

    def acting(self):
        """Ctrl, as a user who listens stops Orca's reading (of the page, as
        it loaded) before acting: while it reads, Orca keeps to its browse
        mode, and keys typed into a field become its commands."""
        heard.xdotool('key', 'ctrl')
        heard.pump(0.5)

    def answer(self, browser, text):
        """Types the answer, as a user reading braille would, and hands it
        over with Enter once the braille line is the field's line with the
        answer after it."""
        line = browser.current_line()
        self.shows(' '.join(f'{line} {text}'.split()) + ' $l', lambda: heard.xdotool('type', '--delay', '60', '--', text))
        heard.xdotool('key', 'Return')

    def shows(self, expected, act, what=None):
        """Acts, then waits until Orca shows in braille the line expected,
        or one that what(line) takes; whitespace folded either way."""
        expected = ' '.join(expected.split())
        what = what or (lambda line: line == expected)
        before = len(Orca.braille())
        act()
        shown = heard.wait_until(
            lambda: next((line for line in (' '.join(b.split()) for b in Orca.braille()[before:]) if what(line)), None),
            f'the braille line {expected[:200]!r}; shown: {[line[:200] for line in Orca.braille()[before:][-8:]]}',
            30)
        self.shown.append(('braille', shown))

    @staticmethod
    def braille():
        """Every line Orca has shown in braille so far."""
        try:
            with open(LOG, encoding='utf-8', errors='replace') as f:
                # A line may hold line ends: its closing quote ends the log's line.
                return re.findall(r"BRAILLE LINE:  '(.*?)'\n(?=\S)", f.read(), re.DOTALL)
        except FileNotFoundError:
            return []

    def dialogue(self):
        # The first begins once Orca has told of the page's loading.
        if not self.ready:
            heard.wait_until(lambda: any(text.startswith('Page has ') for text, _ in Orca.spoken()),
                             'Orca to tell of the page', 60)
            heard.pump(3)  # as long as it takes to say it
            self.ready = True
        self.shown = []
        self.first = len(Orca.braille())
        return heard.Dialogue(self)

    @property
    def heard(self):
        return [self.kind(text, key) for text, key in Orca.spoken()]

    @staticmethod
    def spoken():
        """Every utterance in the log so far, and whether it is an echo of
        what was typed, a key or a word (logged with a blank, or as a list,
        before Orca's voice settings)."""
        if RUNNING and RUNNING[0].poll() is not None:
            raise AssertionError(f'Orca has ended, with status {RUNNING[0].returncode}')
        try:
            with open(LOG, encoding='utf-8', errors='replace') as f:
                log = f.read()
        except FileNotFoundError:
            return []
        return [(text, marks != '')
                for text, marks in re.findall(r"SPEECH OUTPUT: '(.*?)'( ?\[?)\{'established': (?:True|False)\}",
                                              log, re.DOTALL)]

    @staticmethod
    def kind(text, key):
        words = ' '.join(text.split())
        if key:
            return ('key', words)
        if words in ('Focus mode', 'Browse mode'):
            return ('mode', words)
        if words in ('pressed', 'not pressed'):
            return ('where', words)  # a program's button, now the one pressed
        focus = FOCUS.match(words)
        if focus:
            return ('focus', focus.group(1))
        if WHERE.match(words) or words in QUESTIONS:
            return ('where', words)
        return ('say', words)


def judged(dialogue, browser):
    """What was heard and shown, once the last thing said (the result and
    the status) is seen to come after the last key typed, and one line up
    from "Correr de novo", which has the focus, shows the dialogue's last
    line in braille."""
    heard_now = dialogue.heard()
    said = [i for i, (kind, _) in enumerate(heard_now) if kind == 'say']
    keys = [i for i, (kind, _) in enumerate(heard_now) if kind == 'key']
    assert not keys or said[-1] > keys[-1], f'the result was said before the last answer: {heard_now}'
    orca = dialogue.reader
    # As a user reading braille, once the display shows the button (after a
    # long paste, Orca comes to it many seconds later).
    heard.wait_until(lambda: 'Correr de novo push button' in Orca.braille()[orca.first:],
                     '"Correr de novo" on the braille line', 120)
    # One line up is the transcript's last line as it stands on the screen
    # (the end of a line that wraps), at times after the log's name, and
    # before its role; one more up, the row before it, and down again the
    # last. Each row read is whole words of the line, as it wraps on the
    # screen.
    last = ' '.join(browser.last_lines().split())
    name = browser.program()

    def row(line):
        return line.removeprefix(name + ' ').removesuffix(' log')

    def last_row(line):
        line = row(line)
        return line != '' and f' {last}'.endswith(f' {line}')

    def row_before(line):
        line = row(line)
        return line != '' and not last_row(line) and f' {line} ' in f' {last} '

    # A line that wraps (a paste's) is read a row up and down again too.
    keys = [('Up', last_row)] + ([('Up', row_before), ('Down', last_row)] if len(last) > 1000 else [])
    for key, what in keys:
        began = time.monotonic()
        orca.shows(last, lambda: heard.xdotool('key', key), what)
        orca.shown.append(('read', f'{key}: {time.monotonic() - began:.1f} s'))
    shown, orca.shown = orca.shown, []
    return heard_now + shown


# The dialogues that show each kind of fault: prompts and results in order
# and once, a refused answer, pastes that end the dialogue (of 10,000 and
# 100,000 weights too) and one that leaves it asking, and a program left
# for another mid-dialogue.
DIALOGUES = [heard.nextdate, heard.fivemeans, heard.vehicletax_refused, heard.weightavg_paste_then_typed,
             heard.weightavg_paste, heard.switched, heard.weightavg_long_paste, heard.weightavg_longer_paste]


if __name__ == '__main__':
    try:
        heard.run(DIALOGUES, judged, start_orca, Orca())
    finally:
        # DIALOGOS_ORCA_LOG names where to keep Orca's debug log.
        if os.environ.get('DIALOGOS_ORCA_LOG'):
            subprocess.run(['cp', LOG, os.environ['DIALOGOS_ORCA_LOG']])
        subprocess.run(['rm', '-rf', HOME])
