// The call operation: a promise settled by one of two one-shot callbacks. Calls made before
// the bridge start-up script has run wait in a queue polled every 50 ms.
(function () {
  'use strict';
  const internals =
    window.__NOVRA_INTERNALS__ ||
    Object.defineProperty(window, '__NOVRA_INTERNALS__', { value: {} }).__NOVRA_INTERNALS__;
  if (Object.prototype.hasOwnProperty.call(internals, 'call')) return;
  const pollIntervalMs = 50;
  const waiting = [];
  let poll = null;

  const isReady = () => typeof internals.sendCall === 'function';

  function whenReady(send) {
    if (isReady() && waiting.length === 0) {
      send();
      return;
    }
    waiting.push(send);
    if (poll !== null) return;
    poll = setInterval(() => {
      if (!isReady()) return;
      clearInterval(poll);
      poll = null;
      for (const queued of waiting.splice(0)) queued();
    }, pollIntervalMs);
  }

  function call(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = internals.registerCallback((value) => {
        internals.removeCallback(error);
        resolve(value);
      }, true);
      const error = internals.registerCallback((value) => {
        internals.removeCallback(callback);
        reject(value);
      }, true);
      // A call that cannot be sent (a bad header name, a payload JSON cannot hold) fails on
      // its own, and the calls queued behind it still go out.
      whenReady(() => {
        try {
          internals.sendCall({ cmd, callback, error, payload, options });
        } catch (failure) {
          internals.removeCallback(callback);
          internals.removeCallback(error);
          reject(String(failure));
        }
      });
    });
  }

  Object.defineProperty(internals, 'call', { value: call, enumerable: true });
})();
