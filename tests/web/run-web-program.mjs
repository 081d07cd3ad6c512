// Runs a program scripts/web-build built for the browser's toolchain, in node; skipped (77) when
// the browser edition was not built.
//   node run-web-program.mjs PROGRAM.js
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';

const program = process.argv[2];
if (!fs.existsSync(program)) {
  console.log('SKIP: no ' + program + ' (scripts/web-build makes it)');
  process.exit(77);
}
const run = spawnSync(process.execPath, [program], {stdio: 'inherit'});
process.exit(run.status === null ? 1 : run.status);
