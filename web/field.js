// The answer field: the text field at the end of the line being answered,
// as a terminal's cursor stands there. It owns its name, its width, the
// keys and pastes typed in it, the focus moves to and from it, and its
// leaving at the end of a run.
//
// It is named by the line it stands on, as the program wrote it, so that a
// braille display shows that line and the answer being typed, as a
// terminal's line reads; on an empty line, by what it is for. It is named
// again when the program waits with another line before it: a reader that
// says a focused field's new name (not Orca, in a page) then hears a new
// prompt, never the same one again. But once the focus has moved to the
// field, it keeps the name it had until the user first presses a key or
// pastes there: a reader tells of the move when it comes to it, reading the
// name then, and one slow to come to it would otherwise name the field by
// the prompt that it is then told. A name from the program's line is in the
// program's language, Portuguese, whatever the page's.
'use strict';
if (typeof Limits === 'undefined') globalThis.Limits = require('./limits.js'); // under Node
class AnswerField {
  // input: the <input>. on: what it tells and asks of the page:
  //   accepts(): whether the dialogue takes answers now;
  //   answer(text): text handed over, with its line end or without;
  //   end(): the user ended the input;
  //   ownName(): its name on an empty line, in the page's language;
  //   focusMoved(): it has moved the page's focus.
  constructor(input, on) {
    this.input = input;
    this.on = on;
    this.line = ''; // the line it stands on
    this.held = false; // its name kept since the focus moved to it
    this.leaving = 0;
    input.addEventListener('keydown', (event) => this.keyDown(event));
    input.addEventListener('beforeinput', () => this.acted());
    input.addEventListener('paste', (event) => this.pasted(event));
    input.addEventListener('input', () => this.fit());
  }

  // A run starts: the field is open, empty, named by what it is for, and
  // has the focus.
  open() {
    clearTimeout(this.leaving);
    this.input.disabled = false;
    this.input.hidden = false;
    this.take();
    this.line = '';
    this.rename();
    this.input.focus({ preventScroll: true });
    this.held = true;
    this.on.focusMoved();
  }

  // The program waits for an answer on line.
  named(line) {
    this.line = line;
    this.rename();
  }

  // Its text, which leaves it.
  take() {
    const text = this.input.value;
    this.input.value = '';
    this.fit();
    return text;
  }

  // No more answers are taken.
  close() {
    this.input.disabled = true;
  }

  // The focus moves from the field to another control.
  focusAway(control) {
    control.focus({ preventScroll: true });
    this.held = false;
    this.on.focusMoved();
  }

  // The focus comes back where the user asked for it (a click on the
  // terminal), where answers are still taken.
  focusIfOpen() {
    if (!this.input.disabled) this.input.focus();
  }

  // The field leaves the page after ms. across(change) makes the change
  // (its hiding), so that what stands in view can be kept in view across it.
  leaveAfter(ms, across) {
    clearTimeout(this.leaving);
    this.leaving = setTimeout(() => across(() => (this.input.hidden = true)), ms);
  }

  // Named anew, as its line and hold say (and in the page's language, which
  // may have changed).
  rename() {
    const name = this.held ? '' : AnswerField.nameFor(this.line);
    if (name === '') {
      this.input.removeAttribute('lang');
      this.label(this.on.ownName());
    } else {
      this.input.lang = AnswerField.language;
      this.label(name);
    }
  }

  label(name) {
    if (this.input.getAttribute('aria-label') !== name) this.input.setAttribute('aria-label', name);
  }

  acted() {
    if (!this.held) return;
    this.held = false;
    this.rename();
  }

  // Enter hands over the line with its line end; Ctrl-D hands over what is
  // typed without one or, on an empty line, ends the input.
  keyDown(event) {
    this.acted();
    if (!this.on.accepts()) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      this.on.answer(this.take() + '\n');
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      const text = this.take();
      if (text === '') this.on.end();
      else this.on.answer(text);
    }
  }

  // Several lines pasted at once go over in order, as if typed ahead; what
  // follows the last line end stays, as typed.
  pasted(event) {
    this.acted();
    const pasted = event.clipboardData.getData('text').replace(/\r\n?/g, '\n');
    if (!pasted.includes('\n')) return;
    event.preventDefault();
    const field = this.input;
    const whole = field.value.slice(0, field.selectionStart) + pasted + field.value.slice(field.selectionEnd);
    const cut = whole.lastIndexOf('\n') + 1;
    field.value = whole.slice(cut);
    this.fit();
    this.on.answer(whole.slice(0, cut));
  }

  // As wide as its text, and never narrower than a short answer.
  fit() {
    this.input.style.width = Math.max(Limits.narrowestField, this.input.value.length + 2) + 'ch';
  }
}

// The name for a field on line: its blanks each made one space, none at
// either end. A line longer than longest is named by its end, behind "… "
// and no longer than that in all: from the start of a word where one begins
// within that end, or cut where none does. '' for an empty line.
AnswerField.nameFor = function (line, longest = Limits.saidAtOnce) {
  const name = line.replace(/\s+/g, ' ').trim();
  if (name.length <= longest) return name;
  const end = name.slice(name.length - (longest - 2));
  const word = end.indexOf(' ');
  return '… ' + (word === -1 ? end : end.slice(word + 1));
};
AnswerField.language = 'pt-PT'; // the programs'
if (typeof module === 'object' && module.exports) module.exports = AnswerField;
