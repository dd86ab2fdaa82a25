// What a screen reader is told of a dialogue. The transcript and the status
// change in ways that readers would say again and again, or not at all (a
// text that grows, a line moved into a block), so neither is a live region;
// what the program writes is told through one region off screen instead,
// each piece a paragraph of its own added at the end, never changed. It is
// fed what the page's other parts see: the program's writes, its waits for
// the user, its end, the user's answers and the page's moves of the focus.
//
// A piece is said when the program waits for the user, and when it ends,
// before the sentence that says how it ended: the user hears each prompt
// before answering it and each result once. The user's own answers are not
// said again (the reader says the keys as they are typed). A long paste
// answers many prompts at once: only the end of what they wrote is said,
// with a line said many times in a row said once, so that the reader does
// not speak for an hour. What is to be said is added two frames after it is
// asked for, and a moment after a move of the focus (to the text field at
// the start, to "Correr de novo" at the end), so that the
// move reaches the reader first even when the browser is slow to tell of
// it: a reader says the newly focused control at once, cutting off what it
// was saying. What is to be said at once (the last output and the status)
// is one paragraph, in order: paragraphs added together may reach a reader
// in any order. Pieces already said are removed only when the user acts (a
// program started, an answer given), never beside an addition: a reader
// finds an added piece by its place in the region, which a removal would
// change before the reader has come to it.
'use strict';
if (typeof Limits === 'undefined') globalThis.Limits = require('./limits.js'); // under Node
class Speech {
  // region: the live region's element. clock: when things happen, the
  // browser's own unless a test gives its own.
  constructor(region, clock = Speech.browserClock) {
    this.region = region;
    this.clock = clock;
    this.unsaid = '';
    this.toSay = [];
    this.focusMoved = -Infinity;
  }

  // A program starts: nothing of the one before is said any more.
  started() {
    this.unsaid = '';
    this.toSay = [];
    this.region.textContent = '';
  }

  // The page has moved the focus.
  movedFocus() {
    this.focusMoved = this.clock.now();
  }

  written(text) {
    this.unsaid += text;
    if (this.unsaid.length > 16 * Limits.saidAtOnce) this.unsaid = this.unsaid.slice(-2 * Limits.saidAtOnce);
  }

  // The program waits for the user: what it wrote is said.
  waiting() {
    const text = this.takeUnsaid();
    if (text.trim() !== '') this.tell(text, true);
  }

  // The program has ended: its last output and then how it ended.
  ended(sentence) {
    this.waiting();
    this.say(sentence);
  }

  // The user has given an answer.
  answered() {
    if (this.region.childElementCount > 20) this.region.textContent = '';
  }

  // A word of the page's own (a program still loading), in the page's
  // language.
  say(text) {
    this.tell(text, false);
  }

  // Text to be said; program: whether the program wrote it, in its own
  // language, Portuguese, whatever the page's.
  tell(text, program) {
    this.toSay.push({ text, program });
    if (this.toSay.length > 1) return;
    const batch = this.toSay;
    const wait = Math.max(0, this.focusMoved + Limits.afterFocusMove - this.clock.now());
    this.clock.after(wait, () =>
      this.clock.frame(() =>
        this.clock.frame(() => {
          if (batch !== this.toSay) return; // a new run began
          this.toSay = [];
          this.region.append(this.piece(batch));
        }),
      ),
    );
  }

  // One paragraph of what is said at once, in order, a line each, each in
  // its language: the program's words in Portuguese, the page's in the
  // page's, each marked so (a reader takes its voice and braille table from
  // the mark; Firefox does not tell it of the page's language changed).
  // The paragraph has the language of its first words, for a browser that
  // tells of a paragraph's language alone (WebKitGTK). Without blanks at
  // either end: Orca takes an addition whose text is the same as the last
  // live change it saw for a repeated notice, and drops it; the transcript
  // (a log, to a reader) takes the same prompt a moment before, ending in
  // its blank.
  piece(batch) {
    const document = this.region.ownerDocument;
    const piece = document.createElement('p');
    batch.forEach(({ text, program }, i) => {
      if (i > 0) piece.append('\n');
      if (i === 0) text = text.trimStart();
      if (i === batch.length - 1) text = text.trimEnd();
      const words = document.createElement('span');
      words.lang = program ? Speech.language : document.documentElement.lang;
      words.textContent = text;
      piece.append(words);
      if (i === 0) piece.lang = words.lang;
    });
    return piece;
  }

  // What the program wrote since it was last said; when long, its end from
  // the start of a line or of a field (tab), runs of one said once.
  takeUnsaid() {
    let text = this.unsaid;
    this.unsaid = '';
    if (text.length > Limits.saidAtOnce) {
      const tail = text.slice(-Limits.saidAtOnce);
      const fields = tail.slice(tail.search(/[\n\t]/) + 1).split(/(?<=[\n\t])/);
      text = '… ' + fields.filter((field, i) => field.trim() !== (fields[i - 1] || '').trim()).join('');
    }
    return text;
  }
}
Speech.language = 'pt-PT'; // the programs'
Speech.browserClock = {
  now: () => performance.now(),
  after: (ms, fn) => setTimeout(fn, ms),
  frame: (fn) => requestAnimationFrame(fn),
};
if (typeof module === 'object' && module.exports) module.exports = Speech;
