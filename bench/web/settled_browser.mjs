// SPDX-License-Identifier: GPL-3.0-or-later
// Chromium as a user has it when they open the page: started, with its own
// start-up work over. A browser just launched with a new profile keeps both
// of this machine's cores busy for a second or two (its own pages, the
// profile's files) after the launch returns; a page loaded in that time is
// measured against Chromium's start-up, not against what the page does.
import { readdirSync, readFileSync } from 'node:fs';
import { launch } from '../../web/tests/browser/browser.mjs';

// CPU time, in clock ticks, of every process below this one (the browser's).
function childrenTicks() {
  const processes = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      // Fields after the command name: state, ppid, ..., utime (12th), stime (13th).
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.push({ pid: Number(name), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // Ended while read.
    }
  }
  const below = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of processes) {
      if (!below.has(p.pid) && below.has(p.parent)) {
        below.add(p.pid);
        grew = true;
      }
    }
  }
  return processes.reduce((sum, p) => (p.pid !== process.pid && below.has(p.pid) ? sum + p.ticks : sum), 0);
}

const WINDOW_MS = 200;
// Quiet: under 2 ticks (20 ms of CPU) in a window, twice in a row.
const QUIET_TICKS = 2;
const MOST_MS = 10000;

// Waits until the browser's processes have been quiet for two windows (at
// most MOST_MS); resolves to the time waited in ms.
export async function untilSettled() {
  const began = performance.now();
  let last = childrenTicks();
  let quiet = 0;
  while (quiet < 2 && performance.now() - began < MOST_MS) {
    await new Promise((resolve) => setTimeout(resolve, WINDOW_MS));
    const now = childrenTicks();
    quiet = now - last < QUIET_TICKS ? quiet + 1 : 0;
    last = now;
  }
  return performance.now() - began;
}

// A fresh profile (nothing of the page cached), its start-up over unless
// `settle` is false; resolves to launch()'s browser and its first tab.
export async function launchSettled({ settle = true } = {}) {
  const browser = await launch();
  const page = browser.context.pages()[0] ?? await browser.context.newPage();
  if (settle) await untilSettled();
  return { browser, page };
}
