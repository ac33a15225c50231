// Callbacks the shell's replies are delivered to, each under a random unsigned 32-bit number.
(function () {
  'use strict';
  const internals =
    window.__NOVRA_INTERNALS__ ||
    Object.defineProperty(window, '__NOVRA_INTERNALS__', { value: {} }).__NOVRA_INTERNALS__;
  if (Object.prototype.hasOwnProperty.call(internals, 'registerCallback')) return;
  const callbacks = new Map();

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function registerCallback(callback, once = false) {
    let id = randomId();
    while (callbacks.has(id)) id = randomId();
    callbacks.set(
      id,
      once
        ? (value) => {
            callbacks.delete(id);
            return callback(value);
          }
        : callback,
    );
    return id;
  }

  function removeCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, value) {
    const callback = callbacks.get(id);
    if (callback) callback(value);
    else console.warn(`no callback is registered under ${id}; the page may have been reloaded`);
  }

  for (const [name, value] of Object.entries({ registerCallback, removeCallback, runCallback })) {
    Object.defineProperty(internals, name, { value, enumerable: true });
  }
})();
