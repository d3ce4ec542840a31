# SPDX-License-Identifier: GPL-3.0-or-later
"""kolmira type in a pseudo-terminal, read through a VT100 screen model.

Types "ami banglay gan gai" key by key, checks that the candidate bar is on
screen while a word is composed and the committed Bengali afterwards, that
Ctrl-D prints the text, that a settings change made by another process
rebuilds the engine of the running session and keeps the word being typed,
that the arrows reach every candidate of a two-page list (and move along a
vertical one), that a resize draws every line again and keeps the bar off
the text, that lines wrap between letters with their signs, that choices
which cannot be saved are told on the status line, that a choice made while
typing is remembered by `kolmira suggest`, that Ctrl-C asks before it
discards text, and that a hangup or termination keeps the text in a private
recovery file named at the next start.
"""
import json
import os
import signal
import stat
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
    def __init__(self, env, columns=COLUMNS, rows=ROWS):
        self.rows = rows
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.child = pexpect.spawn(KOLMIRA, ["type"], env=env, dimensions=(rows, columns))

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

    def resize(self, columns, rows):
        self.rows = rows
        self.child.setwinsize(rows, columns)
        self.screen.resize(rows, columns)

    def quit(self):
        """Ctrl-C, confirmed when the session asks; waits for the end."""
        self.child.sendcontrol("c")
        if self.wait_for(lambda: "Quit" in self.row(self.rows - 1), 1):  # maybe cut short
            self.send("y")
        self.child.expect(pexpect.EOF, timeout=10)
        self.child.close()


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
        arrows_move_along_a_vertical_list(env)
        resize_draws_every_line(env)
        shrinking_keeps_the_bar_off_the_text(env)
        lines_wrap_between_letters(env)
        unsaveable_choices_are_told(home, env)
        choice_is_remembered_by_suggest(env)
        ctrl_c_asks_before_discarding_text(env)
        hangup_keeps_the_text(home, env)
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
    s.quit()
    subprocess.run([KOLMIRA, "settings", "reset", "casual-typing"], env=env, check=True)


def resize_draws_every_line(env):
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    lines = ["ami", "tumi", "se", "amra", "tomra", "tara"]
    s.send("\r\r".join(lines) + " ")  # Return commits the word, the next one breaks the line
    check(s.wait_for(lambda: nfc("তারা") in s.row(5)), "six lines typed", s)
    for columns, rows in ((40, 4), (120, 30)):
        s.resize(columns, rows)
        s.pump(0.5)
    check(s.wait_for(lambda: s.row(0) == nfc("আমি") and nfc("তারা") in s.row(5)),
          "every line drawn again after the resize", s)
    s.quit()


def highlighted_row(s):
    """The row of a vertical list whose number is highlighted, and the number."""
    for row in range(1, s.rows - 1):
        number = bar_highlight(s, row)
        if number is not None:
            return row, number
    return None


def arrows_move_along_a_vertical_list(env):
    """In a vertical list Down and Up move the highlight; Right and Left turn pages."""
    for key, value in (("casual-typing", "false"), ("candidate-orientation", "vertical")):
        subprocess.run([KOLMIRA, "settings", "set", key, value], env=env, check=True)
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    s.send("kor")
    check(s.wait_for(lambda: highlighted_row(s) == (1, 1)), "a vertical list, first row highlighted", s)
    s.arrow("B")
    check(s.wait_for(lambda: highlighted_row(s) == (2, 2)), "Down: the next row", s)
    s.arrow("A")
    check(s.wait_for(lambda: highlighted_row(s) == (1, 1)), "Up: back", s)
    s.arrow("C")
    check(s.wait_for(lambda: "2 / 2" in s.text()), "Right: the next page", s)
    s.arrow("D")
    check(s.wait_for(lambda: "1 / 2" in s.text()), "Left: the page before", s)
    s.quit()
    for key in ("casual-typing", "candidate-orientation"):
        subprocess.run([KOLMIRA, "settings", "reset", key], env=env, check=True)


