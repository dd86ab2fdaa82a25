#!/usr/bin/python3
# What a screen reader hears from the page, in a real browser window of one
# engine (chromium, firefox or webkit) on an X display of its own, with the
# accessibility bus on, dialogues held by keyboard as a blind user holds
# them: a program's button is focused and pressed with Enter, answers are
# typed key by key (xdotool), pastes go through the X clipboard (xclip).
#
#   dbus-run-session -- /usr/bin/python3 heard.py ENGINE PAGE.html BIN
#
# BIN is the folder of the same programs for Node, for the answer to a long
# paste. What a reader says is taken, as Orca takes it, from the events of
# live regions (object:text-changed:insert and object:children-changed:add
# from any object whose container-live is polite or assertive): each object
# added, or each piece of text inserted, is said once, however many events
# tell of it. Focus moves are kept in the same order: a reader says the
# newly focused control at once, cutting off what it was saying, so what a
# dialogue says must come after the focus moves that go with it.
import os
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi
from gi.repository import GLib

engine, page, bin_folder = sys.argv[1:4]
TITLES = ('Diálogos', 'Dialogos')
STATUS = {
    0: 'O programa terminou com sucesso (estado 0).',
    1: 'O programa terminou com o estado 1: uma resposta não era um número, ou a entrada acabou antes.',
}
EOC = '\ufffc'  # an embedded object in an object's text


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.005)


def wait_until(condition, what, timeout=15):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('timed out waiting for ' + what)
        pump(0.05)


def attributes(accessible):
    try:
        return dict(pair.split(':', 1) for pair in accessible.getAttributes())
    except Exception:
        return {}


def text_of(accessible, start=0, end=-1):
    """An object's text with each embedded object replaced by its text."""
    try:
        text = accessible.queryText().getText(start, end)
    except NotImplementedError:
        return accessible.name or ''
    if EOC not in text:
        return text
    hypertext = accessible.queryHypertext()
    pieces = []
    for offset, character in enumerate(text, start):
        if character == EOC:
            link = hypertext.getLink(hypertext.getLinkIndex(offset))
            pieces.append(text_of(link.getObject(0)))
        else:
            pieces.append(character)
    return ''.join(pieces)


class Reader:
    """What a reader would say and where the focus went, in order: a list
    of ('say', text) and ('focus', name)."""

    def __init__(self):
        self.heard = []
        self.said = set()
        self.kept = []
        self.document = None
        for kind in ('object:text-changed:insert', 'object:children-changed:add', 'object:state-changed:focused'):
            pyatspi.Registry.registerEventListener(self.event, kind)

    def event(self, event):
        try:
            self.take(event)
        except GLib.Error:  # an object gone before it could be read
            pass

    def take(self, event):
        source = event.source
        if event.type.startswith('object:state-changed:focused'):
            if event.detail1:
                self.heard.append(('focus', source.name))
            return
        if source.getRole() == pyatspi.ROLE_DOCUMENT_WEB and source.name in TITLES:
            self.document = source
        if attributes(source).get('container-live') not in ('polite', 'assertive'):
            return
        if event.type.startswith('object:children-changed:add'):
            self.say(event.any_data, text_of(event.any_data))
            return
        inserted = event.any_data
        if EOC not in inserted:
            whole = event.detail1 == 0 and len(inserted) == source.queryText().characterCount
            self.say(source if whole else (self.keep(source), event.detail1, inserted), inserted)
            return
        hypertext = source.queryHypertext()
        for offset, character in enumerate(inserted, event.detail1):
            if character == EOC:
                added = hypertext.getLink(hypertext.getLinkIndex(offset)).getObject(0)
                self.say(added, text_of(added))
            else:
                self.say((self.keep(source), offset, character), character)

    def dialogue(self):
        """What is heard from here on."""
        return Dialogue(self)

    def acting(self):
        """Before the user acts on the page (a reader's user would first stop
        it reading)."""

    def answer(self, browser, text):
        """The user types an answer and hands it over with Enter."""
        typed(text)

    def keep(self, accessible):
        self.kept.append(accessible)
        return hash(accessible)

    def say(self, key, text):
        if not isinstance(key, tuple):
            self.kept.append(key)  # alive, so that no other object takes its hash
            key = hash(key)
        if key in self.said:
            return
        self.said.add(key)
        text = ' '.join(text.split())
        if text:
            self.heard.append(('say', text))


