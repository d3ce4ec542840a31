# SPDX-License-Identifier: GPL-3.0-or-later
"""kolmira type in a pseudo-terminal, read through a VT100 screen model.

Types "ami banglay gan gai" key by key, checks that the candidate bar is on
screen while a word is composed and the committed Bengali afterwards, that
Ctrl-D prints the text, that a settings change made by another process
rebuilds the engine of the running session and keeps the word being typed,
that the arrows reach every candidate of a two-page list, that a resize
draws every line again, that choices which cannot be saved are told on
the status line, and that a choice made while typing is remembered by
`kolmira suggest`.
"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unicodedata

import pexpect
import pyte

KOLMIRA = sys.argv[1]
COLUMNS, ROWS = 80, 24


class Session:
    def __init__(self, env, columns=COLUMNS):
        self.screen = pyte.Screen(columns, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.child = pexpect.spawn(KOLMIRA, ["type"], env=env, dimensions=(ROWS, columns))

    def pump(self, seconds=0.3):
        end = time.time() + seconds
        while time.time() < end:
            try:
                data = self.child.read_nonblocking(65536, timeout=0.05)
                self.stream.feed(data)
            except pexpect.TIMEOUT:
                pass
            except pexpect.EOF:
                break

    def wait_for(self, predicate, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            self.pump(0.1)
            if predicate():
                return True
        return False

    def row(self, index):
        # Compared in NFC: the engine may spell a letter precomposed or not.
        return unicodedata.normalize("NFC", self.screen.display[index].rstrip())

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def send(self, keys):
        for key in keys:
            self.child.send(key)
            self.pump(0.03)

    def arrow(self, letter):
        """An arrow key's whole escape sequence at once."""
        self.child.send("\x1b[" + letter)
        self.pump(0.1)


def nfc(text):
    return unicodedata.normalize("NFC", text)


def check(condition, message, session=None):
    if not condition:
        if session is not None:
            print(session.text())
        print("FAILED:", message)
        sys.exit(1)


def main():
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "XDG_DATA_HOME": os.path.join(home, "data"), "TERM": "xterm-256color",
                    "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        s = Session(env)
        check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)

        s.send("ami")
        check(s.wait_for(lambda: "আমি" in s.row(0)), "composing word at the caret", s)
        # The bar sits on the row under the caret: numbered candidates.
        bar = s.row(1)
        check("1" in bar and "আমি" in bar, "candidate bar under the word", s)
        check(s.screen.buffer[0][0].underscore, "the composing word is underlined", s)

        s.send(" banglay gan gai")
        check(s.wait_for(lambda: nfc("আমি বাংলায় গান গাই") in s.row(0)),
              "committed words and the last composed one", s)
        check(nfc("গাই") in s.row(1), "bar for the word still composed", s)

        # A settings change from another process rebuilds the engine; the
        # word in progress stays, now without a list.
        subprocess.run([KOLMIRA, "settings", "set", "phonetic-only-mode", "true"], env=env, check=True)
        check(s.wait_for(lambda: "phonetic only" in s.row(ROWS - 1)), "status follows", s)
        check(s.wait_for(lambda: s.row(1).strip() == ""), "no candidate bar in phonetic-only mode", s)
        check(s.row(0) == nfc("আমি বাংলায় গান গাই"), "the word being typed stays", s)
        s.send(" kemon")
        # The same value again still rebuilds: the word stays.
        subprocess.run([KOLMIRA, "settings", "set", "phonetic-only-mode", "true"], env=env, check=True)
        s.pump(0.5)
        s.send(" achi")
        check(s.wait_for(lambda: s.row(0) == nfc("আমি বাংলায় গান গাই কেমন আছি")), "kept across rebuilds", s)

        s.child.sendcontrol("d")
        s.child.expect(pexpect.EOF, timeout=10)
        out = nfc(s.child.before.decode("utf-8", "replace"))
        check(nfc("আমি বাংলায় গান গাই কেমন আছি\r\n") in out, "Ctrl-D prints the text, got %r" % out[-200:])
        s.child.close()
        check(s.child.exitstatus == 0, "exit status 0, got %r %r" % (s.child.exitstatus, s.child.signalstatus))

        subprocess.run([KOLMIRA, "settings", "reset", "phonetic-only-mode"], env=env, check=True)
        arrows_reach_every_candidate(env)
        resize_draws_every_line(env)
        unsaveable_choices_are_told(home, env)
        choice_is_remembered_by_suggest(env)
    print("ok")


