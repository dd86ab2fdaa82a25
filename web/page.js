// The page: seven buttons, and a terminal in which the chosen program holds
// its dialogue (dialogue.js): what it writes is shown as it stands
// (transcript.js) and told to a screen reader (speech.js), what the user
// types goes to it a line at a time, as a terminal's would (field.js), and
// the line being answered stays in view (inview.js). This file holds the
// catalogue, the texts in both languages, the cards, and the wiring.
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
      licence: 'Licença MIT',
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
      licence: 'MIT licence',
      changes: "What's new",
      changesPage: 'changelog.html',
    },
  };

  const element = (id) => document.getElementById(id);
  const session = element('session');
  const terminal = element('terminal');
  const status = element('status');
  const endInput = element('end-input');
  const again = element('again');
  let language = 'pt';

  const speech = new Speech(element('spoken'));
  const field = new AnswerField(element('line'), {
    accepts: () => dialogue.taking,
    answer: (text) => dialogue.give(text),
    end: () => dialogue.endInput(),
    ownName: () => texts[language].line,
    focusMoved: () => speech.movedFocus(),
  });
  const view = new Transcript(element('transcript'), () => inView.keep());
  const inView = new InView({
    session,
    terminal,
    field: element('line'),
    again,
    status,
    lastLine: () => view.lastLine(),
  });
  const dialogue = new Dialogue({ view, speech, field, inView, again, endInput, status, sentence: statusSentence });

  // The words for how a run stands (how: undefined while it loads, its
  // status once it has ended, null if it could not run, 'unavailable' if
  // its file could not be had).
  function statusSentence(how) {
    const t = texts[language];
    if (how === null) return t.failed;
    if (how === 'unavailable') return t.unavailable;
    return how === undefined ? t.loading : t.ended(how);
  }

  function start(name) {
    element('session-name').textContent = name;
    session.hidden = false;
    document.body.classList.add('running');
    for (const button of document.querySelectorAll('#programs button'))
      button.setAttribute('aria-pressed', String(button.dataset.program === name));
    dialogue.start(name);
  }

  terminal.addEventListener('click', () => {
    if (!window.getSelection().toString()) field.focusIfOpen();
  });
  endInput.addEventListener('click', () => {
    if (!dialogue.taking) return;
    const text = field.take();
    if (text !== '') dialogue.give(text);
    dialogue.endInput();
  });
  again.addEventListener('click', () => start(dialogue.name));
  // The licence's notice, shown and hidden by its name at the foot. Not a
  // details element: Chromium then lays out a long transcript many times
  // over (a paste of 20,000 weights took 44 s instead of 0.7 s).
  const licence = element('licence');
  licence.addEventListener('click', () => {
    const shown = licence.getAttribute('aria-expanded') !== 'true';
    licence.setAttribute('aria-expanded', String(shown));
    element('licence-text').hidden = !shown;
  });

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
    field.rename();
    const changes = element('changes'); // on the published site only
    if (changes) changes.href = t.changesPage;
    dialogue.retranslate();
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
