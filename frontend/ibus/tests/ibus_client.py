# SPDX-License-Identifier: GPL-3.0-or-later
"""A scripted IBus client for Kolmira's engine: one input context on the
private daemon, keys in, commits, preedit, auxiliary text, lookup table and
property states out. Used by the headless tests and the benchmark."""
import collections
import os
import time

import gi

gi.require_version('IBus', '1.0')
from gi.repository import Gio, GLib, IBus  # noqa: E402

CONTEXT = GLib.MainContext.default()
CAPS = (IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.LOOKUP_TABLE | IBus.Capabilite.FOCUS |
        IBus.Capabilite.PROPERTY | IBus.Capabilite.AUXILIARY_TEXT)


def wait(cond, secs=5.0):
    """Runs the main loop until cond() holds or secs have passed."""
    end = time.monotonic() + secs
    while not cond() and time.monotonic() < end:
        CONTEXT.iteration(False)
        time.sleep(0.002)
    return cond()


def drain():
    while CONTEXT.pending():
        CONTEXT.iteration(False)


def connect():
    IBus.init()
    bus = IBus.Bus()
    if not wait(bus.is_connected, 10):
        raise RuntimeError('no ibus-daemon')
    return bus


def keyval(name):
    """'a', 'space', 'Control+c', 'Shift+ISO_Left_Tab' → (keyval, state)."""
    *mods, key = name.split('+') if name != '+' else ['+']
    state = 0
    for m in mods:
        state |= {'Control': IBus.ModifierType.CONTROL_MASK, 'Alt': IBus.ModifierType.MOD1_MASK,
                  'Shift': IBus.ModifierType.SHIFT_MASK, 'Super': IBus.ModifierType.SUPER_MASK}[m]
    kv = IBus.unicode_to_keyval(key) if len(key) == 1 else IBus.keyval_from_name(key)
    return kv, int(state)


def parse(keys):
    """'ami<space><Control+c>' → ['a', 'm', 'i', 'space', 'Control+c']."""
    out, i = [], 0
    while i < len(keys):
        if keys[i] == '<':
            end = keys.index('>', i)
            out.append(keys[i + 1:end])
            i = end + 1
        else:
            out.append(keys[i])
            i += 1
    return out


class Client:
    def __init__(self, bus, name='test', caps=CAPS, counting=False):
        self.bus = bus
        self.ic = bus.create_input_context(name)
        self.ic.set_capabilities(caps)
        self.commits, self.preedit, self.aux, self.table, self.props = [], None, None, None, {}
        self.signals = collections.Counter()  # by name, when counting
        for sig, fn in [('commit-text', lambda _, t: self.commits.append(t.get_text())),
                        ('update-preedit-text', self._on_preedit),
                        ('hide-preedit-text', lambda _: setattr(self, 'preedit', None)),
                        ('update-auxiliary-text', self._on_aux),
                        ('hide-auxiliary-text', lambda _: setattr(self, 'aux', None)),
                        ('update-lookup-table', self._on_table),
                        ('hide-lookup-table', lambda _: setattr(self, 'table', None)),
                        ('update-property', lambda _, p: self.props.update({p.get_key(): int(p.get_state())})),
                        ('register-properties', self._on_props)]:
            self.ic.connect(sig, fn)
            if counting:
                self.ic.connect(sig, lambda *_, name=sig: self.signals.update([name]))

    def _on_preedit(self, _, text, cursor, visible):
        if not visible or not text.get_text():
            self.preedit = None
            return
        attrs = text.get_attributes()
        spans = []
        for i in range(16):
            a = attrs.get(i) if attrs else None
            if not a:
                break
            spans.append((int(a.get_attr_type()), a.get_value(), a.get_start_index(), a.get_end_index()))
        self.preedit = (text.get_text(), cursor, spans)

    def _on_aux(self, _, text, visible):
        self.aux = text.get_text() if visible else None

    def _on_table(self, _, t, visible):
        # The daemon also sends hidden empty tables of its own.
        if not visible or t.get_number_of_candidates() == 0:
            self.table = None
            return
        # Read as a panel reads it: the page that holds the cursor, and
        # whether there are candidates before and after it.
        size, cursor, n = t.get_page_size(), t.get_cursor_pos(), t.get_number_of_candidates()
        first = cursor - cursor % size
        self.table = {
            'page': [t.get_candidate(i).get_text() for i in range(first, min(first + size, n))],
            'labels': [(t.get_label(i) or IBus.Text.new_from_string('')).get_text() for i in range(size)],
            'cursor': cursor - first,
            'has_previous': first > 0,
            'has_next': first + size < n,
            'on_the_wire': n,
            'vertical': t.get_orientation() == IBus.Orientation.VERTICAL,
        }

    def _on_props(self, _, props):
        i = 0
        while (p := props.get(i)) is not None:
            self.props[p.get_key()] = int(p.get_state())
            i += 1

    def word(self):
        return self.preedit[0] if self.preedit else ''

    def highlighted(self):
        return self.table['page'][self.table['cursor']] if self.table else None

    def focus(self, engine='kolmira'):
        """Focuses the context and sets the engine; waits until it is set."""
        self.ic.focus_in()
        drain()
        end = time.monotonic() + 10
        while True:
            try:
                self.ic.call_sync('SetEngine', GLib.Variant('(s)', (engine,)), Gio.DBusCallFlags.NONE, 10000, None)
                break
            except GLib.Error:
                if time.monotonic() > end:
                    raise
                time.sleep(0.05)
        drain()

    def key(self, name):
        kv, state = keyval(name) if isinstance(name, str) else name
        handled = self.ic.process_key_event(kv, 0, state)
        self.ic.process_key_event(kv, 0, state | IBus.ModifierType.RELEASE_MASK)
        drain()  # the engine's signals are queued before the reply
        return handled

    def type(self, keys):
        taken = False
        for k in parse(keys):
            taken = self.key(k)
        return taken

    def typed_text(self, keys, at_speed):
        """The text an application ends with when keys are typed into it.
        Commits are applied as they arrive, and the keys the engine leaves to
        the application as their replies come. At speed, into a busy
        application, every key is sent at once, without waiting for the
        engine, and the keys left over are applied once every reply is in:
        the toolkit puts them back in its event queue, behind whatever came
        meanwhile."""
        text, left, waiting = [], [], [0]
        handler = self.ic.connect('commit-text', lambda _, t: text.append(t.get_text()))

        def answered(ic, result, kv):
            waiting[0] -= 1
            if not ic.process_key_event_async_finish(result) and kv:
                left.append(kv)

        def apply_left():
            text.extend(ch for ch in map(IBus.keyval_to_unicode, left) if ch and ch != '\0')
            left.clear()

        for name in parse(keys):
            kv, state = keyval(name)
            waiting[0] += 2
            self.ic.process_key_event_async(kv, 0, state, -1, None, answered, kv)
            self.ic.process_key_event_async(kv, 0, state | IBus.ModifierType.RELEASE_MASK, -1, None, answered, 0)
            if not at_speed:
                wait(lambda: waiting[0] == 0)
                drain()
                apply_left()
        wait(lambda: waiting[0] == 0, 10)
        drain()
        apply_left()
        self.ic.disconnect(handler)
        return ''.join(text)

    def clear(self):
        if self.preedit:
            self.key('Escape')
        self.commits.clear()


def daemon_log():
    with open(os.environ['KOLMIRA_DAEMON_LOG'], encoding='utf-8', errors='replace') as f:
        return f.read()
