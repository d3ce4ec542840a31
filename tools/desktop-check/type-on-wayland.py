# SPDX-License-Identifier: GPL-3.0-or-later
"""Types Bengali through the input-method framework of a running Wayland
session (KWin with Fcitx5, or GNOME Shell with IBus) into native Wayland
applications, and reads back what each one saved.

    python3 type-on-wayland.py kwin|gnome OUT_DIR KOLMIRA [APP...]

KOLMIRA is the `kolmira` program, which gives the text each scenario must
produce. Each application opens a new file and gets: a sentence typed slowly
(a screenshot with the candidate window open), then three sentences at 25 ms
a key, KOLMIRA_FAST_RUNS times (default 5); after each, Control+S saves the
file and the file is read. The applications use the text-input protocol
(except Qt 5 under GNOME Shell, which has only its IBus module), or with
KOLMIRA_IM_MODULES=1 the toolkits' modules for the framework. Writes OUT_DIR/results.md and
OUT_DIR/<compositor>-<app>.png.
"""
import os
import subprocess
import sys
import time

import app_process  # beside this script

HERE = os.path.dirname(os.path.abspath(__file__))
SLOW = 'ami tomake bhalobashi'
FAST = 'ami tomake bhalobashi. tumi kothay jaccho? ekhon bari phirbo. '
FAST_RUNS = int(os.environ.get('KOLMIRA_FAST_RUNS', '5'))

compositor, out, kolmira = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = sys.argv[4:]
framework = 'Fcitx5' if compositor == 'kwin' else 'IBus'
desktop = 'KWin' if compositor == 'kwin' else 'GNOME Shell'


def run(*args, check=False, timeout=120, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, check=check, timeout=timeout, **kwargs)


def convert(text):
    return run(kolmira, 'convert', text, check=True).stdout.rstrip('\n')


class GnomeKeyboard:
    """gnome-type.py, kept running: its one session's keyboard must not go."""

    def __init__(self):
        self.process = None

    def send(self, command):
        if self.process is None:
            self.process = subprocess.Popen(['python3', os.path.join(HERE, 'gnome-type.py')], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, text=True)
        self.process.stdin.write(command + '\n')
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != 'ok':
            raise RuntimeError(f'gnome-type: {answer or "ended"}')


gnome_keyboard = GnomeKeyboard()


def press(delay, what, *keys):
    if compositor == 'kwin':
        result = run(os.path.join(out, 'kwin-type'), str(delay), what, *keys)
        if result.returncode != 0:
            raise RuntimeError(f'keys not sent: {result.stderr.strip()}')
    else:
        gnome_keyboard.send(f'{what} {delay} ' + ' '.join(keys))


def screenshot(name):
    """A screenshot helps a reader but is no result: a failed one is left out."""
    try:
        take_screenshot(name)
    except (subprocess.TimeoutExpired, RuntimeError):
        print(f'type-on-wayland: no screenshot of {name}', flush=True)


def take_screenshot(name):
    path = os.path.join(out, f'{compositor}-{name}.png')
    if compositor == 'kwin':
        result = run('python3', os.path.join(HERE, 'kwin-screenshot.py'), path, timeout=40)
        if result.returncode != 0:
            print(f'type-on-wayland: no screenshot of {name}: {result.stderr.strip()}', flush=True)
    else:
        raw = path + '.full.png'
        gnome_keyboard.send(f'shot {raw}')
        run('convert', raw, '-colors', '64', f'png8:{path}')
        if os.path.exists(raw):
            os.remove(raw)


