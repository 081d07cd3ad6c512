// The parts of a browser run the web tests and benchmarks share: quoxle-server serving the
// edition's folder with a fresh level store on loopback, headless Chromium with one page driven
// through the DevTools protocol (commands, the page's console, screenshots), and a PNG reader.
// Commands go to the page in use (the first, or the one usePage names).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// Every process started here, ended by stopAll.
const children = [];
export function stopAll() {
  for (const child of children) child.kill('SIGTERM');
}
export function sleep(ms) { return new Promise((done) => setTimeout(done, ms)); }

// Waits for a line of a child's output that matches; gives its match.
function awaitLine(stream, pattern, what, seconds) {
  return new Promise((resolve, reject) => {
    let buffer = '';
    const timer = setTimeout(() => reject(new Error('no ' + what + ' within ' + seconds + ' s: ' + buffer)), seconds * 1000);
    stream.on('data', (chunk) => {
      buffer += chunk;
      const match = buffer.match(pattern);
      if (match) { clearTimeout(timer); resolve(match); }
    });
  });
}

// Starts the level service on a free loopback port with the folder as its web root; gives the
// origin it serves.
export async function serveEdition(serverPath, site, out) {
  fs.mkdirSync(out, {recursive: true});
  // The remote configuration names the service's own address, known once it listens: the
  // service re-reads its configuration file on SIGHUP.
  const config = path.join(out, 'config.json');
  const writeConfig = (url) => fs.writeFileSync(config, JSON.stringify({ServerStatus: 1, ServerURL: url}));
  writeConfig('http://127.0.0.1:8088/');
  const server = spawn(serverPath, ['--listen', '127.0.0.1:0', '--db', 'sqlite:' + path.join(out, 'levels.db'),
                                    '--config', config, '--web-root', site, '--no-access-log'],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  children.push(server);
  server.stderr.pipe(fs.createWriteStream(path.join(out, 'server.log')));
  const [, port] = await awaitLine(server.stderr, /listening on 127\.0\.0\.1:(\d+)/, 'listening service', 30);
  const origin = 'http://127.0.0.1:' + port + '/';
  writeConfig(origin);
  server.kill('SIGHUP');
  return origin;
}

// --- the DevTools connection: one page session on the browser's socket ---
let socket, sessionId, nextId = 0;
const pending = new Map();
// The console of each page, by its session; consoleLines is the first page's.
const pageLines = new Map();
export const consoleLines = [];
const consoleWaiters = [];
export function send(method, params = {}, session = sessionId) {
  const id = ++nextId;
  socket.send(JSON.stringify({id, method, params, sessionId: session}));
  return new Promise((resolve, reject) => pending.set(id, {resolve, reject, method}));
}
function onMessage(event) {
  const message = JSON.parse(event.data);
  if (message.id && pending.has(message.id)) {
    const {resolve, reject, method} = pending.get(message.id);
    pending.delete(message.id);
    if (message.error) reject(new Error(method + ': ' + message.error.message)); else resolve(message.result);
    return;
  }
  if (message.method === 'Runtime.consoleAPICalled') {
    const text = message.params.args.map((a) => a.value !== undefined ? String(a.value) : (a.description || '')).join(' ');
    const lines = pageLines.get(message.sessionId);
    if (!lines) return;
    lines.push(text);
    for (const waiter of [...consoleWaiters]) {
      if (waiter.lines === lines && text.includes(waiter.text)) {
        consoleWaiters.splice(consoleWaiters.indexOf(waiter), 1);
        waiter.resolve(text);
      }
    }
  }
}
export function linesOf(session = sessionId) { return pageLines.get(session); }
// Waits for a console line of the page in use holding the text, counting only lines from the
// given index on.
export async function awaitConsole(text, seconds = 20, from = 0) {
  const lines = linesOf();
  if (lines.slice(from).some((line) => line.includes(text))) return;
  await new Promise((resolve, reject) => {
    const waiter = {text, resolve, lines};
    consoleWaiters.push(waiter);
    setTimeout(() => reject(new Error('no "' + text + '" in the console within ' + seconds + ' s')), seconds * 1000);
  });
}
export async function evaluate(expression) {
  const result = await send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
  if (result.exceptionDetails) throw new Error(expression + ': ' + result.exceptionDetails.text);
  return result.result.value;
}

// Starts headless Chromium and attaches to a new page of the given size (the page in use).
export async function openBrowser(chromium, out, width, height) {
  // Players are not root; Chromium refuses to start as root with its sandbox on.
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--remote-debugging-port=0',
                 '--user-data-dir=' + path.join(out, 'profile'), '--window-size=' + width + ',' + height,
                 '--autoplay-policy=document-user-activation-required', 'about:blank'];
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const browser = spawn(chromium, flags, {stdio: ['ignore', 'ignore', 'pipe']});
  children.push(browser);
  const [, endpoint] = await awaitLine(browser.stderr, /DevTools listening on (ws:\S+)/, 'DevTools endpoint', 60);
  socket = new WebSocket(endpoint);
  socket.addEventListener('message', onMessage);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  sessionId = (await openPage(width, height, consoleLines)).session;
}

// Another page (a tab) of the same browser, with the same stored data; gives its session and
// target, and leaves the page in use as it was.
export async function openPage(width, height, lines = []) {
  // Each in a window of its own, so that every page is drawn (a tab behind another is not).
  const {targetId} = await send('Target.createTarget', {url: 'about:blank', newWindow: true}, undefined);
  const {sessionId: session} = await send('Target.attachToTarget', {targetId, flatten: true}, undefined);
  pageLines.set(session, lines);
  await send('Runtime.enable', {}, session);
  await send('Page.enable', {}, session);
  await send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: true}, session);
  return {session, targetId};
}
export function usePage(session) { sessionId = session; }
export function pageInUse() { return sessionId; }

export async function capture() {
  const {data} = await send('Page.captureScreenshot', {format: 'png'});
  return Buffer.from(data, 'base64');
}

export function decodePng(png) {
  let offset = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const kind = png.toString('ascii', offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return {width, height, pixel: (x, y) => {
    const i = y * stride + x * channels;
    return [pixels[i], pixels[i + 1], pixels[i + 2]];
  }};
}
