// mission_planner: plans nine daily missions over November 7 to 20.
#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

#include "console.h"
#include "day_report.h"
#include "read_roster.h"
#include "roster.h"

namespace {

constexpr int exit_failure = 1;
constexpr std::wstring_view pause_message = L"계속하려면 아무 키나 누르십시오 . . . ";

int run() {
    if (!console_setup()) return exit_failure;

    roster names;
    const std::int32_t name_count = read_roster(names, std::wcin, std::wcout);
    report_period(std::wcout, names, name_count);

    int status = 0;
    switch (console_input_state()) {
        case console_input::undecodable:
            console_error(
                "오류: 입력을 UTF-8 텍스트로 읽을 수 없는 곳이 있어서, 그 지점부터 뒤의 입력은 "
                "읽지 않았습니다. 위의 계획은 그 앞까지 입력한 이름으로만 세운 것입니다. "
                "입력의 인코딩을 UTF-8로 맞춘 뒤 다시 실행해 주십시오.");
            status = exit_failure;
            break;
        case console_input::unreadable:
            console_error(
                "오류: 입력을 읽는 중에 오류가 나서, 그 지점부터 뒤의 입력은 읽지 못했습니다. "
                "위의 계획은 그 앞까지 입력한 이름으로만 세운 것입니다.");
            status = exit_failure;
            break;
        case console_input::complete:
            break;
    }

    std::wcout << pause_message << std::flush;
    console_wait_for_key();
    std::wcout << std::endl;
    if (!std::wcout) {
        console_error(
            "오류: 결과를 출력하지 못했습니다(디스크가 가득 찼거나 출력 대상에 쓸 수 없습니다). "
            "출력 대상을 확인한 뒤 다시 실행해 주십시오.");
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
        console_error(
            "오류: 메모리가 부족해서 계속할 수 없습니다. 입력한 이름의 수를 줄여 주십시오.");
    } catch (const std::exception&) {
        console_error("오류: 예기치 못한 문제로 실행을 끝냅니다.");
    }
    return exit_failure;
}
