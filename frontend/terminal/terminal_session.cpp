// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal/terminal_session.h"

#include "app/base/main_queue.h"
#include "app/settings/kolmira_settings.h"
#include "frontend/controller/kolmira_input_controller.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/recovery_file.h"
#include "frontend/terminal/screen_renderer.h"
#include "frontend/terminal/terminal_editor.h"
#include "frontend/terminal/terminal_geometry.h"
#include "frontend/window/offscreen_window_system.h"

#include "app/base/utf8.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace kolmira {

namespace {

// Runs one editing session on a terminal: raw bytes become key events, which go to the input
// controller first and to the editor when not consumed, and then the whole screen is drawn again.
// Signal handlers only write a byte to a pipe, and one poll loop reads both pipes and the
// terminal, so the real work is done outside the handlers. The callbacks share the session's local
// variables by reference, so the watches must be removed before those go out of scope.
int resizePipe[2] = {-1, -1};
// The signals that end a session; each one's number is written here.
int endingPipe[2] = {-1, -1};
constexpr int endingSignals[] = {SIGHUP, SIGTERM, SIGINT};

// Only async-signal-safe calls are allowed here, and write is one. A byte lost to a full pipe does
// no harm, as those waiting already cause a redraw.
void onResize(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = write(resizePipe[1], &byte, 1);
}

void onEndingSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] auto written = write(endingPipe[1], &byte, 1);
}

// In a vertical list the arrows follow the list: Up and Down move the
// highlight, Left and Right turn pages (the controller's keys the other way).
Key keyAlongVerticalList(Key key) {
    switch (key) {
        case Key::up: return Key::left;
        case Key::down: return Key::right;
        case Key::left: return Key::up;
        case Key::right: return Key::down;
        default: return key;
    }
}

// Names the newest text kept from a closed session, if any.
std::string recoveryNotice(const std::filesystem::path& directory) {
    // With three files, the notice names the first and says "2 older beside it".
    const auto files = recoveryFiles(directory);
    if (files.empty()) return {};
    std::string notice = " Text of a closed session is in " + files.front().string();
    if (files.size() > 1) notice += " (" + std::to_string(files.size() - 1) + " older beside it)";
    return notice;
}

// A write may take only part of the data, so the rest is sent again. Errors other than an
// interruption end the output silently.
void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// If the size cannot be read or comes back as zero, the default of 80 by 24 stays.
TerminalGeometry terminalSize(int fd) {
    winsize ws{};
    TerminalGeometry geometry;
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        geometry.columns = ws.ws_col;
        geometry.rows = ws.ws_row;
    }
    return geometry;
}

// Puts the terminal in raw mode on the alternate screen, and back.
class RawTerminal {
public:
    explicit RawTerminal(int fd) : fd_(fd) {
        // Throws before anything is changed, which matters because the destructor does not run
        // after a failed constructor.
        if (tcgetattr(fd_, &saved_) != 0) throw std::runtime_error("not a terminal");
        termios raw = saved_;
        // Without ICRNL, Enter arrives as a carriage return, and without IXON, Ctrl-S and Ctrl-Q
        // arrive as keys instead of stopping the output.
        raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_cflag |= CS8;
        // Without ICANON, bytes arrive at once and not line by line; without ISIG, Ctrl-C is the
        // byte 0x03 and raises no SIGINT.
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSAFLUSH, &raw);
        // Alternate screen, no auto-wrap (rows are drawn whole).
        writeAll(fd_, "\x1b[?1049h\x1b[?7l\x1b[H\x1b[2J");
    }
    // Resets the style, wrapping and cursor before leaving the alternate screen. The flush also
    // discards unread keys, so they do not reach the shell.
    ~RawTerminal() {
        writeAll(fd_, "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
        tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    int fd_;
    termios saved_{};
};

// The mode and the keys; a problem the user must know of takes the keys' place.
std::string statusLine(const std::string& problem, bool confirmingQuit) {
    // The question goes before a problem message, since the next key is taken as its answer.
    if (confirmingQuit)
        return " Quit without printing the text?  y or Ctrl-C: quit  any other key: go on";
    // Phonetic-only mode hides the casual setting when both are on.
    std::string mode = KolmiraSettings::phoneticOnlyMode() ? "phonetic only"
                       : KolmiraSettings::casualTyping()   ? "phonetic, casual typing"
                                                           : "phonetic";
    std::string line = " Kolmira (" + mode + ")  ";
    return line + (problem.empty() ? "Ctrl-D: finish and print  Ctrl-C: quit" : problem);
}

// Keeps the text after a hangup or a termination; the message says where.
std::string keepText(const std::string& text, const std::filesystem::path& directory) {
    // With nothing to keep, the empty result means no file and no message.
    if (text.empty()) return {};
    const SavedRecovery saved = saveRecoveryText(text, directory);
    if (!saved.path.empty()) return "the text is kept in " + saved.path.string();
    return "could not keep the text (" + saved.problem + ")";
}

}  // namespace