def find(accessible, test, depth=0):
    if depth > 40:
        return None
    try:
        if test(accessible):
            return accessible
        for index in range(accessible.childCount):
            found = find(accessible.getChildAtIndex(index), test, depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None


def walk(accessible, depth=0):
    try:
        for index in range(accessible.childCount):
            if depth < 40:
                walk(accessible.getChildAtIndex(index), depth + 1)
    except Exception:
        pass


def xdotool(*args):
    subprocess.run(['xdotool', *args], check=True)


class Browser:
    """The engine's browser in a window of its own, showing the page."""

    def __init__(self, reader, url):
        self.reader = reader
        self.profile = tempfile.mkdtemp(prefix='dialogos-heard-')
        if engine == 'chromium':
            # No offer to translate the page (a reader would read it out).
            os.makedirs(os.path.join(self.profile, 'Default'))
            with open(os.path.join(self.profile, 'Default', 'Preferences'), 'w') as prefs:
                prefs.write('{"translate": {"enabled": false}}')
            command = [
                os.environ.get('CHROMIUM', '/usr/bin/chromium'),
                *(['--no-sandbox'] if os.getuid() == 0 else []),
                '--force-renderer-accessibility',
                '--user-data-dir=' + self.profile,
                '--no-first-run',
                '--disable-gpu',
                '--disable-background-networking',
                '--disable-component-update',
                '--disable-sync',
                '--disable-features=Translate',
                '--window-position=0,0',
                '--window-size=1200,850',
                url,
            ]
        elif engine == 'firefox':
            with open(os.path.join(self.profile, 'user.js'), 'w') as prefs:
                for name, value in (
                    ('browser.shell.checkDefaultBrowser', 'false'),
                    ('browser.aboutwelcome.enabled', 'false'),
                    ('browser.startup.homepage_override.mstone', '"ignore"'),
                    ('datareporting.policy.dataSubmissionEnabled', 'false'),
                    ('toolkit.telemetry.reportingpolicy.firstRun', 'false'),
                    ('app.update.enabled', 'false'),
                    ('network.captive-portal-service.enabled', 'false'),
                    ('network.connectivity-service.enabled', 'false'),
                    # A new tab loaded in the background takes a reader's focus
                    # from the page when it is done.
                    ('browser.newtab.preload', 'false'),
                ):
                    prefs.write(f'user_pref("{name}", {value});\n')
            command = [
                os.environ.get('FIREFOX', '/usr/bin/firefox-esr'),
                '--no-remote',
                '--profile',
                self.profile,
                '--width',
                '1200',
                '--height',
                '850',
                url,
            ]
        else:
            command = [
                os.environ.get('MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'),
                url,
            ]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The page's document, walked once (WebKit tells of changes only to
        # a client that has walked its tree).
        self.document = wait_until(self.find_document, 'the page in the accessibility tree', 60)
        wait_until(lambda: self.button('nextdate'), "the programs' buttons", 30)
        walk(self.document)

    def find_document(self):
        if self.reader.document is None:
            self.reader.document = find(
                pyatspi.Registry.getDesktop(0),
                lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB and a.name in TITLES,
            )
        return self.reader.document

    def button(self, name):
        return find(
            self.reader.document,
            lambda a: a.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON) and a.name == name,
        )

    def current_line(self):
        """The transcript's last line, the one the text field stands on,
        whitespace folded."""
        return normal(text_of(self.transcript()).rsplit('\n', 1)[-1])

    def last_lines(self):
        """The transcript's last line that holds text, whitespace folded."""
        return normal([line for line in text_of(self.transcript()).split('\n') if line.strip()][-1])

    def program(self):
        """The program on the page: the transcript's name."""
        return self.transcript().name

    def transcript(self):
        """The transcript, a log (in Firefox, a section whose role is log)."""
        return wait_until(
            lambda: find(self.reader.document,
                         lambda a: a.getRole() == pyatspi.ROLE_LOG or attributes(a).get('xml-roles') == 'log'),
            'the transcript')

    def press(self, name):
        """Focuses a button, as a reader's user moves to it, and presses
        Enter."""
        button = wait_until(lambda: self.button(name), f'a button named {name}')
        before = len(self.reader.heard)
        button.queryComponent().grabFocus()
        wait_until(lambda: ('focus', name) in self.reader.heard[before:], f'the focus on {name}')
        xdotool('key', 'Return')

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        subprocess.run(['rm', '-rf', self.profile])


def typed(text):
    xdotool('type', '--delay', '20', text)
    xdotool('key', 'Return')


def pasted(text):
    """Text put on the clipboard and pasted with Ctrl-V into the focused
    field."""
    # xclip stays to serve the clipboard until the display goes.
    subprocess.run(
        ['xclip', '-selection', 'clipboard', '-i'],
        input=text.encode(),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        check=True,
    )
    xdotool('key', 'ctrl+v')


