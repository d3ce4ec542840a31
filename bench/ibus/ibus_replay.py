# SPDX-License-Identifier: GPL-3.0-or-later
"""Key → preedit round trips through a private ibus-daemon (client → daemon
→ Kolmira's engine process → daemon → client), over a real-text replay:
until the preedit (or commit) arrives, and until every update and the
reply are in; engine start-up to ready; the engine process's resident memory. Run through
frontend/ibus/tests/run-ibus-tests.sh:

  frontend/ibus/tests/run-ibus-tests.sh build/release/frontend/ibus/component \\
      bench/ibus/ibus_replay.py bench/engine/corpus/real.txt [KEYS]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'frontend', 'ibus', 'tests'))
from ibus_client import CONTEXT, IBus, Client, connect, drain  # noqa: E402

corpus, limit = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 6000


def engine_pid():
    daemon = os.environ['KOLMIRA_DAEMON_PID']
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open(f'/proc/{entry}/comm') as f:
                comm = f.read().strip()
        except OSError:
            continue
        if fields[1] == daemon and comm.startswith('ibus-engine-kol'):
            return int(entry)
    return None


def memory(pid):
    values = {}
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            key, _, rest = line.partition(':')
            if key in ('VmRSS', 'VmHWM'):
                values[key] = int(rest.split()[0]) / 1024
    return values


def cpu_ms(pid):
    """User + system CPU time the process has used so far."""
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf('SC_CLK_TCK')


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


load_before = os.getloadavg()[0]
bus = connect()
c = Client(bus)
start = time.perf_counter()
c.focus()  # the daemon spawns the engine; SetEngine returns once it made ours
ready = (time.perf_counter() - start) * 1000
pid = engine_pid()
daemon = int(os.environ['KOLMIRA_DAEMON_PID'])
ready_cpu = cpu_ms(pid)
start = time.perf_counter()
c.key('a')
first_key = (time.perf_counter() - start) * 1000
c.key('Escape')

with open(corpus, encoding='utf-8') as f:
    text = f.read()
keys = []
for ch in text:
    if len(keys) >= limit:
        break
    keys.append(IBus.KEY_Return if ch == '\n' else IBus.unicode_to_keyval(ch))

# Each key is sent as a real application sends it, without waiting: the
# first of its visible-text signals (a preedit update, or a commit) marks
# when the text on screen changed, the reply when the engine was done and
# every update (lookup table, auxiliary text) was in. A key that changes
# no text counts at its reply.
shown_at = None
replied_at = None


def text_changed(*_):
    global shown_at
    if shown_at is None:
        shown_at = time.perf_counter()


def replied(ic, result, _):
    global replied_at
    ic.process_key_event_async_finish(result)
    replied_at = time.perf_counter()


for sig in ('update-preedit-text', 'hide-preedit-text', 'commit-text'):
    c.ic.connect(sig, text_changed)

engine_before, daemon_before = cpu_ms(pid), cpu_ms(daemon)
times = []  # key → preedit (or commit)
all_times = []  # key → reply, every update in
composing_times = []
for kv in keys:
    shown_at = replied_at = None
    before = time.perf_counter()
    c.ic.process_key_event_async(kv, 0, 0, -1, None, replied, None)
    while replied_at is None:
        CONTEXT.iteration(True)
    drain()
    elapsed = ((shown_at or replied_at) - before) * 1000
    times.append(elapsed)
    all_times.append((replied_at - before) * 1000)
    if c.preedit:
        composing_times.append(elapsed)

engine_cpu, daemon_cpu = cpu_ms(pid) - engine_before, cpu_ms(daemon) - daemon_before
mem = memory(pid)
print(f'keys: {len(times)} ({len(composing_times)} with a word in the preedit), commits: {len(c.commits)}')
print(f'key → preedit round trip: median {statistics.median(times):.2f} ms, p99 {percentile(times, 99):.2f} ms, '
      f'max {max(times):.2f} ms')
print(f'  while composing: median {statistics.median(composing_times):.2f} ms, '
      f'p99 {percentile(composing_times, 99):.2f} ms')
print(f'key → every update in (lookup table, auxiliary text, reply): median {statistics.median(all_times):.2f} ms, '
      f'p99 {percentile(all_times, 99):.2f} ms, max {max(all_times):.2f} ms')
print(f'CPU per key: engine {engine_cpu / len(times):.3f} ms, daemon {daemon_cpu / len(times):.3f} ms')
print(f'engine start-up to ready (SetEngine, engine spawned): {ready:.1f} ms wall, {ready_cpu:.0f} ms engine CPU; '
      f'first key after it {first_key:.2f} ms')
print(f'engine resident memory: {mem.get("VmRSS", 0):.1f} MB now, {mem.get("VmHWM", 0):.1f} MB peak')
# Other processes on the machine stretch every wall-clock figure.
print(f'load average (1 min): {load_before:.2f} before, {os.getloadavg()[0]:.2f} after')
