# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses keys in a GNOME Shell Wayland session through mutter's
remote-desktop D-Bus API, and takes screenshots through the shell's own
screenshot API; xdotool's counterparts there. Reads commands, one a line,
from standard input, and answers each with "ok" or "error: ..." on standard
output:

    type DELAY_MS TEXT
    key DELAY_MS NAME...   (a character, space, BackSpace, Return, Escape,
                            Tab, the arrows, or ctrl+ one of these)
    shot FILE.png

One remote-desktop session serves every command: when a session ends, its
keyboard goes, and the shell drops the word being typed with it.
"""
import sys
import time

from gi.repository import Gio, GLib

NAMED = {'space': 0x20, 'BackSpace': 0xff08, 'Return': 0xff0d, 'Escape': 0xff1b, 'Tab': 0xff09,
         'Left': 0xff51, 'Up': 0xff52, 'Right': 0xff53, 'Down': 0xff54}
CONTROL, SHIFT = 0xffe3, 0xffe1
REMOTE = 'org.gnome.Mutter.RemoteDesktop'
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, args=None, reply=None):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 20000, None)


class Keyboard:
    def __init__(self):
        self.session = call(REMOTE, '/org/gnome/Mutter/RemoteDesktop', REMOTE, 'CreateSession', None,
                            '(o)').unpack()[0]
        self.interface = REMOTE + '.Session'
        call(REMOTE, self.session, self.interface, 'Start')
        # The session's first key is lost while mutter sets up its keyboard:
        # a Shift that types nothing goes first.
        self.keysym(SHIFT, True)
        self.keysym(SHIFT, False)
        time.sleep(0.3)

    def keysym(self, symbol, pressed):
        call(REMOTE, self.session, self.interface, 'NotifyKeyboardKeysym', GLib.Variant('(ub)', (symbol, pressed)))

    def tap(self, symbol, control, delay):
        if control:
            self.keysym(CONTROL, True)
            time.sleep(0.03)  # a modifier held a moment before its key, as a hand does
        self.keysym(symbol, True)
        self.keysym(symbol, False)
        if control:
            self.keysym(CONTROL, False)
        time.sleep(delay)


def screenshot(path):
    # The shell answers only callers owning one of a few names, GNOME
    # Screenshot's among them.
    if not screenshot.owned:
        Gio.bus_own_name_on_connection(bus, 'org.gnome.Screenshot', Gio.BusNameOwnerFlags.NONE,
                                       lambda *_: screenshot.owned.append(True), None)
        end = time.monotonic() + 5
        while not screenshot.owned and time.monotonic() < end:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.02)
    call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
         'Screenshot', GLib.Variant('(bbs)', (False, False, path)), '(bs)')


screenshot.owned = []


def main():
    keyboard = Keyboard()
    for line in sys.stdin:
        what, _, rest = line.rstrip('\n').partition(' ')
        try:
            if what == 'shot':
                screenshot(rest)
            else:
                delay, _, text = rest.partition(' ')
                delay = int(delay) / 1000
                if what == 'type':
                    taps = [(ord(c), False) for c in text]
                else:
                    taps = []
                    for name in text.split():
                        control = name.startswith('ctrl+')
                        name = name[len('ctrl+'):] if control else name
                        taps.append((NAMED.get(name, ord(name[0])), control))
                for symbol, control in taps:
                    keyboard.tap(symbol, control, delay)
            print('ok', flush=True)
        except GLib.Error as error:
            print(f'error: {error.message}', flush=True)
    try:
        call(REMOTE, keyboard.session, keyboard.interface, 'Stop')
    except GLib.Error:
        pass  # the shell has ended first


main()
