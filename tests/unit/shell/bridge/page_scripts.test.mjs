// The page scripts run in a bare script context with a stubbed fetch, message channel and
// document: the call operation's roads, its callbacks and the drag-region handler.
import assert from 'node:assert/strict';
import { webcrypto } from 'node:crypto';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const scriptsDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../../shell/bridge/scripts');
const source = (name) => readFileSync(path.join(scriptsDir, `${name}.js`), 'utf8');
const supportScripts = ['marker', 'internals', 'callbacks', 'call', 'drag_region'];
const key = 'abcdefghij0123456789';
// As the shell fills them in (shell/bridge/names.h).
const bridgeNames = {
  scheme: 'ipc',
  callback: 'Novra-Callback',
  error: 'Novra-Error',
  invokeKey: 'Novra-Invoke-Key',
  channelId: 'Novra-Channel-Id',
  responseStatus: 'Novra-Response',
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function startupScript(osName) {
  return source('bridge_startup')
    .replace('__NOVRA_OS_NAME__', JSON.stringify(osName))
    .replace('__NOVRA_CHANNEL_FETCH_COMMAND__', JSON.stringify('plugin:channel|fetch'))
    .replace('__NOVRA_INVOKE_KEY__', JSON.stringify(key))
    .replace('__NOVRA_PROCESS_MESSAGE__', 'window.messageChannel.post')
    .replace('__NOVRA_BRIDGE_NAMES__', JSON.stringify(bridgeNames));
}

function supportScript(name) {
  return source(name)
    .replace('__NOVRA_WINDOW_LABEL__', '"main"')
    .replace('__NOVRA_WEBVIEW_LABEL__', '"main"')
    .replace('__NOVRA_PATTERN__', '"brownfield"');
}

// One page: fetch answers with respond(url, init) (a Response, or a thrown error).
function makePage({ respond = () => new Response(null, { status: 204 }), osName = 'linux', withStartup = true } = {}) {
  const page = { requests: [], messages: [], warnings: [], listeners: {} };
  const context = {
    console: { warn: (text) => page.warnings.push(String(text)), error: () => {}, log: () => {} },
    // Node 18 (Debian 12's) has no global crypto in modules; its Web Crypto is the same object.
    crypto: webcrypto,
    setInterval: (...args) => setInterval(...args),
    clearInterval: (...args) => clearInterval(...args),
    Headers,
    fetch: async (url, init) => {
      page.requests.push({ url, init });
      return respond(url, init);
    },
    messageChannel: {
      post(text) {
        assert.equal(this, context.messageChannel, 'the message function is called on its handler object');
        page.messages.push(JSON.parse(text));
      },
    },
    document: { addEventListener: (type, listener) => (page.listeners[type] = listener) },
  };
  context.window = context;
  vm.createContext(context);
  page.run = (script) => vm.runInContext(script, context);
  page.window = context;
  if (withStartup) page.run(startupScript(osName));
  for (const name of supportScripts) page.run(supportScript(name));
  page.internals = context.__NOVRA_INTERNALS__;
  return page;
}

function reply(body, { status = 'ok', type = 'application/json' } = {}) {
  return new Response(body, { status: 200, headers: { 'Content-Type': type, 'Novra-Response': status } });
}

async function settled(promise, ms = 150) {
  return Promise.race([promise.then((value) => ({ value }), (reason) => ({ reason })), sleep(ms).then(() => 'pending')]);
}

test('a bridge request carries the call and settles by the response status', async () => {
  const refusal = JSON.stringify('Command plugin:window|set_title not allowed by ACL');
  const page = makePage({ respond: () => reply(refusal, { status: 'error' }) });
  const outcome = await settled(page.internals.call('plugin:window|set_title', undefined, { headers: { 'X-Extra': '1', 'Novra-Invoke-Key': 'forged' } }));
  assert.deepEqual(outcome, { reason: 'Command plugin:window|set_title not allowed by ACL' });

  const [{ url, init }] = page.requests;
  assert.equal(url, 'ipc://localhost/plugin%3Awindow%7Cset_title');
  assert.equal(init.method, 'POST');
  assert.equal(init.body, '{}');
  assert.equal(init.headers.get('Content-Type'), 'application/json');
  assert.equal(init.headers.get('Novra-Invoke-Key'), key, 'page headers cannot replace the key');
  assert.equal(init.headers.get('X-Extra'), '1');
  for (const name of ['Novra-Callback', 'Novra-Error']) {
    const id = Number(init.headers.get(name));
    assert.ok(Number.isInteger(id) && id >= 0 && id < 2 ** 32, `${name} is an unsigned 32-bit number`);
  }

  // Both callbacks are gone once one has run.
  page.internals.runCallback(Number(init.headers.get('Novra-Callback')), 'late');
  page.internals.runCallback(Number(init.headers.get('Novra-Error')), 'late');
  assert.equal(page.warnings.length, 2);
});

test('replies are read by content type', async () => {
  const cases = [
    [reply('{"a":[1]}'), { value: { a: [1] } }],
    [reply('plain words', { type: 'text/plain' }), { value: 'plain words' }],
    [reply(new Uint8Array([1, 2]), { type: 'application/octet-stream' }), 'bytes'],
    [new Response('missing Origin header', { status: 500, headers: { 'Content-Type': 'text/plain' } }), { reason: 'missing Origin header' }],
  ];
  for (const [response, expected] of cases) {
    const page = makePage({ respond: () => response });
    const outcome = await settled(page.internals.call('greet', { n: 1 }));
    if (expected === 'bytes') assert.deepEqual([...new Uint8Array(outcome.value)], [1, 2]);
    else assert.deepEqual(outcome, expected);
  }
});

test('a call the shell dropped runs neither callback', async () => {
  const page = makePage();
  assert.equal(await settled(page.internals.call('greet')), 'pending');
  assert.deepEqual(page.warnings, []);
});

test('a failed request switches the page to bridge messages', async () => {
  const page = makePage({ respond: () => { throw new TypeError('blocked by policy'); } });
  const first = page.internals.call('plugin:window|set_title', { title: 'x' }, { headers: { 'Novra-Channel-Id': '4' } });
  await sleep(20);
  assert.equal(page.requests.length, 1);
  assert.equal(page.warnings.length, 1);
  assert.equal(page.messages.length, 1);
  const [message] = page.messages;
  assert.deepEqual(
    { ...message, callback: 0, error: 0 },
    {
      cmd: 'plugin:window|set_title',
      callback: 0,
      error: 0,
      payload: { title: 'x' },
      options: { headers: { 'Novra-Channel-Id': '4' }, customProtocolIpcBlocked: true },
      invokeKey: key,
    },
  );

  // The shell answers a message by running the callback runner in the page.
  page.run(`window.__NOVRA_INTERNALS__.runCallback(${message.error}, "Command plugin:window|set_title not allowed by ACL")`);
  assert.deepEqual(await settled(first), { reason: 'Command plugin:window|set_title not allowed by ACL' });

  // Later calls skip the request road entirely.
  const second = page.internals.call('greet');
  await sleep(20);
  assert.equal(page.requests.length, 1);
  assert.equal(page.messages.length, 2);
  page.run(`window.__NOVRA_INTERNALS__.runCallback(${page.messages[1].callback}, {"ok":true})`);
  assert.equal((await settled(second)).value.ok, true);  // an object of the page's own realm
});

test('calls made before the bridge is ready wait and go out in order', async () => {
  const page = makePage({ withStartup: false, respond: () => reply('1') });
  const first = page.internals.call('first');
  const second = page.internals.call('second');
  await sleep(120);
  assert.equal(page.requests.length, 0);

  page.run(startupScript('linux'));
  await sleep(80);
  assert.deepEqual(page.requests.map((r) => r.url), ['ipc://localhost/first', 'ipc://localhost/second']);
  assert.deepEqual(await settled(first), { value: 1 });
  assert.deepEqual(await settled(second), { value: 1 });
});

test('a typed-array view sends exactly its own bytes on both roads', async () => {
  for (const make of ['whole.subarray(2, 5)', 'new DataView(whole.buffer, 2, 3)', 'whole.slice(2, 5).buffer']) {
    // Made in the page's own realm, as a page's script makes them.
    const viewIn = (page) => page.run(`(() => { const whole = new Uint8Array([9, 9, 1, 2, 3, 9]); return ${make}; })()`);
    const byRequest = makePage();
    byRequest.internals.call('bytes', viewIn(byRequest));
    await sleep(10);
    const sent = byRequest.requests[0].init;
    assert.equal(sent.headers.get('Content-Type'), 'application/octet-stream');
    assert.deepEqual([...new Uint8Array(await new Response(sent.body).arrayBuffer())], [1, 2, 3]);

    const byMessage = makePage({ respond: () => { throw new TypeError('blocked'); } });
    byMessage.internals.call('bytes', viewIn(byMessage));
    await sleep(10);
    assert.deepEqual(byMessage.messages[0].payload, [1, 2, 3]);
  }
});

test('a call that cannot be sent fails alone; the rest still go out', async () => {
  const badHeaders = { headers: { 'not a header name': '1' } };
  const cyclic = {};
  cyclic.self = cyclic;

  // Queued before the bridge is ready.
  const queued = makePage({ withStartup: false, respond: () => reply('1') });
  const calls = ['first', 'bad', 'last'].map((cmd) => settled(queued.internals.call(cmd, {}, cmd === 'bad' ? badHeaders : undefined), 400));
  queued.run(startupScript('linux'));
  const [first, bad, last] = await Promise.all(calls);
  assert.deepEqual(queued.requests.map((r) => r.url), ['ipc://localhost/first', 'ipc://localhost/last']);
  assert.deepEqual([first, last], [{ value: 1 }, { value: 1 }]);
  assert.match(bad.reason, /TypeError/);

  // Sent at once, on either road; the failed call leaves no callbacks behind.
  const direct = makePage({ respond: () => reply('1') });
  assert.match((await settled(direct.internals.call('bad', cyclic))).reason, /TypeError/);
  const blocked = makePage({ respond: () => { throw new TypeError('blocked'); } });
  assert.match((await settled(blocked.internals.call('bad', cyclic))).reason, /TypeError/);
  assert.match((await settled(blocked.internals.call('bad', cyclic))).reason, /TypeError/);
  assert.deepEqual(direct.warnings, []);
});

test('the marker and the internals object are read-only', () => {
  const page = makePage();
  assert.equal(page.window.__NOVRA_SHELL__, true);
  page.run('window.__NOVRA_SHELL__ = false; window.__NOVRA_INTERNALS__ = {}; window.__NOVRA_INTERNALS__.call = null;');
  assert.equal(page.window.__NOVRA_SHELL__, true);
  assert.equal(page.window.__NOVRA_INTERNALS__, page.internals);
  for (const name of ['call', 'registerCallback', 'removeCallback', 'runCallback', 'fileAddress', 'metadata', 'pattern']) {
    const descriptor = Object.getOwnPropertyDescriptor(page.internals, name);
    assert.ok(descriptor && !descriptor.writable && !descriptor.configurable, name);
  }
  assert.equal(page.internals.metadata.currentWindow.label, 'main');
  assert.equal(page.internals.metadata.currentWebview.label, 'main');
  assert.equal(page.internals.pattern, 'brownfield');
  assert.throws(() => page.run('"use strict"; window.__NOVRA_INTERNALS__.metadata.currentWindow.label = "x"'));
});

test('callbacks: random ids, one-shot removal, unknown ids warn', () => {
  const page = makePage();
  const seen = [];
  const lasting = page.internals.registerCallback((value) => seen.push(value));
  const once = page.internals.registerCallback((value) => seen.push(`once ${value}`), true);
  page.internals.runCallback(lasting, 1);
  page.internals.runCallback(lasting, 2);
  page.internals.runCallback(once, 3);
  page.internals.runCallback(once, 4);
  page.internals.removeCallback(lasting);
  page.internals.runCallback(lasting, 5);
  assert.deepEqual(seen, [1, 2, 'once 3']);
  assert.equal(page.warnings.length, 2);
});

test('file addresses per operating system', () => {
  assert.equal(makePage().internals.fileAddress('a b/c'), 'asset://localhost/a%20b%2Fc');
  assert.equal(makePage({ osName: 'windows' }).internals.fileAddress('x|y', 'ipc'), 'http://ipc.localhost/x%7Cy');
});

test('drag regions ask the window group to move or maximise', async () => {
  const page = makePage({ respond: () => reply(JSON.stringify('refused'), { status: 'error' }) });
  const element = (marked) => ({ hasAttribute: (name) => marked && name === 'data-novra-drag-region' });
  const press = (target, button, detail) =>
    page.listeners.mousedown({ target, button, detail, preventDefault() {} });
  press(element(true), 0, 1);
  press(element(true), 0, 2);
  press(element(true), 2, 1);
  press(element(false), 0, 1);
  press(null, 0, 1);
  await sleep(20);
  assert.deepEqual(page.requests.map((r) => decodeURIComponent(r.url)), [
    'ipc://localhost/plugin:window|start_dragging',
    'ipc://localhost/plugin:window|internal_toggle_maximize',
  ]);
});
