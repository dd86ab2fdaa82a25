// The transcript: what the program wrote and the user typed, as a terminal
// shows it. What is shown goes to the screen once per frame: a long run of
// output then costs one layout, not one for each write. Whole lines stand
// in blocks of a few thousand, each laid out on its own, so that a
// transcript of a hundred thousand lines stays quick; the line being
// written (the prompt, the cursor) stays inline, with the text field after
// it. All text stands in pieces of at most Limits.pieceLength characters,
// each a text node of its own, cut after a space where there is one: a
// screen reader asks the browser for the rows and words around a point,
// and Chromium, asked that in a node of a million characters, stops
// answering it. Pieces set no break and add no character, so the
// transcript looks, reads and copies the same.
'use strict';
class Transcript {
  // element: the transcript's <pre>; shown(): called after each change
  // reaches the screen.
  constructor(element, shown) {
    this.element = element;
    this.shown = shown;
    this.unshown = '';
    this.frame = 0;
    this.clear();
  }

  show(text) {
    this.unshown += text;
    if (this.frame === 0 && this.unshown !== '') this.frame = requestAnimationFrame(() => this.flush());
  }

  // What is still to be shown, shown now.
  flush() {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    if (this.unshown === '') return;
    const text = this.unshown;
    this.unshown = '';
    const cut = text.lastIndexOf('\n') + 1;
    if (cut > 0) {
      this.addLines(text.slice(0, cut));
      this.line = '';
    }
    Transcript.append(this.tail, text.slice(cut));
    this.line += text.slice(cut);
    this.shown();
  }

  // What is still to be shown waits for flush(), not for the next frame.
  hold() {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
  }

  clear() {
    this.hold();
    this.unshown = '';
    this.element.textContent = '';
    // The line being written: its text, and the element that shows it.
    this.line = '';
    this.tail = document.createElement('span');
    this.element.append(this.tail);
    this.block = null;
    this.blockLines = 0;
  }

  // Ends the line being written with text, whole lines: the line goes to a
  // block, with the lines after it.
  addLines(text) {
    for (let at = 0; at < text.length; ) {
      if (this.block === null || this.blockLines >= Transcript.linesPerBlock) {
        this.block = document.createElement('span');
        this.block.className = 'lines';
        this.blockLines = 0;
        this.element.insertBefore(this.block, this.tail);
      }
      while (this.tail.firstChild) this.block.append(this.tail.firstChild);
      let end = at;
      while (end < text.length && this.blockLines < Transcript.linesPerBlock) {
        end = text.indexOf('\n', end) + 1;
        this.blockLines++;
      }
      Transcript.append(this.block, text.slice(at, end));
      at = end;
    }
  }

  // Adds text at the end of element, in pieces: the last one filled first.
  static append(element, text) {
    const room = Limits.pieceLength;
    let at = 0;
    const last = element.lastChild;
    if (last !== null && last.length < room) {
      at = Transcript.cut(text, 0, room - last.length, false);
      last.appendData(text.slice(0, at));
    }
    while (at < text.length) {
      const end = Transcript.cut(text, at, room, true);
      element.append(text.slice(at, end));
      at = end;
    }
  }

  // Where a piece that starts at text[from] and holds at most room
  // characters ends: after its last space, tab or line end, else (a new
  // piece, which must take something) after as many characters as fit,
  // never between the halves of a character or before a mark that goes on
  // the one before it; an old piece's room may be left unfilled.
  static cut(text, from, room, mustTake) {
    const end = from + room;
    if (end >= text.length) return text.length;
    for (let i = end; i > from; i--) {
      const c = text.charCodeAt(i - 1);
      if (c === 32 || c === 9 || c === 10) return i;
    }
    if (!mustTake) return from;
    let at = end;
    while (at > from + 1 && /[\uDC00-\uDFFF\p{M}]/u.test(text[at])) at--;
    return at;
  }

  // The line being written, shown or not: what stands after the last line
  // end (the prompt the field stands after).
  currentLine() {
    const text = this.line + this.unshown;
    return text.slice(text.lastIndexOf('\n') + 1);
  }

  // A range over the last line that holds text (the field, which stands
  // after the transcript, is not in it).
  lastLine() {
    const range = document.createRange();
    if (this.line !== '' || this.block === null) {
      range.selectNodeContents(this.tail);
      return range;
    }
    const end = this.block.lastChild;
    range.setEnd(end, end.length - 1); // before its line end
    for (let piece = end, before = end.length - 1; piece !== null; piece = piece.previousSibling) {
      const start = before > 0 ? piece.data.lastIndexOf('\n', before - 1) : -1;
      if (start >= 0) {
        range.setStart(piece, start + 1);
        return range;
      }
      before = piece.previousSibling ? piece.previousSibling.length : 0;
    }
    range.setStart(this.block.firstChild, 0);
    return range;
  }
}
Transcript.linesPerBlock = 2000;
