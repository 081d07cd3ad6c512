// A new player of the browser edition, in headless Chromium driven through its DevTools protocol:
// quoxle-server serves the web folder (--web-root) and a fresh level store on loopback; the page
// is opened, the title awaited, Play pressed, level 1-1's lesson played by synthetic touches to
// its star, the page reloaded and the star read back from what the browser stored, then the
// challenge tab opened against the same service. A second page of the game open meanwhile saves
// nothing over the first one's data, and is given the data once the first has gone; sound starts
// at the first touch; the title is drawn at other viewport shapes. Screenshots are kept in the
// output folder. Prints the time from opening the page to the title, and the size of the
// edition's files.
//   node --experimental-websocket browser-play.mjs SERVER SITE_DIR OUT_DIR [CHROMIUM]
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {awaitConsole, capture, consoleLines, decodePng, evaluate, linesOf, openBrowser, openPage, pageInUse, send,
        serveEdition, sleep, stopAll, usePage} from './webpage.mjs';

const [serverPath, site, out, chromiumArg] = process.argv.slice(2);
const chromium = chromiumArg || 'chromium';
const WIDTH = 540, HEIGHT = 960;
// The viewport of the page in use.
let width = WIDTH, height = HEIGHT;
let secondPage = null;

function log(text) { console.log(text); }
async function fail(text) {
  console.log('FAIL: ' + text);
  try { await screenshot('failed.png'); } catch (e) { /* the browser may be gone */ }
  writeConsoles();
  finish(1);
}
function writeConsoles() {
  fs.writeFileSync(path.join(out, 'console.log'), consoleLines.join('\n') + '\n');
  if (secondPage) fs.writeFileSync(path.join(out, 'console-second.log'), linesOf(secondPage.session).join('\n') + '\n');
}
function finish(code) {
  stopAll();
  process.exit(code);
}
process.on('unhandledRejection', (reason) => fail(String(reason && reason.stack || reason)));

// --- pictures ---
async function screenshot(name) {
  fs.writeFileSync(path.join(out, name), await capture());
}
// Stage coordinates (1280 units from top to bottom, origin at the centre, y up) to page pixels
// of a viewport at least as wide as 9:16 (the stage fills its height).
function px(x, y) { return [width / 2 + x * height / 1280, height / 2 - y * height / 1280]; }
async function pixelAt(x, y) {
  const [u, v] = px(x, y);
  return decodePng(await capture()).pixel(Math.round(u), Math.round(v));
}
async function waitForPixel(x, y, test, what, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (test(await pixelAt(x, y))) return;
    await sleep(100);
  }
  await fail(what + ' never showed');
}
// The sum of a square of pixels around a stage point: it changes when what is drawn there does.
async function regionSum(x, y, half) {
  const picture = decodePng(await capture());
  const [u, v] = px(x, y);
  let sum = 0;
  for (let j = Math.round(v) - half; j < Math.round(v) + half; ++j)
    for (let i = Math.round(u) - half; i < Math.round(u) + half; ++i) sum += picture.pixel(i, j).reduce((a, b) => a + b);
  return sum;
}
const isGreen = ([r, g, b]) => g > r + 40 && g > b + 40;
const isCream = ([r, g, b]) => r > 230 && g > 230 && b > 210;

