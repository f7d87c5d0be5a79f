// The terminal on Windows: the console's own input, read as UTF-16
// whatever its code page (the console echoes and edits the line), and the
// final wait.
#include "platform/handles-win32.h"
#include "terminal/terminal.h"

namespace {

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

std::unique_ptr<terminal> terminal::at_standard_input(output_to output) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!is_console(in)) return nullptr;
    auto s = std::make_unique<state>();
    s->input = in;
    s->output = output;
    return std::unique_ptr<terminal>(new terminal(std::move(s)));
}

terminal::terminal(std::unique_ptr<state> s) : state_(std::move(s)) {}

terminal::~terminal() = default;

bool terminal::gives_characters() const { return true; }

std::ptrdiff_t terminal::read(wchar_t* buffer, std::size_t size, std::wstring& shown) {
    // Output redirected away from the console (> file, | more): the prompts
    // it holds are shown here, so the user never types blind.
    if (state_->output != output_to::terminal && !shown.empty()) {
        state_->show(shown);
        shown.clear();
    }
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 4096));
    if (ReadConsoleW(state_->input, buffer, chunk, &got, nullptr)) return got;
    // Ctrl-C ends typing as the end of input does.
    return GetLastError() == ERROR_OPERATION_ABORTED ? 0 : -1;
}

// The console edits and echoes its own lines; what it holds past the last
// line read is flushed at the final wait.
void terminal::end_typing() {}

bool terminal::unused_input() const { return false; }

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
