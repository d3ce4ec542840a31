// SPDX-License-Identifier: GPL-3.0-or-later
// First load to first key, cold, for one or more builds of the page with
// the builds alternated (this machine's load moves from minute to minute):
// each round opens every build once in a fresh Chromium profile, then loads
// it twice more (later loads, the service worker's files). The page is
// opened once the browser's own start-up is over (settled_browser.mjs);
// with --at-launch, as soon as the browser has launched. The time is from
// navigation start until the page takes keys (the "kolmira-ready" mark);
// the medians of the cold loads' steps on the way are printed too. The
// files are served by a local node server, uncompressed (browser.mjs).
// Run from web/ (for its npm packages):
//   node ../bench/web/first_load.mjs [--at-launch] ROUNDS [SITE_DIR...]   (default: build/web/site)
import { SITE_DIR } from '../../web/tests/paths.mjs';
import { serve } from '../../web/tests/browser/browser.mjs';
import { launchSettled } from './settled_browser.mjs';

const args = process.argv.slice(2);
const settle = args[0] !== '--at-launch';
if (!settle) args.shift();
const rounds = Number(args[0] ?? 6);
const sites = args.length > 1 ? args.slice(1) : [SITE_DIR];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// When each step of the load ended, in ms from navigation start: the
// page's marks (web/site/boot.mjs, page.mjs) and the downloads.
const STEPS = [
  ['HTML downloaded', 'navigation'], ['boot.mjs run', 'kolmira-boot'], ['zorel.wasm downloaded', 'zorel.wasm'],
  ['engine compiled', 'kolmira-compiled'], ['page.mjs run', 'kolmira-page'],
  ['engine instantiated', 'kolmira-instantiated'], ['tables built', 'kolmira-tables'], ['takes keys', 'kolmira-ready'],
  ['store read', 'kolmira-store'],
];

async function loadSteps(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('editor').disabled);
  await page.waitForFunction(() => performance.getEntriesByName('kolmira-store').length > 0);
  return page.evaluate((steps) => Object.fromEntries(steps.map(([, name]) => {
    const [entry] = name === 'navigation' ? performance.getEntriesByType('navigation')
      : name.endsWith('.wasm') ? performance.getEntriesByType('resource').filter((e) => e.name.endsWith(name))
        : performance.getEntriesByName(name);
    return [name, entry ? Math.round(entry.responseEnd ?? entry.startTime) : NaN];
  })), STEPS);
}

const servers = await Promise.all(sites.map((dir) => serve(dir)));
const cold = sites.map(() => []);
const later = sites.map(() => []);
const coldSteps = sites.map(() => []);
try {
  for (let round = 0; round < rounds; ++round) {
    for (let i = 0; i < sites.length; ++i) {
      const { browser, page } = await launchSettled({ settle });
      try {
        const steps = await loadSteps(page, servers[i].url);
        coldSteps[i].push(steps);
        cold[i].push(steps['kolmira-ready']);
        for (let again = 0; again < 2; ++again) later[i].push((await loadSteps(page, servers[i].url))['kolmira-ready']);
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
  console.log(`  cold, median ms from navigation start: ${STEPS.map(([label, name]) =>
    `${label} ${median(coldSteps[i].map((steps) => steps[name]))}`).join(', ')}`);
}