class Editor:
    """An application that saves its file with Control+S."""

    def __init__(self, name, label, command, environment):
        self.name, self.label, self.command, self.environment = name, label, command, environment
        self.file = os.path.join(out, f'{compositor}-{name}.txt')
        self.process = None

    def start(self):
        if os.path.exists(self.file):
            os.remove(self.file)
        log = open(os.path.join(out, f'{compositor}-{self.name}.log'), 'w')
        self.process = subprocess.Popen(self.command + [self.file], stdout=log, stderr=subprocess.STDOUT,
                                        env={**os.environ, **self.environment})
        time.sleep(8)  # no window list to wait on: the window opens and takes the focus
        return None if self.process.poll() is None else 'it did not start'

    def stop(self):
        app_process.stop(self.process)

    def saved_text(self, earlier):
        """Saves, then waits for the file to change from what it held."""
        press(200, 'key', 'ctrl+s')
        end = time.monotonic() + 10
        text = earlier
        while time.monotonic() < end:
            try:
                with open(self.file, encoding='utf-8') as f:
                    text = f.read()
            except FileNotFoundError:
                text = None
            if text is not None and text != earlier:
                break
            time.sleep(0.2)
        return None if text is None else text.rstrip('\n')

    def clear(self):
        press(150, 'key', 'ctrl+a', 'BackSpace')


def scenarios(app):
    cells, failures = {}, []
    press(120, 'type', SLOW)
    time.sleep(1.5)
    screenshot(app.name)
    press(120, 'key', 'space')
    time.sleep(1)
    text = app.saved_text(None)
    want = convert(SLOW) + ' '
    cells['slow sentence'] = 'pass' if text == want else 'FAIL'
    if text != want:
        failures.append(f'slow sentence: got {text!r}, want {want!r}')
    want, exact = convert(FAST), 0
    for number in range(FAST_RUNS):
        app.clear()
        press(25, 'type', FAST)
        time.sleep(2)
        got = app.saved_text(text)
        text = got
        if got == want:
            exact += 1
        else:
            failures.append(f'fast run {number + 1}: got {got!r}, want {want!r}')
    cells['fast, 25 ms a key'] = f'{exact}/{FAST_RUNS}'
    return cells, failures


def applications():
    gtk = {'GDK_BACKEND': 'wayland'}
    qt = {'QT_QPA_PLATFORM': 'wayland'}
    module = 'fcitx' if compositor == 'kwin' else 'ibus'
    if os.environ.get('KOLMIRA_IM_MODULES') == '1':
        # The toolkits' own modules for the framework, in place of the text-input protocol.
        gtk['GTK_IM_MODULE'] = module
    if os.environ.get('KOLMIRA_IM_MODULES') == '1' or compositor == 'gnome':
        # Qt 5 speaks no text-input protocol GNOME Shell offers: there it needs its IBus module.
        qt['QT_IM_MODULE'] = module
    return [
        Editor('mousepad', 'Mousepad (GTK 3)', ['mousepad', '--disable-server'], gtk),
        Editor('featherpad', 'FeatherPad (Qt 5)', ['featherpad'], qt),
        Editor('gnome-text-editor', 'GNOME Text Editor (GTK 4)', ['gnome-text-editor', '--standalone'], gtk),
    ]


def main():
    columns = ['slow sentence', 'fast, 25 ms a key']
    rows, all_failures = [], []
    announce = lambda app: print(f'type-on-wayland: {desktop}, {framework}, {app.label}', flush=True)
    for app, cells, failures, _ in app_process.check_each(applications(), wanted, announce,
                                                          lambda app, _: scenarios(app)):
        rows.append(f'| {desktop} | {framework} | {app.label} | ' + ' | '.join(cells.get(c, '–') for c in columns) +
                    ' |')
        all_failures += [f'{app.label}: {f}' for f in failures]
        with open(os.path.join(out, 'results.md'), 'w') as f:
            f.write('| Desktop | Framework | Application | ' + ' | '.join(columns) + ' |\n')
            f.write('|---' * (len(columns) + 3) + '|\n' + '\n'.join(rows) + '\n')
    print('\n'.join(rows))
    for failure in all_failures:
        print(f'type-on-wayland: {failure}')
    return 1 if all_failures else 0


sys.exit(main())
