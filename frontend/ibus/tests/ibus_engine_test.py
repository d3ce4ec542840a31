# SPDX-License-Identifier: GPL-3.0-or-later
"""Kolmira's IBus engine inside a private ibus-daemon: keys in through
IBus's own client API; commits, preedit, lookup table and properties out.
Run by run-ibus-tests.sh; argv[1] is the `kolmira` program (settings
changes from another process). Prints "N passed, M failed"."""
import glob
import os
import signal
import subprocess
import sys
import time
import traceback

from ibus_client import CAPS, IBus, Client, connect, daemon_log, drain, wait

KOLMIRA = sys.argv[1]
passed, failed = 0, 0


def case(fn):
    global passed, failed
    problems = []
    try:
        fn(lambda ok, what: ok or problems.append(what))
    except Exception:
        problems.append(traceback.format_exc())
    for p in problems:
        print(f'FAIL [{fn.__name__}] {p}')
    if problems:
        failed += 1
    else:
        passed += 1
    return fn


def settings(*args):
    return subprocess.run([KOLMIRA, 'settings', *args], check=True, capture_output=True, text=True).stdout.strip()


def engine_pids():
    """The engine processes the test's daemon started."""
    daemon = os.environ['KOLMIRA_DAEMON_PID']
    pids = []
    for stat in glob.glob('/proc/[0-9]*/stat'):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open(stat.replace('stat', 'comm')) as f:
                comm = f.read().strip()
        except OSError:
            continue
        if fields[1] == daemon and comm.startswith('ibus-engine-kol') and fields[0] != 'Z':
            pids.append(int(stat.split('/')[2]))
    return pids


# The key cases expect the scheme's own order; casual typing has a case of its own.
settings('set', 'casual-typing', 'false')
bus = connect()
# A stand-in panel: page arrows and clicks come from it.
panel = IBus.PanelService.new(bus.get_connection())
bus.request_name(IBus.SERVICE_PANEL, 0)
c = Client(bus, counting=True)
c.focus()

AMI, TUMI = 'আমি', 'তুমি'
SENTENCES = 'ami tomake bhalobashi. tumi kothay jaccho? ekhon bari phirbo. '


@case
def component_file_reads_cleanly(check):
    ours = os.environ['IBUS_COMPONENT_PATH'].split(':')[0]
    cache = os.path.join(os.environ['XDG_CACHE_HOME'], 'lint.cache')
    env = dict(os.environ, IBUS_COMPONENT_PATH=ours)
    wrote = subprocess.run(['ibus', 'write-cache', f'--file={cache}'], env=env, capture_output=True, text=True)
    check(wrote.returncode == 0 and not wrote.stderr.strip(), f'write-cache: {wrote.stderr}')
    read = subprocess.run(['ibus', 'read-cache', f'--file={cache}'], env=env, capture_output=True, text=True).stdout
    for part in ['<name>kolmira</name>', '<language>bn</language>', '<symbol>ক</symbol>', '<setup>']:
        check(part in read, f'{part} missing from the registry')


@case
def key_table(check):
    table = [  # keys, commits, preedit, last key taken
        ('ami', [], AMI, True),
        ('ami<space>', [AMI + ' '], '', True),  # the space goes with the word
        ('ami<Return>', [AMI], '', True),
        ('ami<KP_Enter>', [AMI], '', True),
        ('ami<Escape>', [], '', True),
        ('ami<Escape><BackSpace>', [], '', False),
        ('ami<BackSpace>', [], 'আম', True),
        ('a<BackSpace>', [], '', True),
        ('a<BackSpace><BackSpace>', [], '', False),
        ('ami<Control+c>', [AMI], '', False),  # chords commit first
        ('ami<Alt+f>', [AMI], '', False),
        ('5', ['৫'], '', True),
        ('ami<space>tumi<Return>', [AMI + ' ', TUMI], '', True),
        ('<space>', [], '', False),
        ('<Return>', [], '', False),
        ('<Left>', [], '', False),
    ]
    for keys, commits, preedit, taken in table:
        c.clear()
        last = c.type(keys)
        got = (c.commits, c.word(), last)
        check(got == (commits, preedit, taken), f'{keys}: got {got}, want {(commits, preedit, taken)}')