class Dialogue:
    """What is heard from here on: reader.heard, a list of (kind, text),
    where kind is 'say' for what is said and 'focus' for a move of the
    focus."""

    def __init__(self, reader):
        self.reader = reader
        self.start = len(reader.heard)
        self.answered = 0  # how many things said had been heard at the last answer

    def heard(self):
        return self.reader.heard[self.start :]

    def said(self):
        return [text for kind, text in self.heard() if kind == 'say']

    def until_said(self, text, timeout=15):
        """Until the reader has said something new that ends with text, a
        prompt to answer: so answers are typed only once their prompt is
        heard."""
        wait_until(
            lambda: len(self.said()) > self.answered and self.said()[-1].endswith(text),
            f'{text!r} to be said; said: {self.said()}',
            timeout,
        )
        self.answered = len(self.said())

    def finished(self, sentence, timeout=15):
        """Until the status is said, then a little longer: nothing may
        follow it."""
        wait_until(
            lambda: self.said() and self.said()[-1].endswith(sentence),
            f'{sentence!r} to be said; said: {self.said()}',
            timeout,
        )
        pump(1.5)
        return self.said()

    def focus_before(self, focus, first):
        """The focus on focus came before the first thing said from first
        on."""
        heard = self.heard()
        at = heard.index(('focus', focus))
        said_at = next(i for i, (kind, text) in enumerate(heard) if kind == 'say' and text.startswith(first))
        assert at < said_at, f'{focus!r} took the focus after {first!r} was said: {heard}'


def normal(text):
    return ' '.join(text.split())


PROGRAMS = ('nextdate', 'vehicletax', 'Idades', 'weightavg', 'fivemeans', 'polygon', 'lettercount')
FIELD = ('Resposta ao programa', 'Answer to the program')  # the field's own name


def field_named_at_starts(heard_here):
    """At each start (a program's button, then the field), the focus comes
    to the field by its own name, never by a line of a dialogue."""
    focused = [text for kind, text in heard_here if kind == 'focus']
    for at, name in enumerate(focused[:-1]):
        if name in PROGRAMS:
            assert focused[at + 1] in FIELD, f'after {name}, the focus on {focused[at + 1]!r}: {heard_here}'


def hold(browser, reader, program, steps, expected, ending=STATUS[0], timeout=15):
    """Chooses program; for each (prompt, answer) waits until the prompt is
    said and gives the answer (a line typed with Enter, or a function that
    acts); then waits until the sentence ending is said. What was said must
    be expected, whitespace folded."""
    d = reader.dialogue()
    reader.acting()
    browser.press(program)
    for prompt, answer in steps:
        d.until_said(prompt)
        if callable(answer):
            answer()
        else:
            reader.answer(browser, answer)
    said = d.finished(ending, timeout)
    assert said == [normal(text) for text in expected], said
    # The field is named by its prompt only once the move of the focus to it
    # has been told: a reader would say the prompt twice.
    focused = {text for kind, text in d.heard() if kind == 'focus'}
    assert not focused & set(said), f'a control took the focus named as what is said: {d.heard()}'
    field_named_at_starts(d.heard())
    return d


DATE = 'Introduza a data (dd/mm/aaaa):'
VALUE = 'Insira valor:'
WEIGHT = 'Introduzir o peso:'
RULE13 = '* ' * 13
RULE15 = '* ' * 15


def nextdate(browser, reader):
    d = hold(browser, reader, 'nextdate', [(DATE, '28/2/2023')], [DATE, 'Data seguinte: 1/ 3/2023 ' + STATUS[0]])
    d.focus_before('Resposta ao programa', 'Introduza')
    d.focus_before('Correr de novo', 'Data seguinte')
    return d


def fivemeans(browser, reader):
    steps = [(VALUE, value) for value in ('10', '20', '30', '40', '50')]
    results = 'Media: 2.00 Media: 6.00 Media: 12.00 Media: 20.00 Media: 30.00 '
    d = hold(browser, reader, 'fivemeans', steps, [VALUE] * 5 + [results + STATUS[0]])
    d.focus_before('Correr de novo', 'Media')
    return d


def vehicletax_refused(browser, reader):
    steps = [('Tipo do veiculo:', '7'), ('INVALIDO! Tipo do veiculo:', '2'), ('Idade do veiculo:', '3')]
    return hold(browser, reader, 'vehicletax', steps, [
        f'{RULE13} Tipos de veiculo: Tipo 1 Tipo 2 Tipo 3 Tipo 4 {RULE13} Tipo do veiculo:',
        'INVALIDO! Tipo do veiculo:',
        'Idade do veiculo:',
        f'{RULE15} O selo ira custar 125 euros. {RULE15} {STATUS[0]}',
    ])


