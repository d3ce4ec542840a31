// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly engine converts as the native program does: the package's
// command against `kolmira convert`, on real typed words and on the edges of
// the text (punctuation, quotes, white space, other scripts).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { NATIVE_KOLMIRA, PACKAGE_DIR, ROOT } from '../paths.mjs';

// The native program reads the user's settings: an empty configuration
// gives its defaults.
const env = { ...process.env, XDG_CONFIG_HOME: mkdtempSync(path.join(tmpdir(), 'kolmira-web-')),
  XDG_DATA_HOME: mkdtempSync(path.join(tmpdir(), 'kolmira-web-')) };
const native = (args, input) => execFileSync(NATIVE_KOLMIRA, ['convert', ...args], { input, env, encoding: 'utf8' });
const web = (args, input) => execFileSync(process.execPath, [path.join(PACKAGE_DIR, 'cli.mjs'), 'convert', ...args],
  { input, encoding: 'utf8' });

// Every fifteenth word of the typed corpus: a few hundred real words.
const words = readFileSync(path.join(ROOT, 'bench/engine/corpus/real.txt'), 'utf8')
  .split(/\s+/).filter(Boolean).filter((_, i) => i % 15 === 0);

test('real words convert as the native program converts them, casual and plain', () => {
  assert.ok(words.length > 300);
  const input = `${words.join('\n')}\n`;
  for (const args of [[], ['--no-casual']]) assert.equal(web(args, input), native(args, input), args.join(' '));
});

const edges = [
  ['"ami" tumi, (kemon?) achO.', []],
  ['"ami" tumi', ['--straight-quotes']],
  ['ami  \t banglay\r\ngan gai', ['--raw']],
  ['ঢাকা café 123 :) ami', []],
  ['', []],
];

test('punctuation, quotes, white space and other scripts as the native program', () => {
  for (const [text, args] of edges) {
    assert.equal(web([...args, text]), native([...args, text]), JSON.stringify([text, args]));
  }
});

test('standard input line by line, a missing final line break kept missing', () => {
  for (const input of ['ami\ntumi', 'ami\n\ntumi\n', '']) {
    assert.equal(web([], input), native([], input), JSON.stringify(input));
  }
});

test('a wrong command line gets the usage and status 2', () => {
  assert.throws(() => web(['--raw', '--straight-quotes', 'x']), (error) => error.status === 2 &&
    /Usage: cli\.mjs convert/.test(error.stderr));
});

test('npm pack makes a tarball whose command and module work on their own', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'kolmira-pack-'));
  execFileSync('npm', ['pack', '--pack-destination', dir], { cwd: PACKAGE_DIR, stdio: 'ignore' });
  const tarball = readdirSync(dir).find((name) => name.endsWith('.tgz'));
  execFileSync('tar', ['-xzf', path.join(dir, tarball), '-C', dir]);
  const unpacked = path.join(dir, 'package');
  const files = readdirSync(unpacked).sort();
  for (const file of ['cli.mjs', 'kolmira.d.ts', 'kolmira.mjs', 'package.json', 'zorel.wasm']) assert.ok(files.includes(file), file);
  const out = execFileSync(process.execPath, [path.join(unpacked, 'cli.mjs'), 'convert', 'ami', 'tumi'], { encoding: 'utf8' });
  assert.equal(out, native(['ami tumi']));
  const { loadKolmira } = await import(path.join(unpacked, 'kolmira.mjs'));
  assert.equal((await loadKolmira()).isKnownWord('আমি'), true);
});
