# SPDX-License-Identifier: GPL-3.0-or-later
"""Types Bengali through the running input-method framework into the
applications people type in, on the X display of a desktop-check session,
and reads back what each one holds.

    python3 type-in-apps.py FRAMEWORK OUT_DIR KOLMIRA [APP...]

FRAMEWORK names the framework in the results ("Fcitx5", "IBus"); KOLMIRA is
the `kolmira` program, which gives the text each scenario must produce.
Each application gets: a sentence typed slowly (a screenshot with the
candidate window open), a candidate chosen by digit and by arrows, Backspace
inside a word, then three sentences at 25 ms a key, ten times. Browsers
load page.html (a textarea and an input) and are read back from the page;
the other applications through the clipboard. Writes OUT_DIR/results.md
(one row per application) and OUT_DIR/<framework>-<app>.png; an
application that is not installed or does not open is reported as such.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import time

import app_process  # beside this script

HERE = os.path.dirname(os.path.abspath(__file__))
SLOW = 'ami tomake bhalobashi'
FAST = 'ami tomake bhalobashi. tumi kothay jaccho? ekhon bari phirbo. '
FAST_RUNS = int(os.environ.get('KOLMIRA_FAST_RUNS', '10'))
# Words with several candidates, one pair for each application, so that no
# choice made in one application moves the list in the next.
CHOICE_WORDS = ['kobe', 'kotha', 'boli', 'kaj', 'mon', 'din', 'rat', 'bon', 'jol', 'ghor', 'kal', 'pran', 'ghum',
                'phul', 'megh', 'pakhi']

framework, out, kolmira = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = sys.argv[4:]
fresh_user_dir = os.path.join(out, 'fresh-user-dir')
os.makedirs(fresh_user_dir, exist_ok=True)


def run(*args, check=False, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, check=check, **kwargs)


def convert(text):
    return run(kolmira, 'convert', text, check=True).stdout.rstrip('\n')


def candidates(word):
    listed = json.loads(run(kolmira, 'suggest', '--json', '--user-dir', fresh_user_dir, word, check=True).stdout)
    return [c['text'] for c in listed[0]['candidates']]


def xdo(*args):
    return run('xdotool', *args)


def keys(*names, delay=120):
    xdo('key', '--delay', str(delay), *names)


def type_text(text, delay):
    xdo('type', '--delay', str(delay), text)


def screenshot(name):
    path = os.path.join(out, f'{framework.lower()}-{name}.png')
    run('import', '-window', 'root', '-colors', '64', f'png8:{path}')


def windows_of(classes):
    return [w for cls in classes for w in xdo('search', '--onlyvisible', '--class', cls).stdout.split()]


def find_window(classes, earlier, seconds=40):
    """The first new window of these classes with a title (helper windows
    may be mapped too; an earlier one may still be closing)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for window in windows_of(classes):
            if window not in earlier and xdo('getwindowname', window).stdout.strip():
                return window
        time.sleep(0.5)
    return None


def focus(window):
    xdo('windowactivate', '--sync', window)
    xdo('windowfocus', '--sync', window)


def select_engine():
    # IBus: the focused context gets the global engine; Fcitx5 is active by default.
    if framework == 'IBus':
        run('ibus', 'engine', 'kolmira')
        time.sleep(0.5)


