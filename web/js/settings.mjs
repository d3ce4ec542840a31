// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a typing session, as the desktop has them: casual typing
// (on unless turned off), phonetic-only mode, the layout (the phonetic scheme
// or a fixed layout), and Bijoy (ANSI) output for fixed layouts.
export const DEFAULT_SETTINGS = Object.freeze({
  casualTyping: true,
  phoneticOnly: false,
  layout: 'phonetic',
  fixedSuggestion: true,
  bijoy: false,
});

// `settings` over the defaults; an unknown layout is an error, so that a
// typo never types with a layout the user did not choose.
export function normalizeSettings(settings = {}, layouts = []) {
  const s = { ...DEFAULT_SETTINGS };
  for (const key of Object.keys(DEFAULT_SETTINGS)) {
    if (settings[key] === undefined) continue;
    s[key] = key === 'layout' ? String(settings[key]) : Boolean(settings[key]);
  }
  if (s.layout !== 'phonetic' && !layouts.includes(s.layout)) {
    throw new RangeError(`No layout named "${s.layout}" (there are: phonetic, ${layouts.join(', ')})`);
  }
  return s;
}