@case
def typing_at_speed_keeps_words_and_spaces_in_order(check):
    c.clear()
    slow = c.typed_text(SENTENCES, at_speed=False)
    check(slow.count(' ') == 9 and not any('a' <= ch <= 'z' for ch in slow), f'typed slowly: {slow!r}')
    for run in range(3):
        c.clear()
        fast = c.typed_text(SENTENCES, at_speed=True)
        check(fast == slow, f'run {run + 1}: {fast!r}, typed slowly {slow!r}')


@case
def preedit_and_lookup_table(check):
    c.clear()
    c.type('ami')
    n = len(AMI)
    check(c.preedit == (AMI, n, [(int(IBus.AttrType.UNDERLINE), int(IBus.AttrUnderline.SINGLE), 0, n)]),
          f'preedit {c.preedit}')
    t = c.table
    check(t is not None and len(t['page']) >= 2, f'table {t}')
    if t:
        check(t['labels'] == [str(i + 1) for i in range(len(t['page']))], f'labels {t["labels"]}')
        check((t['cursor'], t['page'][0], t['vertical']) == (0, AMI, False), f'table {t}')
    # Without preedit support the word shows in the auxiliary text.
    c.clear()
    c.ic.set_capabilities(IBus.Capabilite.LOOKUP_TABLE | IBus.Capabilite.FOCUS | IBus.Capabilite.AUXILIARY_TEXT)
    drain()
    c.type('ami')
    check((c.aux or '').startswith(AMI) and c.preedit is None, f'aux {c.aux!r}, preedit {c.preedit}')
    c.type('<Escape>')
    check(c.aux is None, f'aux after Escape {c.aux!r}')
    c.ic.set_capabilities(CAPS)
    drain()


@case
def digits_tab_and_arrows(check):
    c.clear()
    c.type('ami')
    second = c.table['page'][1]
    check(c.type('2') and c.commits == [second], f'digit 2: {c.commits}')
    # "ami" now opens on the remembered choice.
    c.clear()
    c.type('ami')
    check((c.table['cursor'], c.word()) == (1, second), f'remembered: {c.table}, {c.word()}')
    c.type('<Tab>')
    check(c.table['cursor'] == 2 and c.word() == c.highlighted(), 'Tab')
    c.type('<Shift+ISO_Left_Tab><Shift+ISO_Left_Tab>')
    check(c.table['cursor'] == 0, 'Shift+Tab twice')
    c.type('<Shift+Tab>')  # a raw Shift+Tab also goes back: wraps to the last
    check((c.table['has_next'], c.table['cursor']) == (False, len(c.table['page']) - 1) and
          c.word() == c.highlighted(), f'raw Shift+Tab wraps to the last: {c.table}')
    c.type('<Tab>')
    check((c.table['has_previous'], c.table['cursor']) == (False, 0), f'Tab wraps to the first: {c.table}')
    c.type('<Right>')
    check(c.table['cursor'] == 1, 'Right')
    c.type('<Left>')
    check(c.table['cursor'] == 0, 'Left')
    c.type('<Right><space>')
    check(c.commits == [second + ' '], f'Right, space: {c.commits}')
    # Choose the first candidate again: later cases expect it.
    c.clear()
    c.type('ami')
    c.type(str(c.table['page'].index(AMI) + 1))
    c.clear()
    c.type('ami')
    check(c.word() == AMI, 'first candidate chosen again')
    c.clear()


@case
def nothing_already_shown_is_sent_again(check):
    c.clear()
    c.type('ami')
    before = c.signals.copy()
    c.type('<F5>')  # a key the word leaves alone
    check(c.signals == before and c.word() == AMI, f'F5 sent {dict(c.signals - before)}')
    c.type('<Tab>')  # the highlight moves: the table and the preedit, not the auxiliary text
    sent = c.signals - before
    check(sent == {'update-lookup-table': 1, 'update-preedit-text': 1}, f'Tab sent {dict(sent)}')
    c.clear()