class Editor:
    """An application read back through the clipboard."""

    def __init__(self, name, label, command, classes, settle=3.0):
        self.name, self.label, self.command, self.classes, self.settle = name, label, command, classes, settle
        self.process = None

    def start(self):
        if not shutil.which(self.command[0]):
            return f'{self.command[0]} is not installed'
        log = open(os.path.join(out, f'{framework.lower()}-{self.name}.log'), 'w')
        earlier = set(windows_of(self.classes))
        self.process = subprocess.Popen(self.command, stdout=log, stderr=subprocess.STDOUT)
        self.window = find_window(self.classes, earlier)
        if not self.window:
            return 'its window did not open'
        time.sleep(self.settle)
        focus(self.window)
        time.sleep(0.5)
        select_engine()
        return None

    def stop(self):
        app_process.stop(self.process)

    def text(self):
        # An empty clipboard first: a failed copy must not read the last run.
        subprocess.run(['xclip', '-selection', 'clipboard', '-i', '/dev/null'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        keys('ctrl+a', 'ctrl+c')
        time.sleep(0.6)
        got = run('xclip', '-selection', 'clipboard', '-o', '-t', 'UTF8_STRING').stdout
        keys('Right')  # the selection goes, the caret to the end
        return got.rstrip('\n')

    def clear(self):
        keys('ctrl+a', 'BackSpace')
        time.sleep(0.3)


class Page(Editor):
    """A browser showing page.html, read back from the window title."""

    def __init__(self, name, label, command, classes, field):
        super().__init__(name, label, command, classes, settle=6.0)
        self.field = field

    def start(self):
        problem = super().start()
        if problem:
            return problem
        if self.field == 'input':
            keys('Tab')  # from the textarea to the input, as the browser moves focus
        return None

    def values(self):
        title = xdo('getwindowname', self.window).stdout.strip()
        start = title.find('K:')
        if start < 0:
            return None
        encoded = title[start + 2:].split()[0]
        try:
            return json.loads(base64.b64decode(encoded).decode('utf-8'))
        except ValueError:
            return None  # a title cut short

    def text(self):
        time.sleep(0.3)
        values = self.values()
        return None if values is None else values[0 if self.field == 'textarea' else 1]

    def clear(self):
        keys('Escape')
        time.sleep(0.3)


def settle_and_read(app, seconds=1.2):
    time.sleep(seconds)
    return app.text()


def scenarios(app, index):
    """Runs every scenario in app; returns the row's cells and the failures."""
    cells, failures = {}, []

    def expect(cell, got, want):
        ok = got == want
        cells[cell] = 'pass' if ok else 'FAIL'
        if not ok:
            failures.append(f'{cell}: got {got!r}, want {want!r}')
        return ok

    app.clear()
    type_text(SLOW, 120)
    time.sleep(1.0)
    screenshot(app.name)
    keys('space')
    expect('slow sentence', settle_and_read(app), convert(SLOW) + ' ')

    if not isinstance(app, Page) or app.field == 'textarea':
        app.clear()
        first, second = CHOICE_WORDS[2 * index], CHOICE_WORDS[2 * index + 1]
        type_text(first, 120)
        time.sleep(0.5)
        keys('2', 'space')
        type_text(second, 120)
        time.sleep(0.5)
        keys('Right', 'Right', 'Left', 'space')
        expect('choice (digit, arrows)', settle_and_read(app),
               candidates(first)[1] + ' ' + candidates(second)[1] + ' ')

        app.clear()
        type_text('amar', 120)
        keys('BackSpace', 'BackSpace')
        type_text('i', 120)
        keys('space')
        expect('Backspace in a word', settle_and_read(app), convert('ami') + ' ')

    want = convert(FAST)
    exact = 0
    for run_number in range(FAST_RUNS):
        app.clear()
        type_text(FAST, 25)
        got = settle_and_read(app, 2.0)
        if got == want:
            exact += 1
        else:
            failures.append(f'fast run {run_number + 1}: got {got!r}, want {want!r}')
    cells['fast, 25 ms a key'] = f'{exact}/{FAST_RUNS}'
    return cells, failures


def applications(page):
    profile = os.path.join(out, 'profiles')
    firefox_profile = os.path.join(profile, 'firefox')
    os.makedirs(firefox_profile, exist_ok=True)
    with open(os.path.join(firefox_profile, 'user.js'), 'w') as f:
        for pref, value in [('browser.shell.checkDefaultBrowser', 'false'),
                            ('browser.startup.homepage_override.mstone', '"ignore"'),
                            ('browser.aboutwelcome.enabled', 'false'),
                            ('datareporting.policy.dataSubmissionEnabled', 'false'),
                            ('toolkit.telemetry.reportingpolicy.firstRun', 'false'),
                            ('browser.tabs.warnOnClose', 'false'),
                            ('browser.sessionstore.resume_from_crash', 'false')]:
            f.write(f'user_pref("{pref}", {value});\n')
    office = os.path.join(profile, 'libreoffice')
    os.makedirs(os.path.join(office, 'user'), exist_ok=True)
    with open(os.path.join(office, 'user', 'registrymodifications.xcu'), 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" '
                'oor:op="fuse"><value>false</value></prop></item>\n'
                '<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" '
                'oor:op="fuse"><value>true</value></prop></item>\n'
                '<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" '
                'oor:op="fuse"><value>false</value></prop></item>\n'
                '</oor:items>\n')
    document = os.path.join(out, 'typed')
    # No sandbox: containers often refuse it the namespaces it needs; the
    # browser shows only the local page.
    chromium = ['chromium', f'--user-data-dir={profile}/chromium', '--no-first-run', '--no-default-browser-check',
                '--no-sandbox', '--disable-gpu', '--password-store=basic', '--disable-features=Translate',
                f'file://{page}']
    firefox = ['firefox-esr', '--no-remote', '--profile', firefox_profile, f'file://{page}']
    return [
        # Its own instance: a Mousepad still leaving would take the file.
        Editor('mousepad', 'Mousepad (GTK 3)', ['mousepad', '--disable-server', document + '.txt'], ['mousepad']),
        Page('chromium-textarea', 'Chromium, textarea', chromium, ['chromium'], 'textarea'),
        Page('chromium-input', 'Chromium, input', chromium, ['chromium'], 'input'),
        Page('firefox-textarea', 'Firefox ESR, textarea', firefox, ['firefox-esr', 'firefox'], 'textarea'),
        Page('firefox-input', 'Firefox ESR, input', firefox, ['firefox-esr', 'firefox'], 'input'),
        Editor('writer', 'LibreOffice Writer', ['soffice', f'-env:UserInstallation=file://{office}', '--norestore',
                                                '--nologo', '--writer'], ['libreoffice-writer', 'soffice'], 6.0),
        Editor('featherpad', 'FeatherPad (Qt 5)', ['featherpad', document + '-qt.txt'], ['featherpad']),
        Editor('gnome-text-editor', 'GNOME Text Editor (GTK 4)',
               ['gnome-text-editor', '--standalone', document + '-gtk4.txt'],
               ['gnome-text-editor', 'org.gnome.TextEditor'], 4.0),
    ]


def write_results(columns, rows, failures):
    # Written after every application: what ran is kept if the session ends early.
    with open(os.path.join(out, 'results.md'), 'w') as f:
        f.write('| Framework | Application | ' + ' | '.join(columns) + ' |\n')
        f.write('|---' * (len(columns) + 2) + '|\n')
        f.write('\n'.join(rows) + '\n')
    with open(os.path.join(out, 'failures.txt'), 'w') as f:
        f.write('\n'.join(failures) + '\n')


def main():
    page = os.path.join(out, 'page.html')
    shutil.copy(os.path.join(HERE, 'page.html'), page)
    rows, all_failures = [], []
    columns = ['slow sentence', 'choice (digit, arrows)', 'Backspace in a word', 'fast, 25 ms a key']
    announce = lambda app: print(f'type-in-apps: {framework}, {app.label}', flush=True)
    for app, cells, failures, problem in app_process.check_each(applications(page), wanted,
                                                                announce, scenarios):
        if problem:
            rows.append(f'| {framework} | {app.label} | could not run: {problem} |' + ' |' * (len(columns) - 1))
        else:
            rows.append(f'| {framework} | {app.label} | ' + ' | '.join(cells.get(c, '–') for c in columns) + ' |')
        all_failures += [f'{app.label}: {f}' for f in failures]
        write_results(columns, rows, all_failures)
    print('\n'.join(rows))
    for failure in all_failures:
        print(f'type-in-apps: {failure}')
    return 1 if all_failures else 0


sys.exit(main())
