// What is kept in view. While a program runs, the line being answered and
// the text field stay in sight after every change: the terminal shows its
// end, and the page scrolls so that both stand inside the visible part of
// the screen (on a phone, the part above the on-screen keyboard). Once the
// program has ended, the offer to run again and the status below it do, or
// the offer alone where both do not fit. A keyboard that opens or closes
// brings them back into view; a zoom (a pinch) moves nothing, so that a
// user who zooms in to read an earlier line is left reading it.
'use strict';
class InView {
  // parts: the elements that are kept in view or scrolled ({ session,
  // terminal, field, again, status }), and lastLine(), a range over the
  // transcript's last line.
  constructor(parts) {
    this.parts = parts;
    this.following = 'field'; // or 'end'
    this.viewport = window.visualViewport;
    this.unzoomed = this.unzoomedHeight();
    this.measure();
    if (this.viewport) this.viewport.addEventListener('resize', () => this.resized());
  }

  // What is kept in view from now on: the field and its line, or the end.
  follow(what) {
    this.following = what;
  }

  // Brings what is kept in view into view, after a change.
  keep() {
    const { session, terminal, field, again, status } = this.parts;
    terminal.scrollTop = terminal.scrollHeight;
    if (session.hidden) return;
    const needed = this.shortfall();
    if (needed === 0) return;
    window.scrollBy(0, needed);
    // A zoomed page (or a keyboard over one) can have its visible part
    // panned where scrolling the page cannot take it, at the page's top or
    // end: only bringing an element into view moves it.
    if (this.shortfall() !== 0)
      (this.following === 'field' ? field : needed > 0 ? status : again).scrollIntoView({ block: 'nearest' });
  }

  // Makes change (of the layout), keeping what is kept in view if it was in
  // view before: a user who has scrolled away from it meanwhile is left
  // where they are.
  across(change) {
    const seen = !this.parts.session.hidden && this.shortfall() === 0;
    change();
    if (seen) this.keep();
  }

  // How far the page must move for what is kept in view to stand in the
  // visible part.
  shortfall() {
    const top = this.viewport ? this.viewport.offsetTop : 0;
    const height = this.viewport ? this.viewport.height : window.innerHeight;
    const [first, last] = this.extent(height);
    if (last + InView.margin > top + height) return last + InView.margin - (top + height);
    if (first - InView.margin < top) return first - InView.margin - top;
    return 0;
  }

  // The top and bottom of what is kept in view, in a visible part height
  // high.
  extent(height) {
    const { field, again, status, lastLine } = this.parts;
    if (this.following === 'end') {
      const [offer, said] = [again.getBoundingClientRect(), status.getBoundingClientRect()];
      return said.bottom - offer.top + 2 * InView.margin > height ? [offer.top, offer.bottom] : [offer.top, said.bottom];
    }
    const box = field.getBoundingClientRect();
    const line = lastLine().getBoundingClientRect();
    if (line.width === 0 && line.height === 0) return [box.top, box.bottom]; // nothing laid out
    return [Math.min(line.top, box.top), Math.max(line.bottom, box.bottom)];
  }

  // The visible part's height as the layout measures it: a zoom changes
  // the visible part's height and scale together and leaves it, a keyboard
  // takes from it.
  unzoomedHeight() {
    return this.viewport ? this.viewport.height * this.viewport.scale : window.innerHeight;
  }

  // The height that the page makes room for: what a keyboard leaves, and
  // what it takes from the window (the page can scroll that much past its
  // end, for the last lines to stand above the keyboard).
  measure() {
    const root = document.documentElement.style;
    root.setProperty('--visible-height', this.unzoomed + 'px');
    root.setProperty('--keyboard', Math.max(0, Math.round(window.innerHeight - this.unzoomed)) + 'px');
  }

  resized() {
    const height = this.unzoomedHeight();
    if (Math.abs(height - this.unzoomed) < 1) return; // a zoom
    this.unzoomed = height;
    this.measure();
    this.keep();
  }
}
InView.margin = 8; // pixels kept between what is in view and the edge
