"use strict";
// What a test page says on its way, and any error it does not catch: the test prints the last
// of these when a result does not come.
const said = (note) => fetch("/progress", {method: "POST", body: String(note)}).catch(() => {});
window.addEventListener("error", (event) => said(`uncaught: ${event.message} (${event.filename}:${event.lineno})`));
window.addEventListener("unhandledrejection", (event) => said(`unhandled rejection: ${event.reason}`));
said(`loaded ${location.pathname}, bridge ${typeof window.__NOVRA_INTERNALS__}`);
