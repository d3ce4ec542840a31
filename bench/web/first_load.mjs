// SPDX-License-Identifier: GPL-3.0-or-later
// First load to first key, cold, for one or more builds of the page with
// the builds alternated (this machine's load moves from minute to minute):
// each round opens every build once in a fresh Chromium profile, then loads
// it twice more (later loads, the service worker's files). The time is from
// navigation start until the page takes keys (the "kolmira-ready" mark).
// Run from web/ (for its npm packages):
//   node ../bench/web/first_load.mjs ROUNDS [SITE_DIR...]   (default: build/web/site)
import { SITE_DIR } from '../../web/tests/paths.mjs';
import { launch, serve } from '../../web/tests/browser/browser.mjs';

const rounds = Number(process.argv[2] ?? 6);
const sites = process.argv.length > 3 ? process.argv.slice(3) : [SITE_DIR];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function readyTime(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('editor').disabled);
  return page.evaluate(() => Math.round(performance.getEntriesByName('kolmira-ready')[0].startTime));
}

const servers = await Promise.all(sites.map((dir) => serve(dir)));
const cold = sites.map(() => []);
const later = sites.map(() => []);
try {
  for (let round = 0; round < rounds; ++round) {
    for (let i = 0; i < sites.length; ++i) {
      const browser = await launch();
      try {
        const page = browser.context.pages()[0] ?? await browser.context.newPage();
        cold[i].push(await readyTime(page, servers[i].url));
        for (let again = 0; again < 2; ++again) later[i].push(await readyTime(page, servers[i].url));
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  await Promise.all(servers.map((server) => server.close()));
}
for (let i = 0; i < sites.length; ++i) {
  console.log(`${sites[i]}: cold median ${median(cold[i])} ms (${Math.min(...cold[i])}–${Math.max(...cold[i])}), ` +
    `later loads median ${median(later[i])} ms (${Math.min(...later[i])}–${Math.max(...later[i])}); ` +
    `cold by round ${cold[i].join(', ')}`);
}
