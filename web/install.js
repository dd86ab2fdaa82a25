// The published site only (index.html): registers the service worker that
// keeps the site (the page and every program's file) for use with no network, and says when a newer version has
// arrived, offering to load it; otherwise it takes over at the next start.
'use strict';
(function () {
  if (!('serviceWorker' in navigator)) return;
  const texts = {
    pt: ['Nova versão disponível.', 'Atualizar'],
    en: ['A new version is available.', 'Update'],
  };
  const notice = document.createElement('p');
  notice.id = 'update';
  notice.hidden = true;
  // The words are a live region of their own, which a screen reader tells
  // of when they are added to it; they go in a moment after the notice is
  // shown, since a region that appears with its words already in it is told
  // of by no browser. Until then the same words hold their place, unseen and
  // hidden from readers, so that the button does not move under a finger or
  // a pointer on its way to it.
  const message = document.createElement('span');
  message.setAttribute('role', 'status');
  const button = document.createElement('button');
  button.type = 'button';
  notice.append(message, ' ', button);
  document.querySelector('main').prepend(notice);
  const text = () => texts[document.documentElement.lang === 'en' ? 'en' : 'pt'];
  function translate() {
    const [said, action] = text();
    if (message.firstChild) message.firstChild.textContent = said;
    button.textContent = action;
  }
  function words(shown) {
    const said = document.createElement('span');
    said.textContent = text()[0];
    if (!shown) {
      said.setAttribute('aria-hidden', 'true');
      said.style.visibility = 'hidden';
    }
    message.replaceChildren(said);
  }
  translate();
  new MutationObserver(translate).observe(document.documentElement, {
    attributes: true,
    attributeFilter: ['lang'],
  });

  let asked = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (asked) location.reload();
  });
  function offer(registration) {
    if (!registration.waiting || !navigator.serviceWorker.controller || !notice.hidden) return;
    words(false);
    notice.hidden = false;
    requestAnimationFrame(() => requestAnimationFrame(() => words(true)));
    button.onclick = () => {
      asked = true;
      registration.waiting.postMessage('take over');
    };
  }
  // The worker's file is always asked of the host itself, and asked again
  // at every start of the page (not only when the browser would), so that a
  // version that failed to arrive is tried again at the next visit. With no
  // network, that check fails, as it may. The worker is registered once the
  // page has loaded, so that its taking every file (the programs among
  // them) never competes with the first paint.
  function register() {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(registered);
  }
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
  function registered(registration) {
    if (navigator.serviceWorker.controller) registration.update().catch(() => {});
    offer(registration);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offer(registration);
      });
    });
  }
})();
