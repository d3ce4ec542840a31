"""kolmira type in a pseudo-terminal, read through a VT100 screen model.

Types "ami banglay gan gai" key by key, checks that the candidate bar is on
screen while a word is composed and the committed Bengali afterwards, that
Ctrl-D prints the text, and that a settings change made by another process
rebuilds the engine of the running session.
"""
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
    def __init__(self, env):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.child = pexpect.spawn(KOLMIRA, ["type"], env=env, dimensions=(ROWS, COLUMNS))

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

        # A settings change from another process rebuilds the engine: the
        # word in progress is dropped without being committed.
        subprocess.run([KOLMIRA, "settings", "set", "phonetic-only-mode", "true"], env=env, check=True)
        check(s.wait_for(lambda: "phonetic only" in s.row(ROWS - 1)), "status follows", s)
        check(s.row(0) == nfc("আমি বাংলায় গান"), "dropped word not committed", s)
        s.send("gai")
        check(s.wait_for(lambda: s.row(0) == nfc("আমি বাংলায় গান গাই")), "lonely word", s)
        check(s.row(1).strip() == "", "no candidate bar in phonetic-only mode", s)

        s.child.sendcontrol("d")
        s.child.expect(pexpect.EOF, timeout=10)
        out = nfc(s.child.before.decode("utf-8", "replace"))
        check(nfc("আমি বাংলায় গান গাই\r\n") in out, "Ctrl-D prints the text, got %r" % out[-200:])
        s.child.close()
        check(s.child.exitstatus == 0, "exit status 0, got %r %r" % (s.child.exitstatus, s.child.signalstatus))
    print("ok")


main()