@case
def paging_by_keys_panel_arrows_and_clicks(check):
    word = None
    for w in ['k', 'a', 'b', 'ki', 'ko']:
        c.clear()
        c.type(w)
        if c.table and c.table['has_next']:
            word = w
            break
    check(word, 'no input with two pages')
    if not word:
        return
    check(not c.table['has_previous'], 'starts on the first page')
    first_page = c.table['page']
    c.type('<Down>')
    check((c.table['has_previous'], c.table['cursor']) == (True, 0), f'Down: {c.table}')
    check(c.word() == c.table['page'][0] and c.table['page'] != first_page, 'Down shows the next page')
    # Only the page shown crosses the bus, with one placeholder page before it.
    check(c.table['on_the_wire'] <= 2 * len(c.table['page']) + 1, f'table sent whole: {c.table}')
    pick = c.table['page'][0]
    c.type('1')  # a digit picks from the page shown
    check(c.commits == [pick], f'digit on page 2: {c.commits}')

    c.clear()
    c.type(word)
    panel.page_down()
    check(wait(lambda: c.table and c.table['has_previous']), 'panel page arrow: next')
    check(c.word() == c.highlighted(), 'preedit follows the page')
    panel.page_up()
    check(wait(lambda: c.table and not c.table['has_previous']), 'panel page arrow: previous')
    c.type('<Page_Down>')
    check(c.table['has_previous'], 'Page_Down')
    c.type('<Up>')
    check(not c.table['has_previous'], 'Up')
    third = c.table['page'][2]
    panel.candidate_clicked(2, 1, 0)
    check(wait(lambda: c.commits and c.table is None), 'click commits and closes the list')
    check((c.commits, c.preedit, c.table) == ([third], None, None), f'click: {c.commits}, {c.preedit}, {c.table}')
    # A click outside the page commits nothing.
    c.clear()
    c.type(word)
    panel.candidate_clicked(99, 1, 0)
    wait(lambda: False, 0.2)
    check(c.commits == [] and c.word(), 'click outside the page')
    c.clear()


@case
def vertical_orientation_from_another_process(check):
    settings('set', 'candidate-orientation', 'vertical')
    check(wait(lambda: c.props.get('kolmira.vertical') == 1), f'menu shows vertical: {c.props}')
    c.clear()
    c.type('ami')
    check(c.table and c.table['vertical'], 'vertical table')
    # The menu writes the setting back.
    c.ic.property_activate('kolmira.vertical', IBus.PropState.UNCHECKED)
    check(wait(lambda: c.props.get('kolmira.vertical') == 0), 'menu turns vertical off')
    check(settings('get', 'candidate-orientation') == 'horizontal', 'setting written')
    c.clear()


@case
def casual_typing_from_the_menu(check):
    check(wait(lambda: c.props.get('kolmira.casual-typing') == 0), f'menu shows casual typing off: {c.props}')
    c.ic.property_activate('kolmira.casual-typing', IBus.PropState.CHECKED)
    check(wait(lambda: c.props.get('kolmira.casual-typing') == 1), 'menu turns casual typing on')
    check(settings('get', 'casual-typing') == 'true', 'setting written')
    c.clear()
    c.type('tomake')
    check(c.table and c.table['page'][0] == 'তোমাকে', f'common word first: {c.table}')
    c.clear()
    settings('set', 'casual-typing', 'false')
    check(wait(lambda: c.props.get('kolmira.casual-typing') == 0), 'another process turns it off')


@case
def focus_out_commits_once_and_remembers(check):
    c.clear()
    c.type('kobe<Tab>')
    chosen, word = (c.table['page'], c.table['cursor']), c.word()
    check(c.table['cursor'] > 0, 'Tab moved')
    c.ic.focus_out()
    check(wait(lambda: c.commits), 'focus-out commits')
    wait(lambda: False, 0.1)
    check(c.commits == [word], f'focus-out: {c.commits}')
    c.ic.focus_in()
    drain()
    c.commits.clear()
    c.type('kobe')
    check(c.word() == word and (c.table['page'], c.table['cursor']) == chosen, 'choice remembered')
    c.clear()


