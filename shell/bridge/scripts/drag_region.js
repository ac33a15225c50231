// Elements marked data-novra-drag-region move the window on a left press and toggle its
// maximised state on a double press, through the window group's commands.
(function () {
  'use strict';
  const attribute = 'data-novra-drag-region';
  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (event.button !== 0 || !target || typeof target.hasAttribute !== 'function') return;
    if (!target.hasAttribute(attribute)) return;
    event.preventDefault();
    const command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging';
    // A refusal is the answer in this program; the page need not hear of it.
    window.__NOVRA_INTERNALS__.call(command).catch(() => {});
  });
})();
