// mission_planner: plans nine daily missions over November 7 to 20.
#include <cstdint>
#include <cwchar>
#include <exception>
#include <iostream>
#include <iterator>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "command_line.h"
#include "console/console.h"
#include "core/day_report.h"
#include "core/plan_day.h"
#include "core/read_roster.h"
#include "core/roster.h"
#include "text/utf8_codecvt.h"

namespace {

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;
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
    for (const char32_t c : u32_from_wide(name)) {
        const std::wstring one = wide_from_u32(std::u32string(1, c));
        if (console_can_show(one)) {
            shown += one;
        } else {
            wchar_t code[16];
            std::swprintf(code, std::size(code), L"<U+%04X>", static_cast<unsigned>(c));
            shown += code;
        }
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

constexpr std::wstring_view usage_text =
    L"사용법: mission_planner [-h | --help | --version] [파일]\n"
    L"\n"
    L"11월 7일부터 11월 20일까지 날마다 아홉 가지 미션을 어느 캐릭터가 맡을지 정하고,\n"
    L"그날의 점수와 누적 총점을 보여 준 뒤 아무 키나 누를 때까지 기다립니다.\n"
    L"\n"
    L"직업군(궁수, 도적, 해적, 전사, 법사, 제논)이 나올 때마다 200레벨 이상 캐릭터의 이름을\n"
    L"띄어 써서 입력하고, 직업군을 마치려면 0을 입력합니다(캐릭터가 없으면 바로 0).\n"
    L"파일을 주면 입력하는 대신 그 파일에서 이름을 읽습니다. 파일은 UTF-8이나 UTF-16이고,\n"
    L"Windows에서는 CP949(메모장의 ANSI)도 됩니다. '-'는 표준 입력입니다.\n"
    L"Windows에서는 이름 목록 파일을 mission_planner.exe에 끌어다 놓아도 됩니다.\n"
    L"\n"
    L"옵션:\n"
    L"  -h, --help   이 도움말을 보여 주고 끝냅니다(Windows에서는 /?도 됩니다).\n"
    L"  --version    프로그램 이름과 버전을 보여 주고 끝냅니다.\n"
    L"\n"
    L"끝 상태: 0 정상, 1 입력이나 출력의 오류, 2 잘못된 명령줄\n";

constexpr std::wstring_view usage_hint =
    L"사용법: mission_planner [-h | --help | --version] [파일]  (자세한 설명: mission_planner "
    L"--help)";

std::wstring usage_message(const command_line& command) {
    const std::wstring arg = wide_from_utf8(command.offending);
    if (command.problem == command_line::usage_problem::second_file)
        return L"오류: 파일은 하나만 줄 수 있는데 '" + arg + L"'이(가) 더 있습니다.\n" +
               std::wstring(usage_hint);
    return L"오류: 알 수 없는 옵션 '" + arg + L"'입니다.\n" + std::wstring(usage_hint);
}

std::wstring file_message(const std::string& path, file_problem problem) {
    std::wstring why;
    switch (problem) {
        case file_problem::missing:
            why = L"그런 파일이 없습니다. 파일 이름과 경로를 확인해 주십시오.";
            break;
        case file_problem::no_permission:
            why = L"읽을 권한이 없습니다. 파일의 권한을 확인해 주십시오.";
            break;
        case file_problem::folder:
            why = L"파일이 아니라 폴더입니다. 이름 목록이 든 파일을 주십시오.";
            break;
        case file_problem::unreadable:
        case file_problem::none:
            why = L"파일을 열 수 없습니다. 다른 프로그램이 쓰고 있지 않은지 확인해 주십시오.";
            break;
    }
    return L"오류: 이름 목록 파일 '" + wide_from_utf8(path) + L"'을(를) 읽을 수 없습니다: " + why;
}

int run(const command_line& command) {
    // The streams are set up even when the Korean locale is missing, so
    // help, version and errors still show.
    const std::wstring setup_failure = console_setup();
    switch (command.what) {
        case command_line::action::help:
            std::wcout << usage_text << std::flush;
            return std::wcout ? 0 : exit_failure;
        case command_line::action::version:
            std::wcout << L"mission_planner " << MISSION_PLANNER_VERSION << std::endl;
            return std::wcout ? 0 : exit_failure;
        case command_line::action::usage_error:
            report(usage_message(command));
            return exit_usage;
        case command_line::action::plan:
            break;
    }
    if (!setup_failure.empty()) {
        report(setup_failure);
        return exit_failure;
    }
    if (command.roster_file) {
        const file_problem problem = console_read_roster_from(*command.roster_file);
        if (problem != file_problem::none) {
            report(file_message(*command.roster_file, problem));
            return exit_failure;
        }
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

int main(int argc, char** argv) {
    // A failure the run cannot recover from ends it with a message, not an abort.
    try {
        return run(
            parse_command_line(console_arguments(argc, argv), console_takes_slash_options()));
    } catch (const std::bad_alloc&) {
        report(L"오류: 메모리가 부족해서 계속할 수 없습니다. 입력한 이름의 수를 줄여 주십시오.");
    } catch (const std::length_error&) {
        report(
            L"오류: 입력한 이름이 너무 많아서 계속할 수 없습니다. 입력한 이름의 수를 줄여 "
            L"주십시오.");
    } catch (const std::exception&) {
        report(L"오류: 예기치 못한 문제로 실행을 끝냅니다.");
    }
    return exit_failure;
}
