// The page's text field (web/platform/PageTextField.cpp): while one of the
// game's text inputs is shown, an <input id="solmea-text-field"> lies over
// it, unseen (the game draws the field), so that the player's tap lands on
// the input and the browser focuses it within the tap: iOS opens the
// keyboard and its input method only for a focus inside the gesture, and
// the game's own focus comes a frame later. That focus gives the game's
// input the keyboard; while the game gives it the keyboard, the input is
// focused, and when the game takes it away the input is blurred and stays
// laid over the field for the next tap, until the field goes.
// Every edit sends the whole value to the game, which cuts it to the
// field's limit and writes the cut value back; the input method's
// composition goes to the game as it runs; Enter (the keyboard's send key)
// and Escape go as the window's keys. Keys typed here go no further: SDL
// listens for keys on the whole window (its keyboard element is left there,
// so that keys pressed anywhere else on the page still reach the game) and
// would take them as the game's keys too.
Module['solmeaTextField'] = (function () {
  // The reference screen the game lays its fields out on.
  var referenceWidth = 1080, referenceHeight = 1920;
  // The keys that end typing in the window, by their DOM names.
  var windowKeys = { Enter: 'Return', Escape: 'Escape' };
  var input = null;
  // The engine's host while the input is laid over a field; 0 while not.
  var host = 0;
  var field = [0, 0, 0, 0];
  // Whether a field is shown under the input, and whether it has the game's keyboard.
  var laid = false;
  var keyboard = false;
  var composing = false;

  function call(fn, text) {
    if (!host) return;
    var stack = stackSave();
    try {
      fn(host, allocateUTF8OnStack(text));
    } finally {
      stackRestore(stack);
    }
  }

  // The field's rect, in reference pixels, through the canvas's CSS box,
  // where the game's picture keeps its shape and is centred, as SDL draws it.
  function place() {
    if (!host) return;
    var box = Module['canvas'].getBoundingClientRect();
    var scale = Math.min(box.width / referenceWidth, box.height / referenceHeight);
    var left = box.left + (box.width - referenceWidth * scale) / 2;
    var top = box.top + (box.height - referenceHeight * scale) / 2;
    input.style.left = left + field[0] * scale + 'px';
    input.style.top = top + field[1] * scale + 'px';
    input.style.width = field[2] * scale + 'px';
    input.style.height = field[3] * scale + 'px';
  }

  function make() {
    input = document.createElement('input');
    input.id = 'solmea-text-field';
    input.type = 'text';
    input.setAttribute('enterkeyhint', 'send');
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('spellcheck', 'false');
    // Unseen, so that neither its text nor the browser's marks of a
    // composition show over the game's drawing; 16 px at least, or iOS
    // zooms the page in on focus.
    input.style.cssText =
      'display: none; position: fixed; z-index: 10; box-sizing: border-box; margin: 0; ' +
      'padding: 0; border: 0; outline: none; opacity: 0; font-size: 16px;';
    document.body.appendChild(input);

    input.addEventListener('focus', function () {
      if (host && !keyboard) _solmea_text_field_focused(host);
    });
    input.addEventListener('input', function (event) {
      // While composing, the value holds the composition too; its end sends it.
      if (!composing && !event.isComposing) call(_solmea_text_field_edited, input.value);
    });
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionupdate', function (event) {
      call(_solmea_text_field_composing, event.data);
    });
    input.addEventListener('compositionend', function () {
      composing = false;
      call(_solmea_text_field_composing, '');
      call(_solmea_text_field_edited, input.value);
    });
    input.addEventListener('keydown', function (event) {
      event.stopPropagation();
      var name = windowKeys[event.key];
      if (!name || event.isComposing || event.keyCode === 229) return;
      event.preventDefault();
      call(_solmea_text_field_key, name);
    });
    ['keyup', 'keypress', 'mousedown', 'mouseup'].forEach(function (type) {
      input.addEventListener(type, function (event) { event.stopPropagation(); });
    });
    window.addEventListener('resize', place);
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(place).observe(Module['canvas']);
  }

  function layOver(engineHost, rect) {
    if (!input) make();
    host = engineHost;
    field = rect;
    input.style.display = 'block';
    place();
  }

  // Neither laid over a field nor with the keyboard: the input goes.
  function goIfUnused() {
    if (laid || keyboard) return;
    host = 0;
    if (input) input.style.display = 'none';
  }

  return {
    // A field is shown at the rect, with the game's keyboard or not yet.
    lay: function (engineHost, rect) {
      laid = true;
      layOver(engineHost, rect);
    },
    unlay: function () {
      laid = false;
      goIfUnused();
    },
    // The game gives the field the keyboard; when the player's tap focused
    // the input, this comes from that focus and finds it focused already.
    show: function (engineHost, rect, text) {
      keyboard = true;
      composing = false;
      layOver(engineHost, rect);
      input.value = text;
      input.focus({ preventScroll: true });
    },
    // The game's text after it cut an edit or set it; an edit the input
    // method is still composing is left alone and sends its own at its end.
    setText: function (text) {
      if (input && !composing) input.value = text;
    },
    // Whatever the player had typed is the game's already.
    hide: function () {
      keyboard = false;
      composing = false;
      if (input) input.blur();
      goIfUnused();
    },
  };
})();
