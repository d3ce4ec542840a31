// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tests find what scripts/web.sh and the native build made.
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const PACKAGE_DIR = process.env.KOLMIRA_WEB_PACKAGE ?? path.join(ROOT, 'build/web/package');
export const SITE_DIR = process.env.KOLMIRA_WEB_SITE ?? path.join(ROOT, 'build/web/site');
export const NATIVE_KOLMIRA = process.env.KOLMIRA_PROGRAM ?? path.join(ROOT, 'build/release/tools/kolmira/kolmira');
export const packageModule = (name) => import(path.join(PACKAGE_DIR, name));