def weightavg_ctrl_d(browser, reader):
    steps = [(WEIGHT, '70'), (WEIGHT, lambda: xdotool('key', 'ctrl+d'))]
    expected = [WEIGHT, WEIGHT, 'Media dos pesos introduzidos: 70.000000 ' + STATUS[1]]
    return hold(browser, reader, 'weightavg', steps, expected, STATUS[1])


def weightavg_paste(browser, reader):
    steps = [(WEIGHT, lambda: pasted('70\n59.9\n80.5\n-1\n'))]
    expected = [WEIGHT, f'{WEIGHT} {WEIGHT} {WEIGHT} Media dos pesos introduzidos: 75.250000 {STATUS[0]}']
    return hold(browser, reader, 'weightavg', steps, expected)


def weightavg_paste_then_typed(browser, reader):
    """Three weights pasted, then the last one typed at the line that the
    three prompts make."""
    steps = [(WEIGHT, lambda: pasted('70\n59.9\n80.5\n')), (f'{WEIGHT} {WEIGHT} {WEIGHT}', '-1')]
    expected = [WEIGHT, f'{WEIGHT} {WEIGHT} {WEIGHT}', f'Media dos pesos introduzidos: 75.250000 {STATUS[0]}']
    return hold(browser, reader, 'weightavg', steps, expected)


def long_paste(count, timeout):
    """The answers to count prompts of weightavg, pasted at once: the reader
    is told the end of what the program wrote, briefly."""
    def dialogue(browser, reader):
        weights = ''.join(f'{300 + (i * 7919) % 1200}.{i % 10}\n' for i in range(count)) + '-1\n'
        node = subprocess.run(
            ['node', os.path.join(bin_folder, 'weightavg.js')], input=weights.encode(), capture_output=True
        ).stdout.decode()
        result = node[node.rindex('Media') :]
        steps = [(WEIGHT, lambda: pasted(weights))]
        return hold(browser, reader, 'weightavg', steps, [WEIGHT, f'… {WEIGHT} {result} {STATUS[0]}'],
                    timeout=timeout)
    return dialogue


# Ten thousand weights make a line of 190,000 characters, a hundred
# thousand one of 1.9 million.
weightavg_long_paste = long_paste(10000, 120)
weightavg_long_paste.__name__ = 'weightavg_long_paste'
weightavg_longer_paste = long_paste(100000, 300)
weightavg_longer_paste.__name__ = 'weightavg_longer_paste'


def weightavg_rows(browser, reader):
    """A line of 2,000 prompts (38,000 characters, more than the longest
    piece the page keeps its text in), read row by row as a reader in
    browse mode asks for it: the rows together are the line, and each ends
    after a blank, as the line wraps on the screen, also where two pieces
    meet."""
    d = long_paste(2000, 30)(browser, reader)
    # Firefox gives a reader the whole line as one, however it wraps; Orca
    # then finds its rows by where its characters stand (orca.py reads them).
    if engine == 'firefox':
        return d
    text = browser.transcript().queryText()
    whole = text.getText(0, text.characterCount)
    start = max(whole.rfind('\n'), whole.rfind(EOC)) + 1
    line = whole[start:].rstrip()
    rows, offset = [], start
    while offset < start + len(line):
        row, row_start, row_end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        assert row_start <= offset < row_end, f'the row at {offset} is {row_start} to {row_end}'
        rows.append(whole[max(row_start, start):row_end])
        offset = row_end
    assert ''.join(rows).rstrip() == line, 'the rows are not the line'
    assert len(rows) > 100, f'{len(rows)} rows'
    cut = [row for row in rows[:-1] if row[-1] not in ' \t' and (' ' in row or '\t' in row)]
    assert not cut, f'rows that end inside a word: {[row[-30:] for row in cut[:3]]}'
    return d


def switched(browser, reader):
    """Another program chosen mid-dialogue: nothing more of the first."""
    d = hold(browser, reader, 'nextdate', [], [DATE], ending=DATE)
    reader.acting()
    browser.press('fivemeans')
    d.until_said(VALUE)
    reader.answer(browser, '1 2 3 4 5')
    said = d.finished(STATUS[0])
    results = 'Media: 0.20 Media: 0.60 Media: 1.20 Media: 2.00 Media: 3.00'
    assert said == [DATE, VALUE, f'{VALUE} {VALUE} {VALUE} {VALUE} {results} {STATUS[0]}'], said
    field_named_at_starts(d.heard())
    return d


