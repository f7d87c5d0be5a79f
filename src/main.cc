// mission_planner: plans nine daily missions over November 7 to 20.
#include <cstdint>
#include <cwchar>
#include <exception>
#include <iostream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <string_view>

#include "console.h"
#include "day_report.h"
#include "plan_day.h"
#include "read_roster.h"
#include "roster.h"

namespace {

constexpr int exit_failure = 1;
constexpr std::wstring_view pause_message = L"계속하려면 아무 키나 누르십시오 . . . ";

// What was printed stays above the message.
void report(std::wstring_view message) {
    std::wcout.flush();
    std::wcerr << message << L'\n' << std::flush;
}

std::wstring_view read_as(text_encoding encoding) {
    switch (encoding) {
        case text_encoding::utf16le:
        case text_encoding::utf16be:
            return L"UTF-16으로";
        case text_encoding::cp949:
            return L"CP949로";
        case text_encoding::utf8:
            break;
    }
    return L"UTF-8로";
}

std::wstring input_fault_message(const input_status& input) {
    const std::wstring where = L"입력의 " + std::to_wstring(input.line) + L"번째 줄";
    const std::wstring_view kept =
        L" 위의 계획은 그 앞까지 온전히 입력한 이름으로만 세운 것입니다.";
    if (input.reason == input_status::stop::unreadable)
        return L"오류: " + where + L"을 읽는 중에 오류가 나서 거기서 입력을 멈췄습니다." +
               std::wstring(kept);
    std::wstring message = L"오류: " + where + L"에 " + std::wstring(read_as(input.encoding)) +
                           L" 읽을 수 없는 바이트가 있어서 거기서 입력을 멈췄습니다." +
                           std::wstring(kept);
    if (input.cp949_likely) {
        message +=
            L" 이 입력은 CP949(EUC-KR)로 보입니다. UTF-8로 바꾼 뒤 다시 실행해 주십시오: "
            L"iconv -f CP949 -t UTF-8 < 원래파일 > 새파일";
    } else {
        message += L" 입력을 UTF-8로 저장한 뒤 다시 실행해 주십시오.";
    }
    return message;
}

// `name` with every character the output cannot hold written as <U+XXXX>.
std::wstring with_code_points(std::wstring_view name) {
    std::wstring shown;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        char32_t c = static_cast<char32_t>(name[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(name[i + 1]) - 0xDC00);
            length = 2;
        }
        const std::wstring_view one = name.substr(i, length);
        if (console_can_show(one)) {
            shown += one;
        } else {
            wchar_t code[16];
            std::swprintf(code, std::size(code), L"<U+%04X>", static_cast<unsigned>(c));
            shown += code;
        }
        i += length;
    }
    return shown;
}

// The output's encoding may lack a character of a printed name: say which.
void report_names_not_shown(const roster& names, std::int32_t name_count) {
    std::set<std::wstring_view> not_shown;
    for (int day = first_day; day <= last_day; ++day)
        for (const std::wstring_view slot : plan_day(names, name_count, day).slots)
            if (!console_can_show(slot)) not_shown.insert(slot);
    if (not_shown.empty()) return;
    std::wstring list;
    for (const std::wstring_view name : not_shown)
        list += (list.empty() ? L"" : L", ") + with_code_points(name);
    report(
        L"참고: 출력의 인코딩(CP949)에 없는 글자가 있어서 다음 이름에서는 그 글자를 '?'로 "
        L"바꿔 썼습니다: " +
        list + L". 그대로 보려면 'chcp 65001'로 콘솔을 UTF-8로 바꾼 뒤 다시 실행해 주십시오.");
}

int run() {
    if (const std::wstring failure = console_setup(); !failure.empty()) {
        report(failure);
        return exit_failure;
    }

    roster names;
    const std::int32_t name_count = read_roster(names, std::wcin, std::wcout);
    const input_status input = console_input_status();
    report_period(std::wcout, names, name_count);

    int status = 0;
    if (input.reason != input_status::stop::none) {
        report(input_fault_message(input));
        status = exit_failure;
    } else if (unused_input_ahead(std::wcin, !console_input_is_interactive())) {
        report(L"참고: 마지막 직업군(제논)을 닫는 0 뒤에 입력한 내용은 쓰지 않았습니다.");
    }
    report_names_not_shown(names, name_count);

    std::wcout << pause_message << std::flush;
    console_wait_for_key();
    std::wcout << std::endl;
    if (!std::wcout) {
        report(
            L"오류: 결과를 출력하지 못했습니다(디스크가 가득 찼거나 출력 대상에 쓸 수 없습니다). "
            L"출력 대상을 확인한 뒤 다시 실행해 주십시오.");
        status = exit_failure;
    }
    return status;
}

}  // namespace

int main() {
    // A failure the run cannot recover from ends it with a message, not an abort.
    try {
        return run();
    } catch (const std::bad_alloc&) {
        report(L"오류: 메모리가 부족해서 계속할 수 없습니다. 입력한 이름의 수를 줄여 주십시오.");
    } catch (const std::exception&) {
        report(L"오류: 예기치 못한 문제로 실행을 끝냅니다.");
    }
    return exit_failure;
}
