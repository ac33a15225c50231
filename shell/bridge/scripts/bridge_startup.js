// Bridge start-up: holds the run's invoke key and sends each call to the shell, as a bridge
// request while the engine lets those through and as a bridge message after the first one
// fails. The placeholders are filled when the shell starts.
(function () {
  'use strict';
  const osName = __NOVRA_OS_NAME__;
  const channelFetchCommand = __NOVRA_CHANNEL_FETCH_COMMAND__;
  const invokeKey = __NOVRA_INVOKE_KEY__;
  const postMessage = (text) => (__NOVRA_PROCESS_MESSAGE__)(text);
  // The bridge scheme and header names: { scheme, callback, error, invokeKey, channelId, responseStatus }.
  const names = __NOVRA_BRIDGE_NAMES__;

  const internals =
    window.__NOVRA_INTERNALS__ ||
    Object.defineProperty(window, '__NOVRA_INTERNALS__', { value: {} }).__NOVRA_INTERNALS__;
  const define = (name, value, enumerable = true) => {
    if (!Object.prototype.hasOwnProperty.call(internals, name)) {
      Object.defineProperty(internals, name, { value, enumerable });
    }
  };

  const statusHeader = names.responseStatus;
  // Set once a bridge request of this page failed: every later call goes as a message.
  let requestsBlocked = false;

  function fileAddress(path, scheme = 'asset') {
    const encoded = encodeURIComponent(path);
    return osName === 'windows' ? `http://${scheme}.localhost/${encoded}` : `${scheme}://localhost/${encoded}`;
  }

  function isBytes(payload) {
    return payload instanceof ArrayBuffer || ArrayBuffer.isView(payload);
  }

  // Exactly the bytes a view covers, as fetch sends them: not the whole buffer behind it.
  function viewBytes(payload) {
    return payload instanceof ArrayBuffer
      ? new Uint8Array(payload)
      : new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
  }

  function sendMessage({ cmd, callback, error, payload, options }) {
    const body = isBytes(payload) ? Array.from(viewBytes(payload)) : payload;
    postMessage(
      JSON.stringify({
        cmd,
        callback,
        error,
        payload: body,
        options: { headers: (options && options.headers) || {}, customProtocolIpcBlocked: requestsBlocked },
        invokeKey,
      }),
    );
  }

  function readReply(response) {
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    if (type === 'application/json') return response.json();
    if (type === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  function sendRequest(call) {
    const { cmd, callback, error, payload, options } = call;
    const bytes = isBytes(payload);
    // The page's extra headers first, so they cannot replace the shell's own.
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', bytes ? 'application/octet-stream' : 'application/json');
    headers.set(names.callback, String(callback));
    headers.set(names.error, String(error));
    headers.set(names.invokeKey, invokeKey);
    fetch(fileAddress(cmd, names.scheme), { method: 'POST', body: bytes ? payload : JSON.stringify(payload), headers }).then(
      (response) => {
        // A call the shell dropped without a reply: neither callback runs.
        if (response.status === 204 && !response.headers.has(statusHeader)) return undefined;
        const id = response.headers.get(statusHeader) === 'ok' ? callback : error;
        return readReply(response).then(
          (value) => internals.runCallback(id, value),
          (reason) => internals.runCallback(error, String(reason)),
        );
      },
      (reason) => {
        console.warn(`bridge request for "${cmd}" failed (${reason}); sending calls as messages from now on`);
        requestsBlocked = true;
        try {
          sendMessage(call);
        } catch (failure) {
          internals.runCallback(error, String(failure));
        }
      },
    );
  }

  function sendCall(call) {
    if (requestsBlocked) sendMessage(call);
    else sendRequest(call);
  }

  define('fileAddress', fileAddress);
  // Defining sendCall makes the bridge ready for queued calls.
  define('sendCall', sendCall, false);
  define(
    'fetchChannelData',
    (channelId) => internals.call(channelFetchCommand, {}, { headers: { [names.channelId]: String(channelId) } }),
    false,
  );
})();
