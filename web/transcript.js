// The transcript: what the program wrote and the user typed, as a terminal
// shows it. What is shown goes to the screen once per frame: a long run of
// output then costs one layout, not one for each write. Whole lines stand
// in blocks of a few thousand, each laid out on its own, so that a
// transcript of a hundred thousand lines stays quick; the line being
// written (the prompt, the cursor) stays inline, with the text field after
// it. The transcript's text is the same.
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
    const text = this.tail.data + this.unshown;
    this.unshown = '';
    const cut = text.lastIndexOf('\n') + 1;
    this.addLines(text.slice(0, cut));
    this.tail.data = text.slice(cut);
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
    this.tail = document.createTextNode('');
    this.element.append(this.tail);
    this.block = null;
    this.blockLines = 0;
  }

  addLines(text) {
    for (let at = 0; at < text.length; ) {
      if (this.block === null || this.blockLines >= Transcript.linesPerBlock) {
        this.block = document.createElement('span');
        this.block.className = 'lines';
        this.block.append('');
        this.blockLines = 0;
        this.element.insertBefore(this.block, this.tail);
      }
      let end = at;
      while (end < text.length && this.blockLines < Transcript.linesPerBlock) {
        end = text.indexOf('\n', end) + 1;
        this.blockLines++;
      }
      this.block.firstChild.appendData(text.slice(at, end));
      at = end;
    }
  }

  // The line being written, shown or not: what stands after the last line
  // end (the prompt the field stands after).
  currentLine() {
    const text = this.tail.data + this.unshown;
    return text.slice(text.lastIndexOf('\n') + 1);
  }

  // A range over the last line that holds text (the field, which stands
  // after the transcript, is not in it).
  lastLine() {
    const range = document.createRange();
    if (this.tail.data !== '' || this.block === null) {
      range.selectNodeContents(this.tail);
      return range;
    }
    const text = this.block.firstChild;
    const end = text.data.length - 1; // its line end
    range.setStart(text, text.data.lastIndexOf('\n', end - 1) + 1);
    range.setEnd(text, end);
    return range;
  }
}
Transcript.linesPerBlock = 2000;
