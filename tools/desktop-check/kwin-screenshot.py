# SPDX-License-Identifier: GPL-3.0-or-later
"""Saves a screenshot of a KWin Wayland session's screen through KWin's
ScreenShot2 D-Bus API.

    python3 kwin-screenshot.py FILE.png

KWin answers only programs a desktop file names with
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2; desktop-check-wayland
writes one for the session's Python.
"""
import os
import subprocess
import sys
import threading

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
index = fds.append(write_end)
os.close(write_end)
chunks = []
reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: os.read(read_end, 1 << 20), b'')), daemon=True)
reader.start()
reply, _ = bus.call_with_unix_fd_list_sync(
    'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2', 'CaptureActiveScreen',
    GLib.Variant('(a{sv}h)', ({'include-cursor': GLib.Variant('b', False)}, index)),
    GLib.VariantType('(a{sv})'), Gio.DBusCallFlags.NONE, 20000, fds, None)
del fds  # KWin holds the only write end left; the pipe ends when it has written
reader.join(15)
image = reply.unpack()[0]
data = b''.join(chunks)
if reader.is_alive() or len(data) < image['stride'] * image['height']:
    # KWin captures on its next frame, which a screen at rest may not draw.
    sys.exit('kwin-screenshot: KWin wrote no whole image')
# 32-bit QImage formats: blue, green, red, alpha bytes on a little-endian machine.
width, height, stride = image['width'], image['height'], image['stride']
rows = b''.join(data[y * stride:y * stride + 4 * width] for y in range(height))
subprocess.run(['convert', '-size', f'{width}x{height}', '-depth', '8', 'bgra:-', '-alpha', 'off',
                '-colors', '64', f'png8:{sys.argv[1]}'], input=rows, check=True)
