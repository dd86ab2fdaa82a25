// The page: seven buttons, and a terminal in which the chosen program holds
// its dialogue (program.js runs it): what it writes is shown as it stands
// (transcript.js) and told to a screen reader (speech.js), and what the user
// types goes to it a line at a time, as a terminal's would.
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
      loading: 'A carregar o programa…',
      unavailable: 'Não foi possível obter o programa. Verifique a ligação à rede e tente de novo.',
      version: 'Versão',
      changes: 'Novidades',
      changesPage: 'changelog.pt.html',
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
      loading: 'Loading the program…',
      unavailable: 'The program could not be fetched. Check the network connection and try again.',
      version: 'Version',
      changes: "What's new",
      changesPage: 'changelog.html',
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

  const view = new Transcript(transcript, keepInView);
  const speech = new Speech(spoken);

  // The line being answered and the text field stay in sight after every
  // write: the terminal shows its end, and the page scrolls so that both
  // stand inside the visible part of the screen (on a phone, the part above
  // the on-screen keyboard). Once the program has ended, the offer to run
  // again and the status below it do, or the offer alone where both do not
  // fit.
  const visible = window.visualViewport;
  const margin = 8;
  function keepInView() {
    terminal.scrollTop = terminal.scrollHeight;
    if (session.hidden) return;
    const running = run && run.status === undefined;
    const needed = shortfall(running);
    if (needed === 0) return;
    window.scrollBy(0, needed);
    // A zoomed page (or a keyboard over one) can have its visible part
    // panned where scrolling the page cannot take it, at the page's top or
    // end: only bringing an element into view moves it.
    if (shortfall(running) !== 0) (running ? line : needed > 0 ? status : again).scrollIntoView({ block: 'nearest' });
  }
  // How far the page must move for what is kept in view to stand in the
  // visible part.
  function shortfall(running) {
    function extent(height) {
      if (!running) {
        const [offer, said] = [again.getBoundingClientRect(), status.getBoundingClientRect()];
        return said.bottom - offer.top + 2 * margin > height ? [offer.top, offer.bottom] : [offer.top, said.bottom];
      }
      const field = line.getBoundingClientRect();
      const last = view.lastLine().getBoundingClientRect();
      if (last.width === 0 && last.height === 0) return [field.top, field.bottom]; // nothing laid out
      return [Math.min(last.top, field.top), Math.max(last.bottom, field.bottom)];
    }
    const viewTop = visible ? visible.offsetTop : 0;
    const height = visible ? visible.height : window.innerHeight;
    const [top, bottom] = extent(height);
    const viewBottom = viewTop + height;
    if (bottom + margin > viewBottom) return bottom + margin - viewBottom;
    if (top - margin < viewTop) return top - margin - viewTop;
    return 0;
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

  // The field is named by the line it stands on, as the program wrote it
  // (the prompt, or every prompt of a paste on one line, its end when long),
  // so that a braille display shows that line and the answer being typed,
  // as a terminal's line reads; on an empty line, by what it is for. It is
  // named again when the program waits with another line before it: a
  // reader that says a focused field's new name (not Orca, in a page) then
  // hears a new prompt, never the same one again. But once the focus has
  // moved to the field, its own name stays until the user first types or
  // pastes there: a reader tells of the move when it comes to it, reading
  // the name then, and one slow to come to it would otherwise name the
  // field by the prompt that it is then told.
  let nameHeld = false;
  function nameField() {
    setName(nameHeld ? '' : view.currentLine());
  }
  function setName(text) {
    let name = text.replace(/\s+/g, ' ').trim();
    if (name.length > Speech.longest) name = '… ' + name.slice(name.indexOf(' ', name.length - Speech.longest) + 1);
    if (name === '') name = texts[language].line;
    if (line.getAttribute('aria-label') !== name) line.setAttribute('aria-label', name);
  }
  function userActed() {
    if (!nameHeld) return;
    nameHeld = false;
    nameField();
  }

  function moveFocus(to) {
    to.focus({ preventScroll: true });
    nameHeld = to === line;
    speech.movedFocus();
  }

  // One run of a program; starting another abandons the one on screen.
  function start(name) {
    if (run) run.program.abandon();
    const current = { name: name, ended: false, status: undefined }; // status: how it ended
    run = current;
    view.clear();
    speech.started();
    status.textContent = '';
    element('session-name').textContent = name;
    session.hidden = false;
    document.body.classList.add('running');
    again.hidden = true;
    endInput.disabled = false;
    clearTimeout(leaving);
    line.disabled = false;
    line.hidden = false;
    line.value = '';
    setName(''); // nothing written yet
    for (const button of document.querySelectorAll('#programs button'))
      button.setAttribute('aria-pressed', String(button.dataset.program === name));
    moveFocus(line);
    keepInView();
    current.program = runProgram(name, {
      written(text) {
        view.show(text);
        speech.written(text);
      },
      waiting() {
        nameField();
        speech.waiting();
      },
      loading() {
        status.textContent = texts[language].loading;
        speech.say(status.textContent);
      },
      running() {
        status.textContent = '';
      },
      ended: (code) => finish(current, code),
    });
  }

  function statusSentence() {
    const t = texts[language];
    if (run.status === null) return t.failed;
    if (run.status === 'unavailable') return t.unavailable;
    return run.status === undefined ? t.loading : t.ended(run.status);
  }

  // Every change first, then the last output: a long transcript is laid out
  // once, not again for each change beside it. The focus moves before the
  // last output and the status are said, so that a reader, which says the
  // newly focused button first, does not cut them off. All of it waits for
  // the page's next frame: Firefox tells of the field's caret, moved when
  // the last answer left it, only at that frame, and a reader told of it
  // after the move takes the field for the focus again. The last output
  // waits too, so that Chromium tells of it and of the move together. The
  // field, disabled, leaves the page half a second after the focus has left
  // it: a reader that comes to the move only once the field it left has
  // gone (Orca, busy with a long paste) takes the focus on "Correr de novo"
  // without telling of it, and stays in its focus mode.
  let leaving = 0;
  function finish(ended, code) {
    ended.ended = true;
    ended.status = code;
    view.hold();
    afterFrame(() => {
      if (run !== ended) return; // another run has begun
      status.textContent = statusSentence();
      line.disabled = true;
      endInput.disabled = true;
      again.hidden = false;
      view.flush();
      moveFocus(again);
      keepInView();
      speech.ended(status.textContent);
      // The end is kept in view as the field leaves, unless the user has
      // moved away from it meanwhile (to choose another program, say).
      leaving = setTimeout(() => {
        const seen = !session.hidden && shortfall(false) === 0;
        line.hidden = true;
        if (seen) keepInView();
      }, 500);
    });
  }
  // Runs fn once the page's next frame is drawn, or after a fifth of a
  // second where no frame comes (a hidden tab).
  function afterFrame(fn) {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      fn();
    };
    requestAnimationFrame(() => setTimeout(once));
    setTimeout(once, 200);
  }

  // The user ends the input: the program reads its end once it has read
  // what was handed over before.
  function endOfInput() {
    run.ended = true;
    line.disabled = true;
    endInput.disabled = true;
    run.program.end();
  }

  // Enter hands over the line with its line end; Ctrl-D hands over what is
  // typed without one or, on an empty line, ends the input; several lines
  // pasted at once go over in order, as if typed ahead.
  function handOver(text) {
    if (!run || run.ended) return;
    speech.answered();
    view.show(text);
    run.program.give(encoder.encode(text));
  }
  line.addEventListener('keydown', (event) => {
    userActed();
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
      if (text === '') endOfInput();
      else handOver(text);
    }
  });
  line.addEventListener('beforeinput', userActed);
  line.addEventListener('paste', (event) => {
    userActed();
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
    endOfInput();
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
    nameField();
    const changes = element('changes'); // on the published site only
    if (changes) changes.href = t.changesPage;
    if (run && status.textContent !== '') status.textContent = statusSentence();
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

  // Programs that cost no network (held in the page, or kept by the site's
  // worker) are made ready at once, compiled beside the page's first paint,
  // so that a press starts one at once; on a first visit to the site, none
  // is fetched before it is asked for.
  if (window.dialogosPrograms || (navigator.serviceWorker && navigator.serviceWorker.controller))
    setTimeout(() => programs.forEach(([name]) => loadProgram(name).catch(() => {})), 0);
})();