def bar_highlight(s, row):
    """The highlighted candidate's number on the bar row (white on blue)."""
    line = s.screen.buffer[row]
    for x in range(s.screen.columns):
        if line[x].bg == "blue" and line[x].data.isdigit():
            return int(line[x].data)
    return None


def arrows_reach_every_candidate(env):
    # The scheme's own list of "kor" has two pages; casual typing finds more.
    subprocess.run([KOLMIRA, "settings", "set", "casual-typing", "false"], env=env, check=True)
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    s.send("kor")
    check(s.wait_for(lambda: "1 / 2" in s.row(1)), "a two-page list shows its page", s)
    s.arrow("B")  # Down: the second page
    check(s.wait_for(lambda: "2 / 2" in s.row(1) and bar_highlight(s, 1) == 1), "second page", s)
    s.arrow("B")  # Down on the last page: the next candidate (from the last one, the first)
    check(s.wait_for(lambda: ("2 / 2" in s.row(1) and bar_highlight(s, 1) == 2) or
                     ("1 / 2" in s.row(1) and bar_highlight(s, 1) == 1)), "Down on the last page steps one", s)
    if "2 / 2" in s.row(1):
        s.arrow("A")  # Up: back to the first page
    check(s.wait_for(lambda: "1 / 2" in s.row(1) and bar_highlight(s, 1) == 1), "first page", s)
    s.arrow("C")  # Right, then Up on the first page: back one
    s.arrow("A")
    check(s.wait_for(lambda: bar_highlight(s, 1) == 1), "Up on the first page steps one", s)
    s.child.sendcontrol("c")
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()
    subprocess.run([KOLMIRA, "settings", "reset", "casual-typing"], env=env, check=True)


def resize_draws_every_line(env):
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    lines = ["ami", "tumi", "se", "amra", "tomra", "tara"]
    s.send("\r\r".join(lines) + " ")  # Return commits the word, the next one breaks the line
    check(s.wait_for(lambda: nfc("তারা") in s.row(5)), "six lines typed", s)
    for columns, rows in ((40, 4), (120, 30)):
        s.child.setwinsize(rows, columns)
        s.screen.resize(rows, columns)
        s.pump(0.5)
    check(s.wait_for(lambda: s.row(0) == nfc("আমি") and nfc("তারা") in s.row(5)),
          "every line drawn again after the resize", s)
    s.child.sendcontrol("c")
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()


def unsaveable_choices_are_told(home, env):
    blocker = os.path.join(home, "not-a-directory")
    with open(blocker, "w") as f:
        f.write("x")
    env = dict(env, XDG_DATA_HOME=os.path.join(blocker, "data"))
    s = Session(env, columns=200)  # room for the whole message
    told = "Not a directory: your choices cannot be saved"
    check(s.wait_for(lambda: told in s.row(ROWS - 1)), "the status line tells", s)
    check("Not a directory" in s.row(ROWS - 1), "with the system's reason", s)
    s.send("ami\t ")
    check(s.wait_for(lambda: s.row(0).strip() != ""), "typing goes on", s)
    s.child.sendcontrol("c")
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()


def choice_is_remembered_by_suggest(env):
    """Every Kolmira program keeps choices in one directory."""
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    s.send("kor")
    check(s.wait_for(lambda: bar_highlight(s, 1) == 1), "a list for kor", s)
    s.arrow("C")  # Right: the second candidate
    check(s.wait_for(lambda: bar_highlight(s, 1) == 2), "second candidate highlighted", s)
    s.send(" ")
    check(s.wait_for(lambda: s.row(1).strip() == ""), "the choice is committed", s)
    chosen = s.row(0).strip()
    s.child.sendcontrol("c")
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()
    out = subprocess.run([KOLMIRA, "suggest", "--json", "kor"], env=env, check=True,
                         capture_output=True, text=True).stdout
    # The chosen word was second in a fresh list; now it is the one marked.
    word = json.loads(out)[0]
    remembered = word["candidates"][word["remembered"]]["text"]
    check(nfc(remembered) == chosen, "kolmira suggest remembers %r, got %r" % (chosen, remembered))


main()
