// A paste as a user makes one: text is selected in a scratch field of the
// page's own and copied with Ctrl-C, the focus goes back to the field with its
// selection as it was, and Ctrl-V pastes it there. The copy puts the text on
// the clipboard as it stands, line ends and all (a text area's own value
// would have every CR made an LF). Works through any driver
// of the interface in puppeteer.js. (A constructed ClipboardEvent is no
// substitute: Firefox ignores the text it carries.)
'use strict';

module.exports = async function paste(page, text) {
  await page.evaluate((copied) => {
    const field = document.activeElement;
    const scratch = document.createElement('textarea');
    scratch.value = copied;
    scratch.style.position = 'fixed';
    scratch.style.top = '0';
    scratch.style.opacity = '0';
    document.body.append(scratch);
    window.dialogosPasteInto = [field, field.selectionStart, field.selectionEnd, scratch];
    document.addEventListener(
      'copy',
      (event) => {
        event.clipboardData.setData('text/plain', copied);
        event.preventDefault();
      },
      { once: true },
    );
    scratch.focus();
    scratch.select();
  }, text);
  await page.down('Control');
  await page.press('c');
  await page.up('Control');
  await page.evaluate(() => {
    const [field, start, end, scratch] = window.dialogosPasteInto;
    delete window.dialogosPasteInto;
    scratch.remove();
    field.focus();
    field.setSelectionRange(start, end);
  });
  await page.down('Control');
  await page.press('v');
  await page.up('Control');
};
