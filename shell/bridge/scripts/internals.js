// The internals object (read-only members), the labels of the window and web view this page
// runs in, and the security pattern in force.
(function () {
  'use strict';
  const internals =
    window.__NOVRA_INTERNALS__ ||
    Object.defineProperty(window, '__NOVRA_INTERNALS__', { value: {} }).__NOVRA_INTERNALS__;
  if (Object.prototype.hasOwnProperty.call(internals, 'metadata')) return;
  const metadata = Object.freeze({
    currentWindow: Object.freeze({ label: __NOVRA_WINDOW_LABEL__ }),
    currentWebview: Object.freeze({ label: __NOVRA_WEBVIEW_LABEL__ }),
  });
  Object.defineProperty(internals, 'metadata', { value: metadata, enumerable: true });
  // The security pattern in force.
  Object.defineProperty(internals, 'pattern', { value: __NOVRA_PATTERN__, enumerable: true });
})();