def shrinking_keeps_the_bar_off_the_text(env):
    s = Session(env, columns=120, rows=30)
    check(s.wait_for(lambda: "Kolmira" in s.row(29)), "status line shown", s)
    s.send("ami")
    check(s.wait_for(lambda: nfc("আমি") in s.row(1)), "the bar under the word", s)
    s.resize(40, 10)
    # No key: the new size alone draws the bar beside the word again.
    check(s.wait_for(lambda: s.row(0) == nfc("আমি") and "1" in s.row(1) and nfc("আমি") in s.row(1)),
          "after shrinking, the word and the bar under it", s)
    s.quit()


def lines_wrap_between_letters(env):
    """No row begins with a vowel sign cut off its letter."""
    # Only spacing signs: the screen model drops zero-width ones.
    text = "ami tomake bhalobasi kemon achen kotha"
    for columns in range(9, 15):
        s = Session(env, columns=columns)
        check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
        s.send(text + " ")
        check(s.wait_for(lambda: nfc("কথা") in s.text().replace("\n", "")), "the text typed", s)
        for row in range(ROWS - 1):
            line = s.screen.display[row].lstrip(" ")
            check(not line or not unicodedata.category(line[0]).startswith("M"),
                  "row %d at %d columns starts with a sign: %r" % (row, columns, line), s)
        s.quit()


def ctrl_c_asks_before_discarding_text(env):
    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    s.send("ami ")
    check(s.wait_for(lambda: nfc("আমি") in s.row(0)), "text typed", s)
    s.child.sendcontrol("c")
    check(s.wait_for(lambda: "Quit without printing" in s.row(ROWS - 1)), "Ctrl-C asks", s)
    s.send("n")  # goes on, and is not typed
    check(s.wait_for(lambda: "Ctrl-D" in s.row(ROWS - 1)), "the question goes", s)
    s.send("kemon ")
    check(s.wait_for(lambda: s.row(0) == nfc("আমি কেমন")), "typing goes on", s)
    s.child.sendcontrol("c")
    check(s.wait_for(lambda: "Quit without printing" in s.row(ROWS - 1)), "Ctrl-C asks again", s)
    s.child.sendcontrol("c")
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()
    check(s.child.exitstatus == 130, "a second Ctrl-C quits with 130, got %r" % s.child.exitstatus)

    s = Session(env)
    check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
    s.child.sendcontrol("c")  # nothing typed: no question
    s.child.expect(pexpect.EOF, timeout=10)
    s.child.close()
    check(s.child.exitstatus == 130, "Ctrl-C without text quits at once, got %r" % s.child.exitstatus)


def hangup_keeps_the_text(home, env):
    for number, ending in enumerate((signal.SIGHUP, signal.SIGTERM)):
        state = os.path.join(home, "state%d" % number)
        env = dict(env, XDG_STATE_HOME=state)
        s = Session(env)
        check(s.wait_for(lambda: "Kolmira" in s.row(ROWS - 1)), "status line shown", s)
        s.send("ami kemon")  # the last word still composed
        check(s.wait_for(lambda: nfc("আমি কেমন") in s.row(0)), "text typed", s)
        s.child.kill(ending)
        s.child.expect(pexpect.EOF, timeout=10)
        s.child.close()
        check(s.child.exitstatus == 128 + ending, "%s: exit status %r" % (ending.name, s.child.exitstatus))
        directory = os.path.join(state, "kolmira")
        files = [f for f in os.listdir(directory) if f.endswith(".txt")]
        check(len(files) == 1, "%s: one recovery file, got %r" % (ending.name, files))
        path = os.path.join(directory, files[0])
        with open(path, encoding="utf-8") as f:
            check(nfc(f.read()) == nfc("আমি কেমন"), "%s: the text with the word being composed" % ending.name)
        check(stat.S_IMODE(os.stat(path).st_mode) == 0o600, "the file is private")
        check(stat.S_IMODE(os.stat(directory).st_mode) == 0o700, "the directory is private")

        s = Session(env, columns=200)
        check(s.wait_for(lambda: path in s.row(ROWS - 1)), "the next start names the file", s)
        s.quit()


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
    s.quit()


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
    s.quit()
    out = subprocess.run([KOLMIRA, "suggest", "--json", "kor"], env=env, check=True,
                         capture_output=True, text=True).stdout
    # The chosen word was second in a fresh list; now it is the one marked.
    word = json.loads(out)[0]
    remembered = word["candidates"][word["remembered"]]["text"]
    check(nfc(remembered) == chosen, "kolmira suggest remembers %r, got %r" % (chosen, remembered))


main()
