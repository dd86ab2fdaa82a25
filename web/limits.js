// The page's limits and waits, each named once with the reason for it; the
// waits in milliseconds. Most exist for a screen reader, which tells of each
// change in the order the browser reports them, and cuts off what it is
// saying when the focus moves.
'use strict';
const Limits = {
  // The characters said at once, and the longest name the field is given:
  // a long paste's output is said, and its line names the field, by its end.
  saidAtOnce: 300,
  // What is said waits this long after a move of the focus (to the field
  // at a start, to "Correr de novo" at the end), so that the move reaches
  // the reader first even in a browser slow to tell of it.
  afterFocusMove: 250,
  // The field, disabled at the end, leaves the page this long after the
  // browser has taken in the end (a frame later): a reader that comes to
  // the move only once the field has gone takes the focus on "Correr de
  // novo" without telling of it, and stays in its focus mode. Orca, told of
  // a paste of 100,000 answers in Firefox, is over half a second behind.
  fieldLeaves: 1000,
  // A program whose file has not arrived by then is said to be loading; a
  // shorter wait would flash the words on a quick start.
  slowLoad: 400,
  // The longest piece of text the transcript holds in one node. Chromium
  // takes time with the square of a node's length to find the row or word
  // a reader asks for: 1.4 s in 190,000 characters, and in 1.9 million so
  // long that the reader gives it up. Firefox tells a reader of each new
  // node, and Orca takes a few milliseconds over each: a paste of 100,000
  // answers makes 58 pieces.
  pieceLength: 32768,
  // The field is never narrower than this, in characters, so that a short
  // answer does not make it jump as it is typed.
  narrowestField: 14,
};
if (typeof module === 'object' && module.exports) module.exports = Limits;