// Ends in one of three ways: Ctrl-D leaves the status as it was, a confirmed Ctrl-C sets 130, and
// a signal gives 128 plus its number with a message in place of the text.
TerminalSessionResult runTerminalSession(const TerminalSessionOptions& options) {
    const int fd = options.terminalFd;
    TerminalSessionResult result;
    const std::filesystem::path recoveryDir =
        options.recoveryDir.empty() ? recoveryDirectory() : options.recoveryDir;
    // Told until the first key.
    std::string notice = recoveryNotice(recoveryDir);
    // Declared before the session's objects and so destroyed after them; an exception that unwinds
    // from here on also restores the terminal.
    RawTerminal raw(fd);

    // The loop outlives every watch on it, also those the settings keep
    // until the process ends.
    static PollMainQueue loop;
    setMainQueue(&loop);

    TerminalGeometry geometry = terminalSize(fd);
    auto windows = std::make_shared<OffscreenWindowSystem>(std::vector<Screen>{geometry.screen()},
                                                           std::make_shared<CellTextMeasurer>());
    // The editor keeps a pointer to geometry, so a resize must assign to this same variable.
    TerminalEditor editor(&geometry);
    ControllerEnvironment environment;  // the fields this front end sets, the others as they come
    environment.windowSystem = windows;
    environment.userDataDir = options.userDataDir;
    environment.spellingModelFile = options.spellingModelFile;
    std::string problem;
    // The controllers may call this as long as they live, so problem is declared outside the block
    // that holds the server.
    environment.onChoicesUnsaveable = [&problem](const std::string& message) { problem = message; };
    bool done = false;
    int endingSignal = 0;
    bool confirmingQuit = false;
    {
        // The server lives in an inner block, so it is gone before the main queue is unset and
        // before the environment and editor it uses.
        InputServer server("org.kolmira.inputmethod.Kolmira_Connection", KolmiraInputController::factory(environment));
        // The cast is unchecked and relies on the factory above making this type.
        auto& controller = static_cast<KolmiraInputController&>(server.connect(editor));
        controller.activateServer(&editor);

        auto render = [&] {
            windows->setPointerLocation(editor.caretRect().origin());
            const std::string status =
                notice.empty() || confirmingQuit ? statusLine(problem, confirmingQuit) : notice;
            // The panel is asked for again on each drawing, and may be null.
            ScreenGrid grid = renderScreen(editor, controller.candidatePanel(), geometry, status);
            auto [column, row] = caretCell(editor);
            writeAll(fd, grid.toTerminal(column, row));
        };

        // After the controllers rebuilt their engines (keeping the word being
        // composed): the screen shows the new state.
        auto settingsToken = KolmiraSettings::observeChanges([&] {
            // If the word did not survive the change, its marked text would stay on screen with no
            // engine behind it.
            if (!controller.composing()) editor.dropMarkedText();
            render();
        });

        // The pipe must exist before the handler writes to it. Non-blocking mode keeps the handler
        // from stalling and lets the emptying loop below end.
        if (pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            struct sigaction action {};
            action.sa_handler = onResize;
            sigaction(SIGWINCH, &action, nullptr);
        }
        auto resizeWatch = loop.watchReadable(resizePipe[0], [&] {
            char buffer[64];
            // Empties the pipe, so a burst of resizes leads to one redraw.
            while (read(resizePipe[0], buffer, sizeof buffer) > 0) {
            }
            // The order counts: the editor scrolls by the new geometry, and the caret rectangle
            // given to the panel depends on that scrolling.
            geometry = terminalSize(fd);
            windows->setScreens({geometry.screen()});
            editor.keepCaretVisible();
            // The list goes beside the caret where the new size put it.
            if (CandidatePanel* panel = controller.candidatePanel(); panel && panel->isVisible()) {
                const CandidateModel& model = panel->model();
                panel->show(model.candidates(), model.auxiliaryText(), model.selectedIndex(),
                            editor.caretRect());
            }
            writeAll(fd, "\x1b[2J");  // what the terminal kept of the old size goes
            render();
        });

        if (pipe2(endingPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            struct sigaction action {};
            action.sa_handler = onEndingSignal;
            for (int signal : endingSignals) sigaction(signal, &action, nullptr);
        }
        auto endingWatch = loop.watchReadable(endingPipe[0], [&] {
            char signal = 0;
            // The number is the byte the handler wrote; the session ends even if none could be
            // read.
            if (read(endingPipe[0], &signal, 1) == 1) endingSignal = signal;
            done = true;
        });

        // Works on a copy, since the arrows may be swapped for a vertical list before anyone sees
        // the event. It does not draw; the callers render after it.
        auto handle = [&](const KeyEvent& typed) {
            notice.clear();
            KeyEvent event = typed;
            if (const CandidatePanel* panel = controller.candidatePanel();
                panel && panel->isVisible() &&
                panel->model().orientation() == CandidateOrientation::vertical)
                event.key = keyAlongVerticalList(event.key);
            const bool control = event.modifierFlags & modifier::control;
            // Keys without text give 0, which matches none of the comparisons below.
            const char first = event.characters && !event.characters->empty() ? event.characters->front() : 0;
            const bool quitKey = control && first == 0x03;
            if (confirmingQuit) {  // any key but a yes only goes on
                confirmingQuit = false;
                if (quitKey || (!control && (first == 'y' || first == 'Y'))) {
                    result.status = 130;
                    done = true;
                }
                // The answer is used up here, so a key that declines to quit is not typed into the
                // text.
                return;
            }
            if (quitKey) {  // Ctrl-C: quit, print nothing; asks first when there is text
                // The shown text includes the word being composed, so even an unfinished first
                // word brings up the question.
                if (editor.shownText().empty()) {
                    // 130 is 128 plus 2, the number of SIGINT, as shells report an interrupted
                    // program.
                    result.status = 130;
                    done = true;
                } else {
                    confirmingQuit = true;
                }
                return;
            }
            if (control && first == 0x0C) {  // Ctrl-L: draw again
                // Only clears; the drawing follows once the keys of this read are handled.
                writeAll(fd, "\x1b[2J");
                return;
            }
            const bool consumed = controller.handleEvent(&event, &editor);
            if (control && first == 0x04) {  // Ctrl-D: the word was committed; finish
                done = true;
                return;
            }
            if (!consumed) editor.applyPassedKey(event);
        };

        KeyDecoder decoder;
        // The maximum stands for no deadline.
        auto escapeDeadline = std::chrono::steady_clock::time_point::max();
        auto inputWatch = loop.watchReadable(fd, [&] {
            char buffer[256];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
                endingSignal = SIGHUP;  // the terminal went away: as a hangup
                done = true;
                return;
            }
            for (const auto& event : decoder.feed({buffer, static_cast<std::size_t>(n)})) {
                handle(event);
                // Keys that came in the same read after the ending one are dropped.
                if (done) return;
            }
            // An escape byte can be the Escape key or the start of a sequence, so a pending one
            // gets a time limit, which starts anew with each read.
            escapeDeadline = decoder.escapePending()
                                 ? std::chrono::steady_clock::now() + KeyDecoder::escapeTimeout
                                 : std::chrono::steady_clock::time_point::max();
            render();
        });

        render();
        while (!done) {
            std::optional<std::chrono::milliseconds> wait;
            if (decoder.escapePending()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    escapeDeadline - std::chrono::steady_clock::now());
                // A deadline already past would give a negative wait; zero lets the loop look at
                // its watches once without waiting.
                wait = std::max(left, std::chrono::milliseconds(0));
            }
            loop.runOnce(wait);
            // Checked again because runOnce may have read the rest of the sequence or moved the
            // deadline. Only an escape still alone after the limit counts as the key.
            if (!done && decoder.escapePending() && std::chrono::steady_clock::now() >= escapeDeadline) {
                for (const auto& event : decoder.flushEscape()) handle(event);
                escapeDeadline = std::chrono::steady_clock::time_point::max();
                if (!done) render();
            }
        }

        // As shown, the word being composed with it, before leaving commits it.
        if (endingSignal != 0)
            result.message = keepText(encodeUtf8(editor.shownText()), recoveryDir);
        controller.deactivateServer(&editor);
        // The loop is static and outlives this call, while the callbacks refer to local variables,
        // so each watch has to go before the block ends.
        loop.unwatch(inputWatch);
        loop.unwatch(resizeWatch);
        loop.unwatch(endingWatch);
        KolmiraSettings::removeObserver(settingsToken);
        // The handlers go before the pipes are closed; otherwise a late signal would write to a
        // closed descriptor or to one reused for something else.
        signal(SIGWINCH, SIG_DFL);
        for (int ending : endingSignals) signal(ending, SIG_DFL);
        server.disconnect(editor);
    }
    setMainQueue(nullptr);
    close(resizePipe[0]);
    close(resizePipe[1]);
    close(endingPipe[0]);
    close(endingPipe[1]);
    if (endingSignal != 0) {
        // SIGTERM, number 15, gives 143. The text stays out of the result, and the message tells
        // what became of it.
        result.status = 128 + endingSignal;
        return result;
    }
    // Read after the controller was deactivated, so a word committed on leaving is included.
    result.text = editor.text();
    return result;
}

}  // namespace kolmira
