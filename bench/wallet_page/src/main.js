// A wallet-like page for the benchmark: a balance chart and a 200-row transaction list,
// rendered at start. It reports its own paint and load times to the bench service, then
// waits for the service to ask for 100 re-renders of the list, then for further tasks
// (a scripted scroll, a polling spell) while the service hands them out.
import * as echarts from "echarts";
import { HDNodeWallet, Mnemonic, formatUnits, getAddress, keccak256, toUtf8Bytes } from "ethers";
import { h, render } from "preact";

const ROWS = 200;
const RERENDERS = 100;

// A fixed seed: every run renders the same page.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

const KINDS = ["Received", "Sent", "Swap", "Staking reward", "Fee"];
const STATUSES = ["Confirmed", "Pending", "Confirmed", "Confirmed"];

// The addresses are derived once, as a wallet keeps them; each render draws new amounts.
const addressBook = [];
for (let index = 0; index < ROWS; index++) {
  // Checksummed as a wallet shows them: one Keccak-256 hash per address.
  addressBook.push(getAddress(keccak256(toUtf8Bytes(`counterparty:${index}`)).slice(0, 42)));
}

function transactions(seed) {
  const next = generator(seed);
  const rows = [];
  let time = Date.UTC(2026, 0, 1);
  for (let index = 0; index < ROWS; index++) {
    time += Math.floor(next() * 36e5 * 30);
    const kind = KINDS[Math.floor(next() * KINDS.length)];
    const incoming = kind === "Received" || kind === "Staking reward";
    const wei = BigInt(Math.round(next() * 250000)) * 10n ** 16n;
    rows.push({
      id: `${seed}-${index}`,
      time,
      kind,
      address: addressBook[index],
      amount: (incoming ? 1 : -1) * Number(formatUnits(wei, 18)),
      status: STATUSES[Math.floor(next() * STATUSES.length)],
    });
  }
  return rows;
}

const money = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" });
const date = new Intl.DateTimeFormat("en-US", { dateStyle: "medium", timeStyle: "short", timeZone: "UTC" });

function TransactionList({ rows }) {
  return h("table", null,
    h("thead", null, h("tr", null, ["Date", "Type", "Address", "Status", "Amount"].map((name) => h("th", { key: name }, name)))),
    h("tbody", null, rows.map((row) =>
      h("tr", { key: row.id, class: row.amount >= 0 ? "in" : "out" },
        h("td", null, date.format(row.time)),
        h("td", null, row.kind),
        h("td", { class: "address" }, `${row.address.slice(0, 10)}…${row.address.slice(-6)}`),
        h("td", null, h("span", { class: "status" }, row.status)),
        h("td", { class: "amount" }, money.format(row.amount))))));
}

function chartOption(rows) {
  let balance = 10000;
  const points = rows.map((row) => [row.time, (balance += row.amount)]);
  return {
    animation: false,
    grid: { left: 60, right: 20, top: 20, bottom: 30 },
    tooltip: { trigger: "axis" },
    xAxis: { type: "time" },
    yAxis: { type: "value", scale: true },
    series: [{ type: "line", showSymbol: false, areaStyle: { opacity: 0.15 }, data: points }],
  };
}

// The account's address from a phrase, as a wallet derives it at start (the phrase is built from
// fixed entropy: this page holds nothing of value).
const account = HDNodeWallet.fromMnemonic(Mnemonic.fromEntropy("0x" + "5a".repeat(16)), "m/44'/60'/0'/0/0");
document.getElementById("account").textContent = account.address;

const chart = echarts.init(document.getElementById("chart"));
const list = document.getElementById("list");
const balance = document.getElementById("balance");

function show(seed) {
  const rows = transactions(seed);
  render(h(TransactionList, { rows }), list);
  chart.setOption(chartOption(rows));
  balance.textContent = money.format(rows.reduce((sum, row) => sum + row.amount, 10000));
}

show(1);

function report(result) {
  return fetch("/report", { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(result) });
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

function firstContentfulPaint() {
  return new Promise((resolve) => {
    const found = performance.getEntriesByName("first-contentful-paint")[0];
    if (found) return resolve(found.startTime);
    new PerformanceObserver((entries, observer) => {
      const entry = entries.getEntriesByName("first-contentful-paint")[0];
      if (entry) {
        observer.disconnect();
        resolve(entry.startTime);
      }
    }).observe({ type: "paint", buffered: true });
  });
}

// Scrolls the page from top to bottom, a fixed step a frame, and returns the frames'
// timestamps as requestAnimationFrame gives them; it ends where the page stops moving.
function scrollThrough(step) {
  return new Promise((resolve) => {
    const stamps = [];
    window.scrollTo(0, 0);
    let last = -1;
    requestAnimationFrame(function frame(stamp) {
      stamps.push(stamp);
      if (window.scrollY === last) return resolve({ stamps, height: document.documentElement.scrollHeight });
      last = window.scrollY;
      window.scrollBy(0, step);
      requestAnimationFrame(frame);
    });
  });
}

// What a wallet does while it is open: asks its service for news every 250 ms and redraws.
function poll(seconds) {
  return new Promise((resolve) => {
    let seed = 1000;
    const timer = setInterval(async () => {
      await fetch("/poll").catch(() => {});
      show(seed++);
    }, 250);
    setTimeout(() => {
      clearInterval(timer);
      resolve(seed - 1000);
    }, seconds * 1000);
  });
}

const tasks = {
  async scroll({ step }) {
    const { stamps, height } = await scrollThrough(step);
    const intervals = stamps.slice(1).map((stamp, index) => stamp - stamps[index]);
    return { height, intervals };
  },
  async poll({ seconds }) {
    return { redraws: await poll(seconds) };
  },
};

window.addEventListener("load", async () => {
  const loaded = performance.now();
  const paint = await firstContentfulPaint();
  await report({ kind: "loaded", timeOrigin: performance.timeOrigin, firstContentfulPaint: paint, load: loaded });
  const asked = await fetch("/rerender");
  if (!asked.ok) return;
  const started = performance.now();
  for (let round = 2; round < RERENDERS + 2; round++) {
    show(round);
    await nextFrame();
  }
  await report({ kind: "rerendered", milliseconds: performance.now() - started });
  // Further tasks, one at a time, for as long as the service hands them out.
  for (;;) {
    const next = await fetch("/next");
    if (!next.ok) return;
    const task = await next.json();
    await report({ kind: task.kind, ...(await tasks[task.kind](task)) });
  }
});
