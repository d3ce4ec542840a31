// SPDX-License-Identifier: GPL-3.0-or-later
// The package's command against the native `kolmira convert` on many real
// words: the typed words of bench/engine/corpus/real.txt, then the Roman
// spellings of the Dakshina Bengali lexicon's training part, up to COUNT
// distinct words, converted with casual typing and without. Prints how many
// words differ (and the first ones). Run after scripts/web.sh and the release
// build: node bench/web/compare_convert.mjs [COUNT]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { NATIVE_KOLMIRA, PACKAGE_DIR, ROOT } from '../../web/tests/paths.mjs';

const count = Number(process.argv[2] ?? 10000);
const words = new Set(readFileSync(path.join(ROOT, 'bench/engine/corpus/real.txt'), 'utf8').split(/\s+/).filter(Boolean));
const lexicon = path.join(ROOT, '../shared/data-sources/dakshina-bn/lexicon-train.tsv');
for (const line of readFileSync(lexicon, 'utf8').split('\n')) {
  if (words.size >= count) break;
  const roman = line.split('\t')[0];
  if (roman) words.add(roman);
}
const list = [...words].slice(0, count);
const input = `${list.join('\n')}\n`;
const env = { ...process.env, XDG_CONFIG_HOME: mkdtempSync(path.join(tmpdir(), 'kolmira-')),
  XDG_DATA_HOME: mkdtempSync(path.join(tmpdir(), 'kolmira-')) };
const options = { input, env, encoding: 'utf8', maxBuffer: 1 << 28 };
for (const args of [[], ['--no-casual']]) {
  const native = execFileSync(NATIVE_KOLMIRA, ['convert', ...args], options).split('\n');
  const web = execFileSync(process.execPath, [path.join(PACKAGE_DIR, 'cli.mjs'), 'convert', ...args], options).split('\n');
  const differing = list.filter((_, i) => native[i] !== web[i]);
  console.log(`convert ${args.join(' ') || '(casual)'}: ${list.length} words, ${differing.length} differ` +
    (differing.length ? `: ${differing.slice(0, 10).join(' ')}` : '') +
    (native.length === web.length ? '' : ` (line counts ${native.length} and ${web.length})`));
}
