// SPDX-License-Identifier: GPL-3.0-or-later
// The typing page in headless Chromium: sentences typed key by key, choices
// by digit and by mouse, a choice remembered after a reload, pasted text
// kept as it is, the candidate list announced, a store slow to open, and
// the page offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { SITE_DIR } from '../paths.mjs';
import { launch, openPage, serve } from './browser.mjs';

let server;
let browser;
let page;

before(async () => {
  server = await serve(SITE_DIR);
  browser = await launch();
  page = await openPage(browser.context, server.url);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The text area is written with the next frame.
const value = () => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => resolve(document.getElementById('editor').value));
}));
async function clear() {
  await page.click('#clear');
  await page.focus('#editor');
}
// Reloads the page and waits until it takes keys.
async function reload() {
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('editor').disabled);
}
// What the reloaded page shows for `keys`; Escape then drops the word.
async function typedAfterReload(keys) {
  await reload();
  await page.focus('#editor');
  await page.keyboard.type(keys);
  const shown = await value();
  await page.keyboard.press('Escape');
  return shown;
}
const candidates = () => page.$$eval('#candidates [role=option]', (options) =>
  options.map((o) => ({ text: o.lastChild.textContent, selected: o.getAttribute('aria-selected') === 'true' })));

test('sentences typed key by key become Bengali, with the words\' own spaces and line breaks', async () => {
  await clear();
  await page.keyboard.type('ami banglay gan gai.');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('tumi kemon acho? 123 ');
  const expected = await page.evaluate(async () => {
    const { loadKolmira } = await import('./kolmira/kolmira.mjs');
    const k = await loadKolmira();
    return `${k.convert('ami banglay gan gai.')}\n${k.convert('tumi kemon acho?')} ১২৩ `;
  });
  assert.equal(await value(), expected);
});

test('the backdrop redrawn piece by piece keeps the text area\'s text, the word being composed underlined', async () => {
  await clear();
  await page.keyboard.type('ami amr gan\n\ntumi');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Home');
  await page.keyboard.type('ki ');
  await page.keyboard.press('End');
  await page.keyboard.type(' ache');
  const text = await value();
  const backdrop = await page.evaluate(() => {
    const b = document.getElementById('backdrop');
    return { text: b.textContent, preedit: b.querySelector('.preedit')?.textContent, carets: b.querySelectorAll('.caret').length };
  });
  assert.deepEqual(backdrop, { text: `${text}\u200b`, preedit: text.split(' ').at(-1), carets: 1 });
});

test('lines typed past the text area\'s foot scroll it, so that the caret\'s line shows', async () => {
  await clear();
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.type('ami tomake bhalobashi ');
    await page.keyboard.press('Enter');
  }
  await page.keyboard.type('shesh');
  await value();
  const box = await page.evaluate(() => {
    const editor = document.getElementById('editor');
    const caret = document.querySelector('#backdrop .caret').getBoundingClientRect();
    const area = editor.getBoundingClientRect();
    return { scrolled: editor.scrollTop > 0, caretShows: caret.top >= area.top && caret.bottom <= area.bottom };
  });
  assert.deepEqual(box, { scrolled: true, caretShows: true });
});

test('the word being composed is shown with its candidates, a listbox with the highlight selected', async () => {
  await clear();
  await page.keyboard.type('kemon');
  const list = await candidates();
  assert.ok(list.length > 1);
  assert.deepEqual(list.filter((c) => c.selected).length, 1);
  assert.equal(await value(), list.find((c) => c.selected).text);
  await page.keyboard.press('Tab');
  const moved = await candidates();
  assert.equal(moved.findIndex((c) => c.selected), 1);
  assert.equal(await value(), moved[1].text);
  assert.match(await page.textContent('#announce'), new RegExp(`^${moved[1].text}, 2 of \\d+$`));
  await page.keyboard.press('Escape');
  assert.equal(await value(), '');
  assert.equal(await page.isHidden('#candidates'), true);
});

test('a digit or the mouse chooses, and the choice is remembered after a reload', async () => {
  await clear();
  await page.keyboard.type('bhalo');
  const third = (await candidates())[2].text;
  await page.keyboard.press('3');
  assert.equal(await value(), third);
  await page.keyboard.type(' kobita');
  const second = (await candidates())[1].text;
  await page.click('#candidates [role=option]:nth-child(2)');
  assert.equal(await value(), `${third} ${second}`);
  // The store is written shortly after a choice.
  await page.waitForTimeout(600);
  assert.equal(await typedAfterReload('kobita'), second);
});