// --- touches ---
function touch(type, x, y) {
  const [u, v] = px(x, y);
  return send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: u, y: v, id: 1}]});
}
async function tap(x, y) {
  await touch('touchStart', x, y);
  await sleep(50);
  await touch('touchEnd', x, y);
}
// A finger drag: down, a move every 20 ms along the line for 0.2 s, up.
async function drag(x0, y0, x1, y1) {
  await touch('touchStart', x0, y0);
  for (let i = 1; i <= 10; ++i) {
    await sleep(20);
    await touch('touchMove', x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
  }
  await touch('touchEnd', x1, y1);
}

// Taps until the console says the tap was taken (a fade may still hold touches back).
async function tapUntil(x, y, text, from) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    await tap(x, y);
    const end = Date.now() + 3000;
    while (Date.now() < end) {
      if (linesOf().slice(from).some((line) => line.includes(text))) return;
      await sleep(100);
    }
  }
  await fail('no "' + text + '" after tapping ' + x + ', ' + y);
}
// A move of the lesson: the drag, then the move counter (its digit at stage -121, -553) must
// change within 10 s, then the slide's animation ends.
async function move(x0, y0, x1, y1) {
  const before = await regionSum(-121, -553, 20);
  await drag(x0, y0, x1, y1);
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    if (await regionSum(-121, -553, 20) !== before) { await sleep(600); return; }
    await sleep(100);
  }
  await fail('the drag ' + [x0, y0, x1, y1].join(' ') + ' was not taken as a move');
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    log('SKIP: no browser edition in ' + site + ' (scripts/web-build makes it)');
    process.exit(77);
  }
  fs.rmSync(out, {recursive: true, force: true});
  fs.mkdirSync(out, {recursive: true});

  const origin = await serveEdition(serverPath, site, out);
  await openBrowser(chromium, out, WIDTH, HEIGHT);
  await send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});

  // The title: the play button drawn.
  const opened = Date.now();
  await send('Page.navigate', {url: origin});
  await awaitConsole('Renderer ', 60);
  await waitForPixel(-100, -225, isGreen, "the title screen's play button", 60);
  const titleMs = Date.now() - opened;
  await sleep(400);  // the menu's fade-in: buttons take touches once it is over
  await screenshot('title.png');
  const firstPage = pageInUse();

  // Sound waits for the player's first touch (the browsers' rule).
  const audioState = () => evaluate("typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'");
  const soundBefore = await audioState();
  if (soundBefore !== 'suspended') await fail('the sound before the first touch is ' + soundBefore);

  // A second page of the game beside the first: it starts from what is stored, and says that it
  // does not save.
  secondPage = await openPage(WIDTH, HEIGHT);
  usePage(secondPage.session);
  await send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  await send('Page.navigate', {url: origin});
  await awaitConsole('another page of the game holds the player data', 60);
  await awaitConsole('is in use by another running instance of the game', 60);
  await waitForPixel(-100, -225, isGreen, "the second page's play button", 60);
  await sleep(1000);
  await screenshot('second-page.png');
  usePage(firstPage);

  // Level 1-1's lesson, played by touches: one refused slide, then R1, D1, R0, R2.
  await tapUntil(0, -225, 'First game: level 1-1', 0);
  const soundEnd = Date.now() + 5000;
  let soundAfter = await audioState();
  while (soundAfter !== 'running' && Date.now() < soundEnd) { await sleep(100); soundAfter = await audioState(); }
  if (soundAfter !== 'running') await fail('the sound after the first touch is ' + soundAfter);
  await waitForPixel(-200, 40, isCream, "the lesson's first card", 20);
  await sleep(500);
  await screenshot('lesson.png');
  await drag(-210, -70, -210, 80);
  await sleep(1000);
  await move(-210, -70, -60, -70);  // R1
  await move(0, -70, 0, -220);      // D1
  await move(0, -280, 150, -280);   // R0
  await drag(0, 140, 150, 140);     // R2 wins
  await awaitConsole('level 1-1 reached state 2');
  const saved = await evaluate('Module.quoxleSaves');
  await sleep(2000);
  await screenshot('won.png');
  const savedAfter = await evaluate('Module.quoxleSaves');
  if (!(savedAfter > 0)) await fail('the player data was never copied into the browser\'s storage');

  // The second page changes its copy of the data (its player starts the lesson too): nothing of
  // it reaches the browser's storage.
  usePage(secondPage.session);
  await tapUntil(0, -225, 'First game: level 1-1', 0);
  await sleep(1500);
  const secondSaves = await evaluate('Module.quoxleSaves');
  if (secondSaves !== 0) await fail('the second page copied its data out ' + secondSaves + ' times');
  const secondFrom = linesOf().length;
  usePage(firstPage);

  // A reload starts from nothing but what the browser stored. The first page has gone: the
  // second is given the data, finds that the first saved since it read it, and never saves.
  const reloadFrom = consoleLines.length;
  await send('Page.reload', {ignoreCache: true});
  await awaitConsole('Renderer ', 60, reloadFrom);
  const progress = await evaluate(
    "(() => { const f = '/data/quoxle/preferences.sqlite'; return FS.analyzePath(f).exists ? " +
    "btoa(String.fromCharCode(...FS.readFile(f))) : ''; })()").catch(() => '');
  if (!progress) await fail('no stored preferences after the reload');
  const store = path.join(out, 'reloaded.sqlite');
  fs.writeFileSync(store, Buffer.from(progress, 'base64'));
  const query = spawnSync('sqlite3', ['file:' + store + '?mode=ro', "SELECT value FROM preferences WHERE key = 'PlayerProgress'"], {encoding: 'utf8'});
  if (!query.stdout.includes('"CamLvlSta":"1-1:2,"')) await fail('stored progress after the reload: ' + query.stdout + query.stderr);
  usePage(secondPage.session);
  await awaitConsole('this page now holds the player data', 30, secondFrom);
  await awaitConsole('was saved by another writer since this run read it', 30, secondFrom);
  await sleep(500);
  await screenshot('second-page-never-saving.png');
  usePage(firstPage);
  // The second page, which can never save, lets the data go: the reloaded page saves.
  const holdEnd = Date.now() + 30000;
  while (!(await evaluate('Module.quoxleHoldsData'))) {
    if (Date.now() > holdEnd) await fail('the reloaded page was never given the player data');
    await sleep(200);
  }
  await send('Target.closeTarget', {targetId: secondPage.targetId}, undefined);

  // The title at other shapes of the viewport: the stage fills the height, the sides are filled.
  await waitForPixel(-100, -225, isGreen, "the title's play button after the reload", 60);
  await sleep(3500);  // the band saying the data is saved again goes
  for (const [w, h] of [[720, 960], [1366, 768], [1920, 1080], [WIDTH, HEIGHT]]) {
    await send('Emulation.setDeviceMetricsOverride', {width: w, height: h, deviceScaleFactor: 1, mobile: w < h});
    width = w;
    height = h;
    await sleep(1000);
    await waitForPixel(-100, -225, isGreen, 'the play button at ' + w + 'x' + h, 20);
    await screenshot('title-' + w + 'x' + h + '.png');
  }

  // The challenge tab against the same service: the player is made, the list answers.
  // Play leads to the world map, whose first visit of the day opens the wheel: closed unspun.
  await tapUntil(0, -225, 'Wheel last play date', reloadFrom);
  await sleep(1000);
  await tap(0, -450);
  await sleep(800);
  await tapUntil(0, 320, 'World map: world 1 chosen', reloadFrom);
  await sleep(1500);
  await screenshot('grid.png');
  await tapUntil(0, 416, 'Message box: internet_connection_required_title', reloadFrom);
  await sleep(800);
  await tapUntil(170, -225, 'Message box:  / ', reloadFrom);
  await sleep(1000);
  await tapUntil(0, -275, 'Challenge list Recent page 1: 0 levels', reloadFrom);
  await sleep(1000);
  await screenshot('challenges.png');

  let bytes = 0, gzipped = 0;
  for (const name of fs.readdirSync(site)) {
    const data = fs.readFileSync(path.join(site, name));
    bytes += data.length;
    gzipped += zlib.gzipSync(data, {level: 9}).length;
  }
  writeConsoles();
  log('title after ' + titleMs + ' ms; edition ' + (bytes / 1e6).toFixed(1) + ' MB, ' + (gzipped / 1e6).toFixed(1) +
      ' MB gzipped; saves before/after the win ' + saved + '/' + savedAfter + '; sound ' + soundBefore + ' before the first touch, ' + soundAfter + ' after');
  log('PASS: level 1-1 won by touch in Chromium, its star read back after a reload and kept from a second page, the challenge list shown; captures in ' + out);
  finish(0);
}

main().catch((error) => fail(error.stack || String(error)));
