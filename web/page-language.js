// The game's language on a page: the browser's first, Japanese when it is
// any kind of Japanese and English otherwise, as on a phone. The game is
// told through its command line (--language TAG); the page's own words (the
// loading line, the hint to turn the phone) follow it too.
(function () {
  var languages = (typeof navigator !== 'undefined' && navigator.languages) || [];
  var first = languages.length ? languages[0] : (navigator.language || '');
  var tag = /^[A-Za-z0-9_-]{1,35}$/.test(first) ? first : '';
  var japanese = tag === '' || /^ja($|[-_])/i.test(tag);
  Module['solmeaLanguage'] = japanese ? 'ja' : 'en';
  Module['arguments'] = Module['arguments'] || [];
  if (tag) Module['arguments'].push('--language', tag);
  Module['solmeaWords'] = japanese
    ? { title: 'ソルメアRPG', loading: '読み込み中…', turnUpright: '縦向きでお遊びください' }
    : { title: 'Solmea RPG', loading: 'Loading…', turnUpright: 'Please turn your phone upright' };
  document.documentElement.lang = Module['solmeaLanguage'];
  document.title = Module['solmeaWords'].title;
  var status = document.getElementById('status');
  if (status) status.textContent = Module['solmeaWords'].loading;
})();