@case
def switching_engines_commits_once(check):
    c.clear()
    c.type('tumi')
    word = c.word()
    c.focus('xkb:us::eng')
    check(wait(lambda: c.commits), 'switch commits')
    wait(lambda: False, 0.1)
    check(c.commits == [word] and c.preedit is None, f'switch: {c.commits}, {c.preedit}')
    c.focus()
    c.commits.clear()


@case
def reset_commits_the_word_shown_once(check):
    c.clear()
    c.type('kobe<Tab>')
    word = c.word()
    c.ic.reset()
    check(wait(lambda: c.preedit is None and c.commits), 'reset ends the word')
    wait(lambda: False, 0.1)
    check(c.commits == [word] and not c.key('space'), f'committed once, then idle: {c.commits}')
    c.commits.clear()
    c.type('kobe')
    check(c.word() == word, 'the choice was recorded')
    c.clear()


@case
def password_fields_pass_keys_through(check):
    c.clear()
    c.ic.set_content_type(IBus.InputPurpose.PASSWORD, 0)
    drain()
    taken = [c.key(k) for k in ['a', 'm', 'i', '2', 'space']]
    check(taken == [False] * 5 and c.commits == [] and c.preedit is None and c.table is None, f'password: {taken}')
    c.ic.set_content_type(IBus.InputPurpose.PIN, 0)
    drain()
    check(not c.key('5'), 'PIN')
    c.ic.set_content_type(IBus.InputPurpose.FREE_FORM, 0)
    drain()
    check(c.type('ami') and c.word() == AMI, 'free form composes again')
    c.clear()


@case
def settings_change_from_another_process(check):
    c.clear()
    c.type('ami')
    settings('set', 'phonetic-only-mode', 'true')
    check(wait(lambda: c.props.get('kolmira.phonetic-only') == 1 and c.table is None),
          f'phonetic-only applied: {c.props}, {c.table}')
    c.clear()
    c.type('ami')
    check(c.word() == AMI and c.table is None, 'phonetic-only: preedit, no candidates')
    c.type('<space>')
    check(c.commits == [AMI + ' '], f'phonetic-only commit: {c.commits}')
    c.ic.property_activate('kolmira.phonetic-only', IBus.PropState.UNCHECKED)
    check(wait(lambda: c.props.get('kolmira.phonetic-only') == 0), 'menu turns phonetic-only off')
    check(settings('get', 'phonetic-only-mode') == 'false', 'setting written')
    wait(lambda: False, 0.1)
    c.clear()
    c.type('ami')
    check(c.table is not None, 'candidates are back')
    c.clear()


@case
def menu_with_settings_window_missing(check):
    c.ic.property_activate('kolmira.settings', IBus.PropState.UNCHECKED)
    check(wait(lambda: 'Kolmira IME: main app (org.kolmira.spell) not found to open' in daemon_log()),
          'missing settings window logged')
    c.ic.property_activate('no.such.property', IBus.PropState.CHECKED)
    check(wait(lambda: 'unknown property "no.such.property" ignored' in daemon_log()), 'unknown property logged')


@case
def bad_keys_and_every_modifier(check):
    unknown = [0, 0xffffff, 0x1fffffff, IBus.KEY_VoidSymbol, IBus.KEY_F35, 0x10ffff + 0x1000000, 0x100d800,
               IBus.KEY_dead_acute, IBus.KEY_Multi_key]
    c.clear()
    for kv in unknown:
        c.key((kv, 0))
    check(c.commits == [] and c.preedit is None, f'unknown keys while idle: {c.commits}, {c.preedit}')
    for kv in unknown:  # in the middle of a word: the word arrives once
        c.clear()
        c.type('ami')
        c.key((kv, 0))
        c.type('<space>')
        # The key is ignored, or ends the word and is passed on.
        check(c.commits in ([AMI + ' '], [AMI]), f'unknown key {kv:#x} mid-word: {c.commits}')
    M = IBus.ModifierType
    masks = [M.SHIFT_MASK, M.LOCK_MASK, M.CONTROL_MASK, M.MOD1_MASK, M.MOD2_MASK, M.MOD4_MASK, M.MOD5_MASK,
             M.SUPER_MASK, M.HYPER_MASK, M.META_MASK]
    for bits in range(1 << len(masks)):
        if bits & (bits - 1) and bin(bits).count('1') > 3:
            continue  # every single, pair and triple of modifiers
        state = 0
        for i, m in enumerate(masks):
            if bits >> i & 1:
                state |= int(m)
        c.clear()
        c.type('ami')
        c.key((IBus.KEY_a, state))
        c.key((IBus.KEY_space, state))
        check(len(c.commits) == 1, f'state {state:#x}: {c.commits}')
    c.clear()
    c.type('ami<space>')
    check(c.commits == [AMI + ' '], 'still typing')