def language_at(accessible, offset):
    """The language that the accessibility layer gives the text at offset
    of an object, as a reader picks its voice and braille table by."""
    attributes_there = accessible.queryText().getAttributeRun(offset, True)[0]
    return dict(pair.split(':', 1) for pair in attributes_there).get('language')


def english(browser, reader):
    """The page in English: its status in English, the program's words in
    Portuguese, in the transcript and in what is told; back in Portuguese,
    the status is not said again."""
    reader.acting()
    browser.press('English')
    wait_until(lambda: browser.button('Português'), 'the page in English')
    ended = 'The program ended successfully (status 0).'
    d = hold(browser, reader, 'nextdate', [(DATE, '28/2/2023')], [DATE, 'Data seguinte: 1/ 3/2023 ' + ended], ended)
    told = find(reader.document, lambda a: a.getRole() == pyatspi.ROLE_PARAGRAPH and text_of(a).endswith(ended))
    assert told, 'what was told of the end is not in the page'
    languages = {
        'transcript': language_at(browser.transcript(), 0),
        'output told': language_at(told, 0),
        'status told': language_at(told, told.queryText().characterCount - 1),
    }
    # WebKitGTK tells of a paragraph's language alone, that of its first
    # words (the program's), not of the words marked otherwise inside it.
    status_language = 'pt-PT' if engine == 'webkit' else 'en'
    assert languages == {'transcript': 'pt-PT', 'output told': 'pt-PT', 'status told': status_language}, languages
    said = d.said()
    reader.acting()
    browser.press('Português')
    wait_until(lambda: browser.button('English'), 'the page in Portuguese')
    pump(1.5)
    assert d.said() == said, d.said()
    return d


DIALOGUES = [nextdate, fivemeans, vehicletax_refused, weightavg_ctrl_d, weightavg_paste, switched, english, weightavg_long_paste,
             weightavg_rows]


def accessible_display():
    """An X display of this run's own, and the accessibility bus on, as a
    screen reader turns it on: the processes, to be ended."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], pass_fds=[write_end]
    )
    os.close(write_end)
    os.environ['DISPLAY'] = ':' + os.read(read_end, 32).decode().strip()
    os.environ.pop('NO_AT_BRIDGE', None)
    bus = subprocess.Popen(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'])
    for name in ('IsEnabled', 'ScreenReaderEnabled'):
        wait_until(
            lambda: subprocess.run(
                ['dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
                 'org.freedesktop.DBus.Properties.Set', 'string:org.a11y.Status', 'string:' + name,
                 'variant:boolean:true'],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            ).returncode == 0,
            'the accessibility bus',
        )
    return [bus, xvfb]


def run(dialogues, heard_from, started=lambda: [], listener=None):
    """Holds each dialogue on the page in a browser of the engine and says
    how each went, in TAP's words, with what heard_from(dialogue's result)
    gives; exits with the verdict. started() begins what must run beside the
    browser (a screen reader), and returns what it needs ended; listener is
    what hears the dialogues (by default, the reader derived here)."""
    # Dialogues named after the programs' folder are held alone.
    if sys.argv[4:]:
        dialogues = [d for d in dialogues if d.__name__ in sys.argv[4:]]
        assert len(dialogues) == len(set(sys.argv[4:])), f'no such dialogue among {sys.argv[4:]}'
    processes = accessible_display()
    passed = failed = 0
    browser = None
    try:
        processes += started()
        reader = Reader()
        listener = listener or reader
        browser = Browser(reader, 'file://' + os.path.abspath(page))
        print(f'# {engine}', flush=True)
        for dialogue in dialogues:
            try:
                heard = heard_from(dialogue(browser, listener), browser)
                passed += 1
                print(f'ok - {dialogue.__name__}', flush=True)
                for kind, text in heard:
                    print(f'#   {kind}: {text[:160]}', flush=True)
            except Exception:
                print(f'not ok - {dialogue.__name__}', flush=True)
                traceback.print_exc()
                for kind, text in listener.heard[-30:]:
                    print(f'#   {kind}: {text[:160]}', flush=True)
                failed += 1
                # Start the next one from a page at rest.
                pump(2)
    finally:
        if browser:
            browser.close()
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    print(f'{passed} passed, {failed} failed')
    sys.exit(1 if failed or not passed else 0)


if __name__ == '__main__':
    run(DIALOGUES, lambda dialogue, browser: dialogue.heard())
