// The browser edition's frame on one level, in headless Chromium: the page opens the level at
// once (?level=W-N); while a finger holds the middle row and sways it by less than half a cell
// (so every frame draws and no move is taken), the time of each of the browser's calls of the
// game's frame is taken with emscripten's main-loop hooks. Prints the median, the 95th
// percentile and the longest, in milliseconds.
//   node --experimental-websocket frame-time.mjs SERVER SITE_DIR OUT_DIR [LEVEL] [FRAMES] [CHROMIUM]
import fs from 'node:fs';
import path from 'node:path';

import {awaitConsole, capture, evaluate, openBrowser, send, serveEdition, sleep, stopAll} from
    '../../tests/web/webpage.mjs';

const [serverPath, site, out, level = '3-30', frames = '600', chromium = 'chromium'] = process.argv.slice(2);

async function main() {
  const origin = await serveEdition(serverPath, site, out);
  await openBrowser(chromium, out, 540, 960);
  await send('Page.navigate', {url: origin + '?level=' + encodeURIComponent(level)});
  await awaitConsole('Renderer ', 60);
  await sleep(5000);  // the level's atlases decoded and its entrance over
  const touch = (type, x) => send('Input.dispatchTouchEvent',
                                  {type, touchPoints: type === 'touchEnd' ? [] : [{x, y: 480, id: 1}]});
  await send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  await touch('touchStart', 270);
  let measuring = true;
  const measured = evaluate(`new Promise((done) => {
    const times = [], gaps = [];
    let start = 0;
    Module.preMainLoop = () => {
      const now = performance.now();
      if (start) gaps.push(now - start);
      start = now;
    };
    Module.postMainLoop = () => {
      times.push(performance.now() - start);
      if (times.length >= ${Number(frames)}) {
        Module.preMainLoop = Module.postMainLoop = null;
        done({times, gaps});
      }
    };
  })`).finally(() => { measuring = false; });
  for (let step = 0; measuring; ++step) {
    await touch('touchMove', 270 + 40 * Math.sin(step / 4));
    if (step === 30) fs.writeFileSync(path.join(out, 'swaying.png'), await capture());
    await sleep(16);
  }
  const {times, gaps} = await measured;
  await touch('touchEnd', 270);
  const summary = (values) => {
    values.sort((a, b) => a - b);
    const at = (q) => values[Math.min(values.length - 1, Math.floor(q * values.length))].toFixed(2);
    return 'median ' + at(0.5) + ' ms, p95 ' + at(0.95) + ' ms, longest ' + values[values.length - 1].toFixed(2) + ' ms';
  };
  console.log('level ' + level + ', ' + times.length + ' browser frames: the game\'s frame ' + summary(times) +
              '; from one frame to the next ' + summary(gaps));
}

main().then(() => { stopAll(); process.exit(0); },
            (error) => { console.log('FAIL: ' + (error.stack || error)); stopAll(); process.exit(1); });