@case
def two_clients_trading_focus_mid_word(check):
    c.clear()
    other = Client(bus, 'other')
    c.type('ami')
    c.ic.focus_out()
    other.focus()
    check(wait(lambda: c.commits), 'first context got its word')
    other.type('tumi')
    check(other.word() == TUMI, f'second starts afresh: {other.word()}')
    other.ic.focus_out()
    c.focus()
    check(wait(lambda: other.commits), 'second got its word')
    wait(lambda: False, 0.1)
    check((c.commits, other.commits) == ([AMI], [TUMI]), f'each exactly once: {c.commits}, {other.commits}')
    # Focus taken without a focus-out: the first word must not run on into
    # the second context, and nothing arrives twice.
    c.commits.clear()
    other.commits.clear()
    c.type('ami')
    other.focus()
    other.type('tumi')
    check(other.word() == TUMI, f'no leftover in the second context: {other.word()}')
    check(len(c.commits) <= 1 and other.commits == [], f'{c.commits}, {other.commits}')
    other.clear()
    other.ic.destroy()
    c.focus()
    c.clear()


@case
def client_gone_mid_word(check):
    gone = Client(bus, 'gone')
    gone.focus()
    gone.type('ami')
    gone.ic.destroy()
    wait(lambda: False, 0.2)
    c.focus()
    c.clear()
    check(c.type('ami<space>') is True and c.commits == [AMI + ' '], 'others go on')


@case
def corrupt_settings_file(check):
    path = settings('path')
    with open(path, 'w') as f:
        f.write('{not json')
    # Tell every front end, as a settings write does.
    note = os.path.join(os.path.dirname(path), '.org.kolmira.settingsDidChange.Xq3vZ1')
    open(note, 'w').close()
    os.unlink(note)
    check(wait(lambda: 'not a JSON object of settings' in daemon_log()), 'corrupt settings logged')
    c.clear()
    c.type('ami<space>')
    check(c.commits == [AMI + ' '], f'typing goes on: {c.commits}')
    settings('set', 'phonetic-only-mode', 'false')  # moves the corrupt file aside
    check(glob.glob(path + '.corrupt-*'), 'corrupt file kept aside')


@case
def engine_killed_and_restarted(check):
    c.clear()
    c.type('kobe')
    c.type('<Tab><Tab>')
    word = c.word()
    c.type('<space>')
    check(c.commits == [word + ' '], 'choice made')
    pids = engine_pids()
    check(len(pids) == 1, f'one engine process: {pids}')
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    check(wait(lambda: not engine_pids()), 'engine gone')
    wait(lambda: False, 0.3)
    c.focus()  # the daemon starts the engine again
    check(len(engine_pids()) == 1, 'engine restarted')
    c.clear()
    c.type('kobe')
    check(c.word() == word, f'choice kept across the restart: {c.word()} != {word}')
    c.clear()


@case
def typed_text_is_never_logged(check):
    for line in daemon_log().splitlines():
        if 'Kolmira' in line:
            check(AMI not in line and 'ami' not in line and TUMI not in line, line)
    check('Kolmira: starting build-' in daemon_log(), 'start-up line')


print(f'{passed} passed, {failed} failed')
sys.exit(0 if failed == 0 else 1)
