#!/usr/bin/env node
// SPDX-License-Identifier: GPL-3.0-or-later
// kolmira-web convert [--no-casual] [--straight-quotes] [--raw] [TEXT...]:
// Roman text to Bengali with the WebAssembly engine, printed exactly as the
// native `kolmira convert` prints it. Without TEXT, standard input is
// converted line by line.
import { readFileSync } from 'node:fs';
import { loadKolmira } from './kolmira.mjs';

const USAGE = 'Usage: cli.mjs convert [--no-casual] [--straight-quotes] [--raw] [TEXT...]\n';

function parse(args) {
  if (args[0] !== 'convert') return null;
  const options = { casual: true, straightQuotes: false, raw: false };
  const text = [];
  for (const arg of args.slice(1)) {
    if (arg === '--no-casual') options.casual = false;
    else if (arg === '--straight-quotes') options.straightQuotes = true;
    else if (arg === '--raw') options.raw = true;
    else if (arg === '--help' || arg === '-h') return null;
    else text.push(arg);
  }
  if (options.raw && options.straightQuotes) return null;
  return { options, text };
}

const command = parse(process.argv.slice(2));
if (!command) {
  process.stderr.write(USAGE);
  process.exit(2);
}
const kolmira = await loadKolmira();
const convert = (text) => kolmira.convert(text, command.options);
if (command.text.length > 0) {
  // As the native command joins its arguments: by single spaces.
  let joined = '';
  for (const piece of command.text) {
    if (joined !== '') joined += ' ';
    joined += piece;
  }
  process.stdout.write(`${convert(joined)}\n`);
} else {
  const input = readFileSync(0, 'utf8');
  const lines = input.split('\n');
  // A final line break ends the last line; a missing one stays missing.
  const complete = lines.pop() === '';
  if (!complete) lines.push(input.slice(input.lastIndexOf('\n') + 1));
  const out = lines.map((line, i) => convert(line) + (complete || i < lines.length - 1 ? '\n' : ''));
  process.stdout.write(out.join(''));
}
