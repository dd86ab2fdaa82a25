#!/usr/bin/python3
# What Orca, a real screen reader, says of the page: the dialogues of
# heard.py held the same way, in Chromium or Firefox, with Debian's Orca
# running beside the browser on the same display and accessibility bus,
# its speech going to a sound card that plays nothing, and what it speaks
# read from its debug log. Each answer is typed only once Orca has spoken
# its prompt, as a user who listens types it.
#
#   dbus-run-session -- /usr/bin/python3 orca.py ENGINE PAGE.html BIN
#
# Of what Orca speaks, its echo of each key typed, its word of each control
# that takes the focus, of the mode it is in and of where the focus went
# are told apart; all the rest is what the page told it, which must be each
# prompt once before its answer, the result once after the last answer and
# then the status, and nothing again. Orca's own timing is not the page's:
# now and then, with the focus in the field, it takes typed keys for
# commands of its browse mode, or says nothing of a live change; so a
# dialogue is tried twice, a run of them with a new Orca up to three times,
# and each failure is shown.
import os
import re
import subprocess
import sys
import tempfile

import heard

# Orca and the speech server keep their settings under the home folder:
# one of this run's own, with the sound going to ALSA's null device (with
# no sound card, speech-dispatcher's espeak-ng module blocks, and Orca
# behind it).
ONCE = sys.argv[4:] == ['once']
HOME = tempfile.mkdtemp(prefix='dialogos-orca-') if ONCE else None
LOG = os.path.join(HOME, 'orca-debug.log') if ONCE else None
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
    # Speech stays on: with it off, Orca presents no live region at all.
    orca = subprocess.Popen(
        ['/usr/bin/python3', '-c', LINE_BY_LINE, '--replace', '--disable', 'braille', '--disable',
         'braille-monitor', '--debug-file', LOG],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    heard.wait_until(lambda: any(text == 'Screen reader on.' for text, _ in Orca.spoken()), 'Orca to start', 60)
    return [orca]


# Each program's question, in both languages: a button's description.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../web/page.js'), encoding='utf-8') as f:
    QUESTIONS = {text for question in re.findall(r"\['\w+', '([^']*)', '([^']*)'\]", f.read()) for text in question}
FOCUS = re.compile(r'^(.*?) (push button|toggle button|entry)\b')
WHERE = re.compile(r'^(leaving|entering) |^list with ', re.IGNORECASE)


class Orca:
    """What Orca has spoken, as heard.py's reader keeps what it derives: a
    list of (kind, text), where kind is 'say', 'focus' (a control named as
    it takes the focus), 'key' (a key typed, echoed), 'mode' or 'where'."""

    ready = False

    def dialogue(self):
        # The first begins once Orca has told of the page's loading.
        if not self.ready:
            heard.wait_until(lambda: any(text.startswith('Page has ') for text, _ in Orca.spoken()),
                             'Orca to tell of the page', 60)
            heard.pump(3)  # as long as it takes to say it
            self.ready = True
        return heard.Dialogue(self)

    @property
    def heard(self):
        return [self.kind(text, key) for text, key in Orca.spoken()]

    @staticmethod
    def spoken():
        """Every utterance in the log so far, and whether it is an echo of
        what was typed, a key or a word (logged with a blank, or as a list,
        before Orca's voice settings)."""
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


def judged(dialogue):
    """What was heard, once the last thing said (the result and the status)
    is seen to come after the last key typed."""
    heard_now = dialogue.heard()
    said = [i for i, (kind, _) in enumerate(heard_now) if kind == 'say']
    keys = [i for i, (kind, _) in enumerate(heard_now) if kind == 'key']
    assert not keys or said[-1] > keys[-1], f'the result was said before the last answer: {heard_now}'
    return heard_now


# The dialogues that show each kind of fault: prompts and results in order
# and once, a refused answer, a short and a long paste, and a program left
# for another mid-dialogue.
DIALOGUES = [heard.nextdate, heard.fivemeans, heard.vehicletax_refused, heard.weightavg_paste, heard.switched,
             heard.weightavg_long_paste]


if __name__ == '__main__':
    if ONCE:
        try:
            heard.run(DIALOGUES, judged, start_orca, Orca(), tries=2)
        finally:
            subprocess.run(['rm', '-rf', HOME])
    # At times a whole run of Orca keeps taking typed keys for commands: a
    # new display, bus, Orca and browser, up to three times.
    for run in range(1, 4):
        print(f'# run {run}', flush=True)
        if subprocess.run([sys.executable, __file__, *sys.argv[1:4], 'once']).returncode == 0:
            sys.exit(0)
    sys.exit(1)
