// The terminal on Windows: the console's own input, read as UTF-16
// whatever its code page (the console echoes and edits the line), and the
// final wait.
#include "platform/handles-win32.h"
#include "terminal/terminal.h"
#include "text/name_ctype.h"

namespace {

// How long the console must be quiet before what came with the last line
// (the rest of a paste) is taken to be all of it, and the longest it is read.
constexpr DWORD quiet_milliseconds = 100;
constexpr ULONGLONG longest_drain_milliseconds = 10000;

// The console control handler reaches these, so they live at file scope:
// the input whose mode the final wait changed, and the mode to give back.
HANDLE waiting_input = nullptr;
DWORD saved_input_mode = 0;

BOOL WINAPI restore_on_ctrl(DWORD) {
    SetConsoleMode(waiting_input, saved_input_mode);
    return FALSE;  // and let the default handler end the process
}

bool is_modifier_key(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_HANGUL:
        case VK_HANJA:
            return true;
        default:
            return false;
    }
}

}  // namespace

struct terminal::state {
    HANDLE input = nullptr;
    output_to output = output_to::terminal;
    bool unused_input = false;  // keys past the roster held more than blanks
    bool typing_ended = false;
    // The console's screen, for what redirected output does not put there.
    HANDLE console_out = INVALID_HANDLE_VALUE;

    ~state() {
        if (console_out != INVALID_HANDLE_VALUE) CloseHandle(console_out);
    }

    void show(std::wstring_view text) {
        if (console_out == INVALID_HANDLE_VALUE)
            console_out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        if (console_out == INVALID_HANDLE_VALUE) return;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t line_break = std::min(text.find(L'\n', at), text.size());
            WriteConsoleW(console_out, text.data() + at, static_cast<DWORD>(line_break - at),
                          nullptr, nullptr);
            if (line_break < text.size()) WriteConsoleW(console_out, L"\r\n", 2, nullptr, nullptr);
            at = line_break + 1;
        }
    }
};

std::unique_ptr<terminal> terminal::at_standard_input(output_to output,
                                                      std::function<void()> /*before_ending*/) {
    // Ctrl-C at a console is no key here: ReadConsoleW ends as at the end
    // of input.
    auto s = std::make_unique<state>();
    s->input = GetStdHandle(STD_INPUT_HANDLE);
    s->output = output;
    return std::unique_ptr<terminal>(new terminal(std::move(s)));
}

terminal::terminal(std::unique_ptr<state> s) : state_(std::move(s)) {}

terminal::~terminal() = default;

bool terminal::gives_characters() const { return true; }

std::ptrdiff_t terminal::read(wchar_t* buffer, std::size_t size, std::wstring_view prompt) {
    // Output redirected away from the console (> file, | more): the prompts
    // are shown here, so the user never types blind.
    if (state_->output != output_to::terminal && !prompt.empty()) state_->show(prompt);
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 4096));
    if (ReadConsoleW(state_->input, buffer, chunk, &got, nullptr)) return got;
    // Ctrl-C ends typing as the end of input does.
    return GetLastError() == ERROR_OPERATION_ABORTED ? 0 : -1;
}

// The console edits and echoes its own lines; what it holds past the last
// line read (the rest of a paste) is not for the shell that reads the
// console next. It is read away once the console has been quiet for a
// moment, and noted when it held more than blanks.
void terminal::end_typing() {
    if (state_->typing_ended) return;
    state_->typing_ended = true;
    const HANDLE in = state_->input;
    const ULONGLONG until = GetTickCount64() + longest_drain_milliseconds;
    while (GetTickCount64() < until &&
           WaitForSingleObject(in, quiet_milliseconds) == WAIT_OBJECT_0) {
        INPUT_RECORD records[256];
        DWORD got = 0;
        if (!ReadConsoleInputW(in, records, static_cast<DWORD>(std::size(records)), &got) ||
            got == 0)
            break;
        for (DWORD i = 0; i < got; ++i) {
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            if (records[i].EventType == KEY_EVENT && key.bKeyDown && key.uChar.UnicodeChar != 0 &&
                !is_name_separator(key.uChar.UnicodeChar))
                state_->unused_input = true;
        }
    }
}

bool terminal::unused_input() const { return state_->unused_input; }

// The wait shows its message on the console itself, which only the
// program writes to.
void terminal::show_wait_ahead(std::wstring_view) {}

void terminal::wait_for_key(std::wstring_view message) {
    const HANDLE in = state_->input;
    // With stdout redirected, the console still shows the message.
    const bool redirected = state_->output != output_to::terminal;
    if (redirected) state_->show(message);
    if (!GetConsoleMode(in, &saved_input_mode)) return;
    waiting_input = in;
    SetConsoleCtrlHandler(restore_on_ctrl, TRUE);
    SetConsoleMode(in,
                   saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    FlushConsoleInputBuffer(in);  // what was typed ahead does not count
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got) || got == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !is_modifier_key(record.Event.KeyEvent.wVirtualKeyCode))
            break;
    }
    SetConsoleMode(in, saved_input_mode);
    SetConsoleCtrlHandler(restore_on_ctrl, FALSE);
    if (redirected) state_->show(L"\n");
}
