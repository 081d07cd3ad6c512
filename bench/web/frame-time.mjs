// The browser edition's frame on one level, in headless Chromium, measured as the desktop's
// headless frame is: the page opens the level at once and draws every frame
// (?level=W-N&draw-every-frame), and each frame is timed from the browser's call of the game's
// frame (emscripten's main-loop hooks) to the moment its picture is drawn: a one-pixel read of
// the picture at the end of the frame waits for the GPU process to finish its drawing. Prints the
// median, the 95th percentile and the longest in milliseconds (also of the main thread's part,
// before that wait), then the same of a canvas that is only cleared (the browser's own floor),
// and the medians as JSON on the last line.
//   node --experimental-websocket frame-time.mjs SERVER SITE_DIR OUT_DIR [LEVEL] [FRAMES] [CHROMIUM]
import fs from 'node:fs';
import path from 'node:path';

import {awaitConsole, capture, evaluate, openBrowser, send, serveEdition, sleep, stopAll} from
    '../../tests/web/webpage.mjs';

const [serverPath, site, out, level = '3-30', frames = '600', chromium = 'chromium'] = process.argv.slice(2);

async function main() {
  const origin = await serveEdition(serverPath, site, out);
  await openBrowser(chromium, out, 540, 960);
  await send('Page.navigate', {url: origin + '?draw-every-frame&level=' + encodeURIComponent(level)});
  await awaitConsole('Renderer ', 60);
  await sleep(5000);  // the level's atlases decoded and its entrance over
  fs.writeFileSync(path.join(out, 'level.png'), await capture());
  const {times, mains, gaps} = await evaluate(`new Promise((done) => {
    const times = [], mains = [], gaps = [], pixel = new Uint8Array(4);
    let start = 0;
    Module.preMainLoop = () => {
      const now = performance.now();
      if (start) gaps.push(now - start);
      start = now;
    };
    Module.postMainLoop = () => {
      const gl = Module.ctx;
      mains.push(performance.now() - start);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      times.push(performance.now() - start);
      if (times.length >= ${Number(frames)}) {
        Module.preMainLoop = Module.postMainLoop = null;
        done({times, mains, gaps});
      }
    };
  })`);
  const summary = (values) => {
    values.sort((a, b) => a - b);
    const at = (q) => values[Math.min(values.length - 1, Math.floor(q * values.length))];
    return {text: 'median ' + at(0.5).toFixed(2) + ' ms, p95 ' + at(0.95).toFixed(2) + ' ms, longest ' +
                  values[values.length - 1].toFixed(2) + ' ms', median: at(0.5)};
  };
  const frame = summary(times);
  console.log('level ' + level + ', ' + times.length + ' browser frames drawn to the end: ' + frame.text +
              '; of which the main thread\'s part ' + summary(mains).text + '; from one frame to the next ' +
              summary(gaps).text);
  // The floor of that measure: a page whose canvas of the same size is only cleared each frame,
  // timed the same way.
  await send('Page.navigate', {url: 'about:blank'});
  await sleep(500);
  const floor = summary(await evaluate(`new Promise((done) => {
    const canvas = document.createElement('canvas');
    canvas.width = 540;
    canvas.height = 960;
    document.body.style.margin = '0';
    document.body.appendChild(canvas);
    const gl = canvas.getContext('webgl', {alpha: false, antialias: false});
    const times = [], pixel = new Uint8Array(4);
    const frame = () => {
      const start = performance.now();
      gl.clearColor(Math.random(), 0.5, 0.5, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      times.push(performance.now() - start);
      if (times.length < ${Number(frames)}) requestAnimationFrame(frame); else done(times);
    };
    requestAnimationFrame(frame);
  })`));
  console.log('a canvas only cleared each frame, the same way: ' + floor.text);
  console.log(JSON.stringify({browserFrameMs: frame.median, floorMs: floor.median}));
}

main().then(() => { stopAll(); process.exit(0); },
            (error) => { console.log('FAIL: ' + (error.stack || error)); stopAll(); process.exit(1); });
