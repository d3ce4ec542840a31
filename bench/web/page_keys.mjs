// SPDX-License-Identifier: GPL-3.0-or-later
// The typing page measured in headless Chromium: the time from the start of
// the first load (fresh profile, its start-up over, local server) until the
// page takes keys;
// the time each key takes in the page (the session's answer and the page
// updated), over typed lines of bench/engine/corpus/real.txt; and the
// download, compressed. Run after scripts/web.sh, from web/ (for its npm
// packages): node ../bench/web/page_keys.mjs [LINES]
import { gzipSync } from 'node:zlib';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { ROOT, SITE_DIR } from '../../web/tests/paths.mjs';
import { serve } from '../../web/tests/browser/browser.mjs';
import { launchSettled } from './settled_browser.mjs';

const lineCount = Number(process.argv[2] ?? 200);
const lines = readFileSync(path.join(ROOT, 'bench/engine/corpus/real.txt'), 'utf8').split('\n').filter(Boolean)
  .slice(0, lineCount);

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function siteFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    return statSync(full).isDirectory() ? siteFiles(full) : [full];
  });
}

const server = await serve(SITE_DIR);
const { browser, page } = await launchSettled();
try {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    // The first load fetches everything; later ones may come from the service worker.
    await page.goto(server.url);
    await page.waitForFunction(() => !document.getElementById('editor').disabled);
    loads.push(await page.evaluate(() => performance.getEntriesByName('kolmira-ready')[0].startTime));
  }
  await page.focus('#editor');
  await page.evaluate(() => {
    window.kolmiraTimings.length = 0;
    if (window.kolmiraFrameTimings) window.kolmiraFrameTimings.length = 0;
  });
  for (const line of lines) {
    await page.keyboard.type(`${line} `);
    await page.keyboard.press('Enter');
  }
  const inOrder = await page.evaluate(() => window.kolmiraTimings);
  const times = [...inOrder].sort((a, b) => a - b);
  const frames = (await page.evaluate(() => window.kolmiraFrameTimings ?? [])).sort((a, b) => a - b);
  const files = siteFiles(SITE_DIR);
  const raw = files.reduce((sum, f) => sum + statSync(f).size, 0);
  const gzipped = files.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  const mb = (n) => (n / 1e6).toFixed(2);
  console.log(`first load to first key: ${loads[0].toFixed(0)} ms (cold); later loads ${loads.slice(1).map((t) => t.toFixed(0)).join(', ')} ms`);
  console.log(`first key, typed as soon as the last load took keys: ${inOrder[0].toFixed(1)} ms`);
  console.log(`per key (${times.length} keys, ${lines.length} lines): median ${percentile(times, 50).toFixed(3)} ms, ` +
    `p99 ${percentile(times, 99).toFixed(3)} ms, max ${times.at(-1).toFixed(3)} ms`);
  if (frames.length) {
    console.log(`frame work after keys (${frames.length} frames): median ${percentile(frames, 50).toFixed(3)} ms, ` +
      `p99 ${percentile(frames, 99).toFixed(3)} ms, max ${frames.at(-1).toFixed(3)} ms`);
  }
  console.log(`download: ${mb(raw)} MB, ${mb(gzipped)} MB gzip -9 (${files.length} files)`);
} finally {
  await browser.close();
  await server.close();
}
