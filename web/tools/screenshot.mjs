// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's picture of the typing page (docs/images/web-page.png):
// a sentence typed, a pasted misspelled word marked and a word being composed with
// its candidates. Run after scripts/web.sh, from web/: node tools/screenshot.mjs
import path from 'node:path';
import { ROOT, SITE_DIR } from '../tests/paths.mjs';
import { launch, openPage, serve } from '../tests/browser/browser.mjs';

const server = await serve(SITE_DIR);
const browser = await launch();
try {
  const page = await openPage(browser.context, server.url);
  await page.setViewportSize({ width: 880, height: 560 });
  await page.focus('#editor');
  await page.keyboard.type('ami banglay gan gai. ');
  // A pasted word the word list lacks, to show its mark.
  await page.keyboard.insertText('\u09ac\u09be\u0982\u09b2\u09be\u09a6\u09c7\u09b7 ');
  await page.keyboard.type('amar sonar bangla, ami tomay ');
  await page.keyboard.type('bhalobas');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(ROOT, 'docs/images/web-page.png') });
} finally {
  await browser.close();
  await server.close();
}
