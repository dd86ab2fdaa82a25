// A dialogue: the run of a program on the page (program.js runs it), from
// its start to the steps at its end and their order. What the program
// writes is shown (transcript.js) and told to a screen reader (speech.js);
// what the user hands over goes to it. Starting another run abandons the
// one on screen, which then tells of nothing more.
'use strict';
class Dialogue {
  // parts: the page's parts that a run drives ({ view, speech, field,
  // inView }), its controls ({ again, endInput, status }), and sentence(how),
  // the words for how a run stands, in the page's language (how: undefined
  // while loading, the status, null or 'unavailable').
  constructor(parts) {
    this.parts = parts;
    this.run = null; // the run on screen
    this.encoder = new TextEncoder();
  }

  get name() {
    return this.run && this.run.name;
  }

  // Whether answers are taken: the program runs, and its input has not
  // ended.
  get taking() {
    return this.run !== null && this.run.taking;
  }

  start(name) {
    const { view, speech, field, inView, again, endInput, status } = this.parts;
    if (this.run) this.run.program.abandon();
    const run = { name, taking: true, how: undefined }; // how: once ended, how it ended
    this.run = run;
    view.clear();
    speech.started();
    status.textContent = '';
    again.hidden = true;
    endInput.disabled = false;
    field.open();
    inView.follow('field');
    inView.keep();
    run.program = runProgram(name, {
      written(text) {
        view.show(text);
        speech.written(text);
      },
      waiting() {
        field.named(view.currentLine());
        speech.waiting();
      },
      loading: () => {
        status.textContent = this.parts.sentence(undefined);
        speech.say(status.textContent);
      },
      running() {
        status.textContent = '';
      },
      ended: (how) => this.finish(run, how),
    });
  }

  // The user hands text over, with its line end or without.
  give(text) {
    if (!this.taking) return;
    this.parts.speech.answered();
    this.parts.view.show(text);
    this.run.program.give(this.encoder.encode(text));
  }

  // The user ends the input: the program reads its end once it has read
  // what was handed over before.
  endInput() {
    if (!this.taking) return;
    this.run.taking = false;
    this.parts.field.close();
    this.parts.endInput.disabled = true;
    this.run.program.end();
  }

  // The page's language has changed.
  retranslate() {
    const { status, sentence } = this.parts;
    if (this.run && status.textContent !== '') status.textContent = sentence(this.run.how);
  }

  // Every change first, then the last output: a long transcript is laid out
  // once, not again for each change beside it. The focus moves before the
  // last output and the status are said, so that a reader, which says the
  // newly focused button first, does not cut them off. All of it waits for
  // the page's next frame: Firefox tells of the field's caret, moved when
  // the last answer left it, only at that frame, and a reader told of it
  // after the move takes the field for the focus again. The last output
  // waits too, so that Chromium tells of it and of the move together. The
  // field leaves a moment after the browser has taken in the end
  // (Limits.fieldLeaves).
  finish(run, how) {
    const { view, speech, field, inView, again, endInput, status, sentence } = this.parts;
    run.taking = false;
    run.how = how;
    view.hold();
    Dialogue.afterFrame(() => {
      if (this.run !== run) return; // another run has begun
      status.textContent = sentence(how);
      field.close();
      endInput.disabled = true;
      again.hidden = false;
      view.flush();
      field.focusAway(again);
      inView.follow('end');
      inView.keep();
      speech.ended(status.textContent);
      // Counted from the frame after these changes: a browser slow to take
      // them in (Firefox, after a long paste) tells of the move only then.
      Dialogue.afterFrame(() => {
        if (this.run === run) field.leaveAfter(Limits.fieldLeaves, (change) => inView.across(change));
      });
    });
  }
}

// Runs fn once the page's next frame is drawn. A hidden page draws none: there
// it runs at once, or as soon as the page is hidden while it waits.
Dialogue.afterFrame = function (fn) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    document.removeEventListener('visibilitychange', hidden);
    fn();
  };
  const hidden = () => document.hidden && once();
  if (document.hidden) return setTimeout(once);
  document.addEventListener('visibilitychange', hidden);
  requestAnimationFrame(() => setTimeout(once));
  return undefined;
};