test('typing does not wait for a store that is slow to open; its files are read at the next word, none saved before', async () => {
  await clear();
  await page.keyboard.type('kemon');
  const chosen = (await candidates())[2].text;
  await page.keyboard.press('3');
  await page.waitForTimeout(600);
  const slow = await browser.context.newPage();
  try {
    // The store's openings are held until the test lets them go.
    await slow.addInitScript(() => {
      const open = indexedDB.open.bind(indexedDB);
      const held = [];
      window.letStoreOpen = () => held.splice(0).forEach((go) => go());
      indexedDB.open = (name, version) => {
        const request = { result: null, error: null };
        held.push(() => {
          const real = open(name, version);
          for (const event of ['upgradeneeded', 'success', 'error', 'blocked']) {
            real[`on${event}`] = (e) => {
              if (real.readyState === 'done') Object.assign(request, { result: real.result, error: real.error });
              request[`on${event}`]?.(e);
            };
          }
        });
        return request;
      };
    });
    await slow.goto(server.url);
    await slow.waitForFunction(() => !document.getElementById('editor').disabled);
    await slow.focus('#editor');
    // A commit before the store has answered; its save would replace the kept files.
    await slow.keyboard.type('ami ');
    await slow.waitForTimeout(400);
    await slow.evaluate(() => window.letStoreOpen());
    // The files are put back once the store has read them, and read at the next word.
    let shown = '';
    for (let tries = 0; tries < 20 && shown !== chosen; ++tries) {
      await slow.waitForTimeout(150);
      await slow.keyboard.type('kemon');
      shown = await slow.evaluate(() => new Promise((resolve) => {
        requestAnimationFrame(() => resolve(document.getElementById('editor').value.slice('আমি '.length)));
      }));
      await slow.keyboard.press('Escape');
    }
    assert.equal(shown, chosen);
  } finally {
    await slow.close();
  }
  assert.equal(await typedAfterReload('kemon'), chosen);
});

test('pasted text of any script is inserted unchanged, also in the middle of a word', async () => {
  await clear();
  const pasted = `Hello, ami! ঢাকা 東京 😀\n${'x'.repeat(20000)}`;
  await page.keyboard.type('ami');
  await page.evaluate(() => document.getElementById('editor').dispatchEvent(new ClipboardEvent('paste')));
  await page.keyboard.insertText(pasted);
  const text = await value();
  assert.ok(text.endsWith(pasted));
  assert.equal(text.length, pasted.length + text.indexOf(pasted));
});

test('a misspelled word is underlined and its guesses replace it from the context menu', async () => {
  await clear();
  await page.keyboard.insertText('আমি আমর গান');
  // The backdrop is drawn with the next frame.
  await page.waitForSelector('#backdrop .misspelled');
  assert.deepEqual(await page.$$eval('#backdrop .misspelled', (m) => m.map((e) => e.textContent)), ['আমর']);
  await page.evaluate(() => document.getElementById('editor').setSelectionRange(6, 6));
  await page.keyboard.press('Shift+F10');
  await page.waitForSelector('#guesses:not([hidden])');
  const guesses = await page.$$eval('#guesses [role=menuitem]', (items) => items.map((i) => i.textContent));
  assert.ok(guesses.includes('আমার'), guesses.join(' '));
  for (let i = 0; i < guesses.indexOf('আমার'); ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.equal(await value(), 'আমি আমার গান');
  await page.waitForFunction(() => document.querySelectorAll('#backdrop .misspelled').length === 0);
});

test('a browser without WebAssembly is told so', async () => {
  const bare = await browser.context.newPage();
  try {
    await bare.addInitScript(() => { delete globalThis.WebAssembly; });
    await bare.goto(server.url);
    await bare.waitForFunction(() => document.getElementById('status').textContent.includes('WebAssembly'));
    assert.equal(await bare.textContent('#status'), 'This browser cannot run WebAssembly, which Kolmira needs.');
    assert.equal(await bare.isDisabled('#editor'), true);
  } finally {
    await bare.close();
  }
});

test('the page works offline once loaded', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await browser.context.setOffline(true);
  try {
    await reload();
    await clear();
    await page.keyboard.type('ami ');
    assert.equal(await value(), 'আমি ');
  } finally {
    await browser.context.setOffline(false);
  }
});
