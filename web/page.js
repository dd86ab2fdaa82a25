// The page: seven buttons, and a terminal in which the chosen program holds
// its dialogue. Each program is a module (dialogosPrograms[name]) started
// with this page as its host: what it writes is shown as it stands, and
// what the user types goes to it a line at a time, as a terminal's would.
'use strict';
(function () {
  const programs = [
    ['nextdate', 'Que data se segue a um dia?', 'Which date follows a given day?'],
    ['vehicletax', 'Quanto custa o selo de um veículo?', 'What is the tax on a vehicle?'],
    ['Idades', 'A que grupo pertence uma idade?', 'Which age group does an age belong to?'],
    ['weightavg', 'Qual é a média dos pesos de 60 ou mais?', 'What is the mean of the weights of 60 or more?'],
    ['fivemeans', 'Que médias dão cinco valores?', 'Which means do five values give?'],
    ['polygon', 'Que figura tem tantos lados?', 'Which figure has that many sides?'],
    ['lettercount', 'Quantas vezes aparece o primeiro carácter?', 'How often does the first character occur?'],
  ];
  const texts = {
    pt: {
      title: 'Diálogos',
      intro: 'Sete pequenos programas que respondem a perguntas do dia a dia. Escolha um:',
      help: 'Escreva onde está o cursor e prima Enter. Ctrl-D numa linha vazia termina a entrada.',
      endInput: 'Fim da entrada',
      again: 'Correr de novo',
      line: 'Resposta ao programa',
      language: 'English',
      ended: (status) =>
        status === 0
          ? 'O programa terminou com sucesso (estado 0).'
          : status === 1
            ? 'O programa terminou com o estado 1: uma resposta não era um número, ou a entrada acabou antes.'
            : 'O programa terminou com o estado ' + status + '.',
      failed: 'O programa não pôde correr neste navegador.',
    },
    en: {
      title: 'Dialogos',
      intro: 'Seven small programs that answer everyday questions, in Portuguese. Choose one:',
      help: 'Type where the cursor is and press Enter. Ctrl-D on an empty line ends the input.',
      endInput: 'End of input',
      again: 'Run again',
      line: 'Answer to the program',
      language: 'Português',
      ended: (status) =>
        status === 0
          ? 'The program ended successfully (status 0).'
          : status === 1
            ? 'The program ended with status 1: an answer was not a number, or the input ended first.'
            : 'The program ended with status ' + status + '.',
      failed: 'The program could not run in this browser.',
    },
  };

  const element = (id) => document.getElementById(id);
  const session = element('session');
  const terminal = element('terminal');
  const transcript = element('transcript');
  const line = element('line');
  const status = element('status');
  const endInput = element('end-input');
  const again = element('again');
  const spoken = element('spoken');
  const encoder = new TextEncoder();
  let language = 'pt';
  let run = null; // the dialogue on screen

  // What the program writes goes to the screen once per frame: a long run of
  // output then costs one layout, not one for each write.
  let unshown = '';
  let frame = 0;
  function show(text) {
    unshown += text;
    if (frame === 0 && unshown !== '') frame = requestAnimationFrame(showNow);
  }
  function showNow() {
    cancelAnimationFrame(frame);
    frame = 0;
    if (unshown === '') return;
    const text = tail.data + unshown;
    unshown = '';
    const cut = text.lastIndexOf('\n') + 1;
    addLines(text.slice(0, cut));
    tail.data = text.slice(cut);
    keepInView();
  }

  // The line being answered and the text field stay in sight after every
  // write: the terminal shows its end, and the page scrolls so that both
  // stand inside the visible part of the screen (on a phone, the part above
  // the on-screen keyboard). Once the program has ended, the status and the
  // offer to run again do.
  const visible = window.visualViewport;
  function keepInView() {
    terminal.scrollTop = terminal.scrollHeight;
    if (session.hidden) return;
    const running = run && run.status === undefined;
    function extent() {
      if (!running) return [status.getBoundingClientRect().top, again.getBoundingClientRect().bottom];
      const field = line.getBoundingClientRect();
      const last = lastLine().getBoundingClientRect();
      if (last.width === 0 && last.height === 0) return [field.top, field.bottom]; // nothing laid out
      return [Math.min(last.top, field.top), Math.max(last.bottom, field.bottom)];
    }
    const margin = 8;
    // How far the page must move for the extent to stand in the visible part.
    function shortfall() {
      const [top, bottom] = extent();
      const viewTop = visible ? visible.offsetTop : 0;
      const viewBottom = viewTop + (visible ? visible.height : window.innerHeight);
      if (bottom + margin > viewBottom) return bottom + margin - viewBottom;
      if (top - margin < viewTop) return top - margin - viewTop;
      return 0;
    }
    const needed = shortfall();
    if (needed === 0) return;
    window.scrollBy(0, needed);
    // A zoomed page (or a keyboard over one) can have its visible part
    // panned where scrolling the page cannot take it, at the page's top or
    // end: only bringing an element into view moves it.
    if (shortfall() !== 0) (running ? line : needed > 0 ? again : status).scrollIntoView({ block: 'nearest' });
  }
  // The transcript's last line that holds text, with the field if it is
  // on it.
  function lastLine() {
    const range = document.createRange();
    if (tail.data !== '' || block === null) {
      range.selectNodeContents(tail);
      return range;
    }
    const text = block.firstChild;
    const end = text.data.length - 1; // its line end
    range.setStart(text, text.data.lastIndexOf('\n', end - 1) + 1);
    range.setEnd(text, end);
    return range;
  }
  // The height that an on-screen keyboard takes from the window.
  function measureView() {
    const height = visible ? visible.height : window.innerHeight;
    const root = document.documentElement.style;
    root.setProperty('--visible-height', height + 'px');
    root.setProperty('--keyboard', Math.max(0, window.innerHeight - height) + 'px');
  }
  if (visible) {
    visible.addEventListener('resize', () => {
      measureView();
      keepInView();
    });
  }
  measureView();

  // What a screen reader says. The transcript and the status change in ways
  // that readers would say again and again, or not at all (a text that
  // grows, a line moved into a block), so neither is a live region; what
  // the program writes is told through one region off screen instead, each
  // piece as a paragraph of its own added at the end, never changed. A piece
  // is said when the program waits for the user, and when it ends, before
  // the sentence that says how it ended: the user hears each prompt before
  // answering it and each result once. The user's own answers are not said
  // again (the reader says the keys as they are typed). A long paste answers
  // many prompts at once: only the end of what they wrote is said, with a
  // line said many times in a row said once, so that the reader does not
  // speak for an hour. What is to be said is added a frame after it is
  // asked for, and a quarter of a second after a move of the focus (to the
  // text field at the start, to "Correr de novo" at the end), so that the
  // move reaches the reader first even when the browser is slow to tell of
  // it: a reader says the newly focused control at once, cutting off what
  // it was saying. What is to be said at once (the last output and the
  // status) is one paragraph, in order: paragraphs added together may reach
  // a reader in any order. Pieces already said are removed only when the user
  // acts (a program started, an answer given), never beside an addition: a
  // reader finds an added piece by its place in the region, which a removal
  // would change before the reader has come to it.
  const longest = 300; // characters said at once
  let unsaid = '';
  let toSay = [];
  let focusMoved = -Infinity;
  function moveFocus(to) {
    to.focus({ preventScroll: true });
    focusMoved = performance.now();
  }
  function say(text) {
    toSay.push(text);
    if (toSay.length > 1) return;
    const batch = toSay;
    const wait = Math.max(0, focusMoved + 250 - performance.now());
    setTimeout(() =>
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          if (batch !== toSay) return; // a new run began
          toSay = [];
          const piece = document.createElement('p');
          piece.textContent = batch.join('\n');
          spoken.append(piece);
        }),
      ),
      wait,
    );
  }
  function written(text) {
    unsaid += text;
    if (unsaid.length > 16 * longest) unsaid = unsaid.slice(-2 * longest);
  }
  function sayWritten() {
    let text = unsaid;
    unsaid = '';
    if (text.length > longest) {
      // From the start of a line or of a field (tab), runs of one said once.
      const tail = text.slice(-longest);
      const fields = tail.slice(tail.search(/[\n\t]/) + 1).split(/(?<=[\n\t])/);
      text = '… ' + fields.filter((field, i) => field.trim() !== (fields[i - 1] || '').trim()).join('');
    }
    if (text.trim() !== '') say(text);
  }

  // Whole lines stand in blocks of a few thousand, each laid out on its own,
  // so that a transcript of a hundred thousand lines stays quick; the line
  // being written (the prompt, the cursor) stays inline, with the text field
  // after it. The transcript's text is the same.
  const linesPerBlock = 2000;
  let tail = document.createTextNode('');
  let block = null;
  let blockLines = 0;
  function addLines(text) {
    for (let at = 0; at < text.length; ) {
      if (block === null || blockLines >= linesPerBlock) {
        block = document.createElement('span');
        block.className = 'lines';
        block.append('');
        blockLines = 0;
        transcript.insertBefore(block, tail);
      }
      let end = at;
      while (end < text.length && blockLines < linesPerBlock) {
        end = text.indexOf('\n', end) + 1;
        blockLines++;
      }
      block.firstChild.appendData(text.slice(at, end));
      at = end;
    }
  }
  function clearTranscript() {
    unshown = '';
    showNow();
    transcript.textContent = '';
    tail = document.createTextNode('');
    transcript.append(tail);
    block = null;
  }

  // One run of a program. Its input is what has been handed over and not yet
  // read; a read with nothing there waits for the next line or the end.
  function start(name) {
    if (run) run.abandoned = true; // its pending read never wakes: it stops there
    const current = {
      name: name,
      pending: [],
      ended: false,
      wake: null,
      abandoned: false,
      decoder: new TextDecoder(),
      status: undefined, // how it ended: its exit status, or null if it could not run
    };
    run = current;
    clearTranscript();
    unsaid = '';
    toSay = [];
    spoken.textContent = '';
    status.textContent = '';
    element('session-name').textContent = name;
    session.hidden = false;
    document.body.classList.add('running');
    again.hidden = true;
    endInput.disabled = false;
    line.disabled = false;
    line.hidden = false;
    line.value = '';
    for (const button of document.querySelectorAll('#programs button'))
      button.setAttribute('aria-pressed', String(button.dataset.program === name));
    moveFocus(line);
    keepInView();

    function take(bytes) {
      let got = 0;
      while (got < bytes.length && current.pending.length > 0) {
        const chunk = current.pending[0];
        const n = Math.min(chunk.length, bytes.length - got);
        bytes.set(chunk.subarray(0, n), got);
        got += n;
        if (n === chunk.length) current.pending.shift();
        else current.pending[0] = chunk.subarray(n);
      }
      return got;
    }
    current.give = function (bytes) {
      current.pending.push(bytes);
      if (current.wake) current.wake();
    };
    current.end = function () {
      current.ended = true;
      line.disabled = true;
      endInput.disabled = true;
      if (current.wake) current.wake();
    };

    const host = {
      name: name,
      read(bytes) {
        if (current.pending.length > 0 || current.ended) return take(bytes);
        sayWritten();
        return new Promise((resolve) => {
          current.wake = () => {
            if (current.abandoned) return;
            current.wake = null;
            resolve(take(bytes));
          };
        });
      },
      write(fd, bytes) {
        if (current.abandoned) return null;
        const text = current.decoder.decode(bytes, { stream: true });
        show(text);
        written(text);
        return null;
      },
    };
    const stopped = {}; // thrown to leave the program once it has ended
    function quit(code) {
      if (!current.abandoned) finish(current, code);
      throw stopped;
    }
    function failed(error) {
      if (error === stopped || current.abandoned) return;
      finish(current, null);
      console.error(error);
    }
    try {
      const module = window.dialogosPrograms[name]({ host: host, quit: quit });
      module.ready
        .then(() => module.ccall('main', 'number', [], [], { async: true }))
        .then((code) => module._exit(code))
        .catch(failed);
    } catch (error) {
      failed(error);
    }
  }

  function statusSentence() {
    const t = texts[language];
    return run.status === null ? t.failed : t.ended(run.status);
  }

  // Every change first, then the last output: a long transcript is laid out
  // once, not again for each change beside it. The focus moves before the
  // last output and the status are said, so that a reader, which says the
  // newly focused button first, does not cut them off.
  function finish(ended, code) {
    ended.ended = true;
    ended.status = code;
    status.textContent = statusSentence();
    line.disabled = true;
    line.hidden = true;
    endInput.disabled = true;
    again.hidden = false;
    showNow();
    moveFocus(again);
    keepInView();
    sayWritten();
    say(status.textContent);
  }

  // Enter hands over the line with its line end; Ctrl-D hands over what is
  // typed without one or, on an empty line, ends the input; several lines
  // pasted at once go over in order, as if typed ahead.
  function handOver(text) {
    if (!run || run.ended) return;
    if (spoken.childElementCount > 20) spoken.textContent = '';
    show(text);
    run.give(encoder.encode(text));
  }
  line.addEventListener('keydown', (event) => {
    if (!run || run.ended) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      const text = line.value;
      line.value = '';
      handOver(text + '\n');
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      const text = line.value;
      line.value = '';
      if (text === '') run.end();
      else handOver(text);
    }
  });
  line.addEventListener('paste', (event) => {
    const pasted = event.clipboardData.getData('text').replace(/\r\n?/g, '\n');
    if (!pasted.includes('\n')) return;
    event.preventDefault();
    const whole =
      line.value.slice(0, line.selectionStart) + pasted + line.value.slice(line.selectionEnd);
    const cut = whole.lastIndexOf('\n') + 1;
    line.value = whole.slice(cut);
    handOver(whole.slice(0, cut));
  });
  line.addEventListener('input', () => {
    line.style.width = Math.max(14, line.value.length + 2) + 'ch';
  });
  terminal.addEventListener('click', () => {
    if (!line.disabled && !window.getSelection().toString()) line.focus();
  });
  endInput.addEventListener('click', () => {
    if (!run || run.ended) return;
    const text = line.value;
    line.value = '';
    if (text !== '') handOver(text);
    run.end();
  });
  again.addEventListener('click', () => start(run.name));

  function translate() {
    const t = texts[language];
    document.documentElement.lang = language === 'pt' ? 'pt-PT' : 'en';
    document.title = t.title;
    for (const node of document.querySelectorAll('[data-text]')) node.textContent = t[node.dataset.text];
    for (const node of document.querySelectorAll('.question'))
      node.textContent = programs[node.dataset.index][language === 'pt' ? 1 : 2];
    const toggle = element('language');
    toggle.textContent = t.language;
    toggle.lang = language === 'pt' ? 'en' : 'pt-PT';
    line.setAttribute('aria-label', t.line);
    if (run && run.status !== undefined) status.textContent = statusSentence();
  }
  element('language').addEventListener('click', () => {
    language = language === 'pt' ? 'en' : 'pt';
    translate();
  });

  const list = element('programs');
  // Each program is a card: a button named after it (its visible text is its
  // name) and its question beside it, which describes it. The button's
  // pressable area covers the whole card.
  programs.forEach(([name], index) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.program = name;
    button.setAttribute('aria-pressed', 'false');
    button.textContent = name;
    const question = document.createElement('span');
    question.className = 'question';
    question.dataset.index = String(index);
    question.id = 'question-' + name;
    button.setAttribute('aria-describedby', question.id);
    button.addEventListener('click', () => start(name));
    item.append(button, question);
    list.append(item);
  });
  translate();
})();
