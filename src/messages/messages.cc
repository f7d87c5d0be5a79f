/*
 * Holds the program's Korean wording: fixed labels and the help text as constants, and functions
 * that build errors and notes from facts the caller passes in. A failure goes to message, which
 * visits it with wording; the overload for that kind of failure picks the sentence, and for
 * unreadable input the helpers above it choose advice by platform and by where the roster came
 * from. Texts for exhausted resources are views of string literals, so they can be had without
 * allocating, while texts with numbers, names or paths are built as std::wstring. No state is kept
 * between calls, and apart from the two write_day functions, which write to a stream, the caller
 * does the printing.
 */
#include "messages/messages.h"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <iterator>
#include <type_traits>

#include "event/tables.h"
#include "text/text_look.h"
#include "text/unicode.h"

// A const at namespace scope has internal linkage unless an earlier declaration makes it extern.
// Constants used by other files therefore need their extern declaration in the header, included
// above; without it those files fail to link.
const std::wstring_view roster_prompt =
    L"앞으로 나오는 직업군의 200레벨 이상 캐릭터 이름을 입력해주세요 (없으면 0 입력)";
const std::wstring_view group_prompt_separator = L": ";
const std::wstring_view pause_message = L"계속하려면 아무 키나 누르십시오 . . . ";

const std::wstring_view day_suffix = L"일";
const std::wstring_view day_separator = L"·";
const std::wstring_view score_row_label = L"점수";
const std::wstring_view total_label = L"총점";
const std::wstring_view label_separator = L" : ";
const std::wstring_view shortened_names_heading = L"줄여 쓴 이름:";
const std::wstring_view no_missions_text = L"미션 없음";
const std::wstring_view unused_entries_label = L"미션을 맡지 않는 캐릭터: ";
const std::wstring_view people_counter = L"명";
const std::wstring_view list_separator = L", ";
const std::wstring_view none_text = L"없음";
const std::wstring_view current_total_label = L"지금의 총점: ";
const std::wstring_view extra_character_label = L" 캐릭터 하나 더: 총점 ";
const std::wstring_view no_gain_text = L"늘지 않음";
const std::wstring_view csv_date_header = L"날짜";
const std::wstring_view csv_day_number_header = L"일차";
const std::wstring_view csv_score_header = L"점수";
const std::wstring_view csv_total_header = L"총점";

// Each line fits an 80-column terminal with a column to spare (Hangul takes
// two): a Windows console moves to the next row once its last column is
// written, so a line of 80 would leave an empty row under it.
const std::wstring_view usage_text =
    L"사용법: mission_planner [-h | --help | --version] [보기] [파일]\n"
    L"보기: --day D | --today | --table | --by-character | --csv | --advice\n"
    L"\n"
    L"11월 7일부터 11월 20일까지 날마다 아홉 가지 미션을 어느 캐릭터가 맡을지 정하고,\n"
    L"그날의 점수와 누적 총점을 보여 준 뒤 아무 키나 누를 때까지 기다립니다.\n"
    L"\n"
    L"직업군(궁수, 도적, 해적, 전사, 법사, 제논)이 나올 때마다 200레벨 이상 캐릭터의\n"
    L"이름을 띄어 써서 입력하고, 직업군을 마치려면 0을 입력합니다(캐릭터가 없으면 0).\n"
    L"파일을 주면 입력하는 대신 그 파일에서 이름을 읽습니다. 파일은 UTF-8, UTF-16,\n"
    L"CP949(메모장의 ANSI)이고, BOM이 없으면 더 그럴듯한 쪽으로 읽습니다(Linux는\n"
    L"CP949가 훨씬 그럴듯할 때만). '-'는 표준 입력입니다.\n"
    L"Windows에서는 이름 목록 파일을 mission_planner.exe에 끌어다 놓아도 됩니다.\n"
    L"\n"
    L"옵션:\n"
    L"  -h, --help   이 도움말을 보여 주고 끝냅니다(Windows에서는 /?도 됩니다).\n"
    L"  --version    프로그램 이름과 버전을 보여 주고 끝냅니다.\n"
    L"\n"
    L"보기(하나만 고릅니다; 없으면 14일 전체 보고서):\n"
    L"  --day D         11월 D일(7~20)의 블록 하나만, 총점은 그날까지의 누적\n"
    L"  --today         오늘 날짜의 블록(오늘이 11월 7일~20일일 때만)\n"
    L"  --table         기간 전체를 한 화면의 표로(미션마다 한 줄, 같은 계획인\n"
    L"                  날들은 한 칸)\n"
    L"  --by-character  입력한 캐릭터마다 한 줄: 맡는 미션과 그 날들\n"
    L"  --csv           계획을 표 계산 파일(CSV, UTF-8)로 표준 출력에: > plan.csv\n"
    L"  --advice        직업군마다 캐릭터를 하나 더하면 오르는 총점, 안 쓰이는 캐릭터\n"
    L"\n"
    L"끝 상태: 0 정상, 1 입력이나 출력의 오류(--today는 오늘이 기간 밖일 때도),\n"
    L"         2 잘못된 명령줄\n";

namespace {
constexpr std::wstring_view day_number_suffix = L"일차";  // after a day's number in the period
}  // namespace

// For day 7 and day_number 1 this writes "11월7일 (1일차)", with no space after the month, unlike
// period_day_label. No line break is written, so the caller ends the line.
void write_day_heading(std::wostream& out, int day, int day_number) {
    out << month_label << day << day_suffix << L" (" << day_number << day_number_suffix << L')';
}

// Writes both figures on one row with a tab between them: score 5 and total 12 give "점수 : 5", a
// tab, then "총점 : 12". The caller ends the line here too.
void write_day_scores(std::wostream& out, std::int32_t score, std::int32_t total) {
    out << score_row_label << label_separator << score << L'\t' << total_label << label_separator
        << total;
}

std::wstring version_text(std::string_view version) {
    return L"mission_planner " + wide_from_utf8(version);
}

namespace {

// The usage's first two lines, as the help has them, and where the rest is.
std::wstring usage_hint() {
    // The inner find gives the first line break, the outer one searches from just after it for the
    // second, and the last + 1 takes that break along, so the hint's closing sentence starts on a
    // line of its own. This needs the usage forms to stay the first two lines of usage_text.
    const std::size_t two_lines = usage_text.find(L'\n', usage_text.find(L'\n') + 1) + 1;
    return std::wstring(usage_text.substr(0, two_lines)) + L"자세한 설명: mission_planner --help";
}

// Each name comes with its Korean particle attached, because the particle changes with the sound
// the name ends in (UTF-16으로, but UTF-32로). UTF-8 leaves the switch and shares the final return,
// which also ends the function for a value outside the enum.
std::wstring_view read_as(text_encoding encoding) {
    switch (encoding) {
        case text_encoding::utf16le:
        case text_encoding::utf16be:
            return L"UTF-16으로";
        case text_encoding::utf32le:
        case text_encoding::utf32be:
            return L"UTF-32로";
        case text_encoding::cp949:
            return L"CP949로";
        case text_encoding::utf8:
            break;
    }
    return L"UTF-8로";
}

// `path` as one word of a POSIX shell: quoted where it holds anything
// but letters, digits and . _ - / (and ' itself closed, escaped, reopened).
std::wstring shell_word(const std::string& path) {
    // An empty path is not plain: unquoted it would vanish from the command, so it comes out as a
    // pair of quotes. Bytes from 0x80 up count as plain, which leaves Hangul names in UTF-8
    // unquoted and readable.
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        // std::isalnum is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast before the test.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) != 0 || c == '.' || c == '_' || c == '-' || c == '/';
    });
    if (plain) return wide_from_utf8(path);
    std::wstring word = L"'";
    // Within single quotes a shell treats every character literally except the quote itself, so
    // that one is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
    for (const wchar_t c : wide_from_utf8(path)) word += c == L'\'' ? L"'\\''" : std::wstring(1, c);
    return word + L"'";
}

// The iconv command that converts the roster's file, named as it was given
// (the file behind a redirection has no name the program knows).
std::wstring iconv_command(const roster_origin& origin) {
    const std::wstring source = origin.from == roster_origin::kind::named_file
                                    ? shell_word(origin.path)
                                    : std::wstring(L"원래파일");
    // The output has a file name of its own because a shell empties the target of > before iconv
    // starts; reading and writing the same file would lose the roster.
    return L"iconv -f CP949 -t UTF-8 < " + source + L" > 새파일";
}

// What a user does on their platform with input that is CP949: a file is
// converted; a pipe's sender is asked for UTF-8 (iconv on the pipe would
// only hide where the bytes come from); on the page, the file is saved
// again and opened again.
std::wstring cp949_advice(const platform_facts& platform, const roster_origin& origin) {
    switch (platform.os) {
        case platform_facts::family::windows:
            return L"메모장에서 파일을 열고 '다른 이름으로 저장'에서 인코딩을 UTF-8로 골라 저장한 "
                   L"뒤 다시 실행해 주십시오.";
        case platform_facts::family::page:
            // A page runs in a browser on any system, so Notepad is mentioned only when the device
            // is a Windows one; other devices get advice that names no program.
            return platform.windows_device
                       ? L"메모장에서 파일을 열고 '다른 이름으로 저장'에서 인코딩을 UTF-8로 골라 "
                         L"저장한 뒤 그 파일을 이 페이지에서 다시 열어 주십시오."
                       : L"파일을 만든 앱에서 UTF-8로 저장한 뒤 그 파일을 이 페이지에서 다시 열어 "
                         L"주십시오.";
        case platform_facts::family::posix:
            break;
    }
    // Only POSIX leaves the switch. A pipe has to be told apart before iconv_command is called,
    // since that function treats every origin other than a named file as a file and writes a
    // placeholder name for it.
    if (origin.from == roster_origin::kind::pipe)
        return L"입력을 보내는 프로그램이 UTF-8로 내보내게 한 뒤 다시 실행해 주십시오.";
    return L"UTF-8로 바꾼 뒤 다시 실행해 주십시오: " + iconv_command(origin);
}

// What a user does on their platform with input that mixes the two.
std::wstring_view mixed_advice(const platform_facts& platform, const roster_origin& origin) {
    // Converting the whole input from CP949 would garble the part that is already UTF-8, so this
    // advice never offers the full command of iconv_command. It speaks of the lines from the
    // failing one on, or of saving everything in one encoding.
    switch (platform.os) {
        case platform_facts::family::windows:
            return L"메모장에서 그 줄부터 다시 입력해 UTF-8로 저장하거나, 파일 전체를 한 가지 "
                   L"인코딩으로 저장한 뒤 다시 실행해 주십시오.";
        case platform_facts::family::page:
            return platform.windows_device
                       ? L"메모장에서 그 줄부터 다시 입력해 UTF-8로 저장하거나, 파일 전체를 한 "
                         L"가지 인코딩으로 저장한 뒤 그 파일을 이 페이지에서 다시 열어 주십시오."
                       : L"파일을 만든 앱에서 그 줄부터 다시 입력해 UTF-8로 저장한 뒤 그 파일을 이 "
                         L"페이지에서 다시 열어 주십시오.";
        case platform_facts::family::posix:
            break;
    }
    if (origin.from == roster_origin::kind::pipe)
        return L"입력을 보내는 프로그램이 한 가지 인코딩(UTF-8)으로만 내보내게 한 뒤 다시 실행해 "
               L"주십시오.";
    return L"그 줄부터 UTF-8로 바꾼 뒤(예: 그 부분만 iconv -f CP949 -t UTF-8로) 다시 실행해 "
           L"주십시오.";
}

// The visitor that message hands to std::visit. It needs an overload for each alternative of
// failure: adding an alternative without one here stops the build instead of giving an empty
// message at run time.
struct wording {
    // Held by reference, so a wording must not outlive the facts it was made from. message keeps
    // to this by using it as a temporary within one call.
    const platform_facts& platform;

    std::wstring operator()(const usage_error& e) const {
        const std::wstring arg = wide_from_utf8(e.argument);
        // Handled ahead of the switch; what the switch does not name either falls through its
        // default to the unknown-option text at the end. A new usage_problem would get that text
        // until it has a case of its own.
        if (e.problem == usage_problem::second_file)
            return L"오류: 파일은 하나만 줄 수 있는데 '" + arg + L"'이(가) 더 있습니다.\n" +
                   usage_hint();
        switch (e.problem) {
            case usage_problem::second_view:
                return L"오류: 보기는 하나만 고를 수 있는데 '" + arg +
                       L"'이(가) 더 있습니다. 보기 옵션을 하나만 주십시오.\n" + usage_hint();
            case usage_problem::bad_day:
                // The day bounds are taken from first_day and last_day, but the month and the
                // example day 13 are spelled out in the sentence, as the dates in usage_text are.
                // Moving the period in event/tables.h means editing those words by hand.
                return L"오류: --day의 '" + arg + L"'은(는) 기간의 날이 아닙니다. 11월 " +
                       std::to_wstring(first_day) + L"일부터 " + std::to_wstring(last_day) +
                       L"일까지의 날을 " + std::to_wstring(first_day) + L"부터 " +
                       std::to_wstring(last_day) + L"까지의 수로 주십시오(예: --day 13).\n" +
                       usage_hint();
            case usage_problem::missing_day:
                return L"오류: --day 뒤에 날짜가 없습니다. " + std::to_wstring(first_day) +
                       L"부터 " + std::to_wstring(last_day) +
                       L"까지의 수를 주십시오(예: --day 13).\n" + usage_hint();
            default:
                break;
        }
        return L"오류: 알 수 없는 옵션 '" + arg + L"'입니다.\n" + usage_hint();
    }

    std::wstring operator()(const setup_error&) const {
        return L"오류: 한국어 로케일 ko_KR.UTF-8이 이 시스템에 없어서 시작할 수 없습니다.\n"
               L"Debian이나 Ubuntu에서는 관리자 권한으로 다음 명령을 실행해 로케일을 만든 뒤 "
               L"다시 실행해 주십시오:\n"
               L"    localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8\n"
               L"또는 locales 패키지를 설치하고 'dpkg-reconfigure locales'에서 ko_KR.UTF-8을 "
               L"선택해도 됩니다.";
    }

    std::wstring operator()(const file_error& e) const {
        // The cases only choose the reason and its remedy; the sentence around them, with the
        // path, is put together once at the end. A new problem needs its own case, or why stays
        // empty and the message breaks off after the colon.
        std::wstring_view why;
        switch (e.what) {
            case file_error::problem::missing:
                why = L"그런 파일이 없습니다. 파일 이름과 경로를 확인해 주십시오.";
                break;
            case file_error::problem::no_permission:
                why = L"읽을 권한이 없습니다. 파일의 권한을 확인해 주십시오.";
                break;
            case file_error::problem::folder:
                why = L"파일이 아니라 폴더입니다. 이름 목록이 든 파일을 주십시오.";
                break;
            case file_error::problem::path_too_long:
                why =
                    L"경로가 이 시스템이 허용하는 길이보다 깁니다. 더 짧은 경로를 주거나, "
                    L"파일을 더 짧은 경로의 폴더로 옮기거나 이름을 줄인 뒤 다시 실행해 "
                    L"주십시오.";
                break;
            case file_error::problem::link_loop:
                why =
                    L"심볼릭 링크가 돌고 돌아 다시 자기에게 이어져서 파일에 닿지 않습니다. 링크가 "
                    L"실제 파일을 가리키게 고치거나 파일의 실제 경로를 준 뒤 다시 실행해 주십시오.";
                break;
            case file_error::problem::unreadable:
                why = L"파일을 열 수 없습니다. 다른 프로그램이 쓰고 있지 않은지 확인해 주십시오.";
                break;
        }
        // The view is turned into a std::wstring because operator+ for a string and a string_view
        // does not exist before C++26. The same conversion recurs wherever a chosen view joins a
        // longer message.
        return L"오류: 이름 목록 파일 '" + wide_from_utf8(e.path) + L"'을(를) 읽을 수 없습니다: " +
               std::wstring(why);
    }

    // Works from the most certain cause to the least. A failed read and a NUL return early, as
    // neither says anything about encodings; what remains is a byte that could not be decoded, for
    // which a common first sentence is followed by one piece of advice.
    std::wstring operator()(const input_error& e) const {
        const input_status& input = e.status;
        const bool page = platform.os == platform_facts::family::page;
        // The page reads only files, and shows the plan below its messages.
        const std::wstring where =
            (page ? L"파일의 " : L"입력의 ") + std::to_wstring(input.line) + L"번째 줄";
        // The page plans no file that stops (its fields stay as they were): no word of a plan.
        const std::wstring_view kept =
            page ? L"" : L" 위의 계획은 그 앞까지 온전히 입력한 이름으로만 세운 것입니다.";
        // A read that failed has nothing to do with what the input holds, so the message gives
        // only the line reached and, off the page, what the plan above was made from.
        if (input.reason == input_status::stop::unreadable)
            return L"오류: " + where + L"을 읽는 중에 오류가 나서 거기서 입력을 멈췄습니다." +
                   std::wstring(kept);
        // A NUL is no byte of a bad encoding: no advice about encodings.
        if (input.nul)
            return L"오류: " + where + L"에 널 문자(코드 0)가 있어서 거기서 입력을 멈췄습니다." +
                   std::wstring(kept) +
                   L" 이름에 쓸 수 없는 글자입니다. 글자로 된 이름 목록인지 확인해 주십시오.";
        std::wstring text = L"오류: " + where + L"에 " + std::wstring(read_as(input.encoding)) +
                            L" 읽을 수 없는 바이트가 있어서 거기서 입력을 멈췄습니다." +
                            std::wstring(kept);
        // The first condition that holds decides the advice, so the order matters: input that ends
        // inside a character is reported as cut short before any encoding is blamed, and typed
        // input is put down to the terminal before anything is said about files. Mixed input comes
        // before likely CP949, because converting all of it would damage its UTF-8 part.
        if (input.cut_short) {
            text += L" 입력이 글자 가운데에서 끝났습니다. 파일이 잘리지 않았는지 확인해 주십시오.";
        } else if (e.typed && !page) {
            text +=
                L" 터미널의 문자 인코딩이 UTF-8이 아닌 것 같습니다. 터미널을 UTF-8로 설정한 뒤 "
                L"다시 실행해 주십시오.";
        } else if (input.mixed) {
            text += L" 이 입력에는 UTF-8과 CP949(EUC-KR)가 섞여 있습니다. ";
            text += mixed_advice(platform, e.origin);
        } else if (input.cp949_likely) {
            text += L" 이 입력은 CP949(EUC-KR)로 보입니다. ";
            text += cp949_advice(platform, e.origin);
        } else if (input.encoding == text_encoding::cp949) {
            // Read as CP949 by its start, the input may well be UTF-8 from
            // here: no advice to save it as UTF-8.
            text += L" 앞부분이 CP949(EUC-KR)로 보여서 CP949로 읽었지만 이 줄은 CP949가 아닙니다. ";
            if (!page)
                text += L"입력 전체를 한 가지 인코딩(UTF-8)으로 맞춘 뒤 다시 실행해 주십시오.";
            else if (platform.windows_device)
                text +=
                    L"메모장에서 파일 전체를 한 가지 인코딩(UTF-8)으로 저장한 뒤 이 페이지에서 "
                    L"다시 열어 주십시오.";
            else
                text +=
                    L"파일을 만든 앱에서 파일 전체를 한 가지 인코딩(UTF-8)으로 저장한 뒤 이 "
                    L"페이지에서 다시 열어 주십시오.";
        } else if (page) {
            text += L" 파일을 UTF-8로 저장한 뒤 이 페이지에서 다시 열어 주십시오.";
        } else {
            text += L" 입력을 UTF-8로 저장한 뒤 다시 실행해 주십시오.";
        }
        return text;
    }

    std::wstring operator()(const outside_period& e) const {
        const calendar_date& d = e.today;
        return L"오류: 오늘(" + std::to_wstring(d.year) + L"년 " + std::to_wstring(d.month) +
               L"월 " + std::to_wstring(d.day) + L"일)은 계획 기간(11월 " +
               std::to_wstring(first_day) + L"일부터 11월 " + std::to_wstring(last_day) +
               L"일까지)에 들지 않아서 --today로 보여 줄 날이 없습니다. 기간의 다른 날은 "
               L"--day D로 보십시오(D는 " +
               std::to_wstring(first_day) + L"~" + std::to_wstring(last_day) + L").";
    }

    std::wstring operator()(const clock_error&) const {
        return L"오류: 시스템 시계에서 오늘 날짜를 읽을 수 없어서 --today로 보여 줄 날을 정할 수 "
               L"없습니다. 시스템의 날짜와 시간 설정을 확인하거나, 보려는 날을 --day D로 "
               L"주십시오(D는 " +
               std::to_wstring(first_day) + L"~" + std::to_wstring(last_day) + L").";
    }

    // In main.cc this failure arises only when columns is below needed, and it can come up twice
    // in a run: before the roster is read, and again just before printing. Both widths are shown
    // so that the user can tell how much wider the window has to be.
    std::wstring operator()(const terminal_too_narrow& e) const {
        const std::wstring_view widen =
            platform.os == platform_facts::family::windows
                ? L"콘솔 창을 넓힌 뒤 다시 실행하거나"
                : L"터미널 창을 넓히거나 글꼴을 작게 한 뒤 다시 실행하거나";
        return L"오류: 터미널의 너비가 " + std::to_wstring(e.columns) +
               L"칸이라 --table의 표를 그릴 수 없습니다(표는 " + std::to_wstring(e.needed) +
               L"칸 이상에서 보입니다). " + std::wstring(widen) + L", --table 없이 실행하십시오.";
    }

    std::wstring operator()(const output_error&) const {
        return L"오류: 결과를 출력하지 못했습니다(디스크가 가득 찼거나 출력 대상에 쓸 수 "
               L"없습니다). 출력 대상을 확인한 뒤 다시 실행해 주십시오.";
    }

    // Copies the static text into a std::wstring, which allocates. For that reason stop in main.cc
    // does not go through message: it reports resource_message directly and uses the failure only
    // for the exit status.
    std::wstring operator()(const resource_error& e) const {
        return std::wstring(resource_message(e.what));
    }
};

// `name` with every character `can_show` refuses written as <U+XXXX>. It
// is asked of whole clusters: a decomposed syllable the output composes
// shows, although its jamo alone would not.
std::wstring with_code_points(std::wstring_view name,
                              const std::function<bool(std::wstring_view)>& can_show) {
    std::wstring shown;
    for_each_cluster(u32_from_wide(name), [&](std::u32string_view cluster) {
        const std::wstring one = wide_from_u32(cluster);
        if (can_show(one)) {
            shown += one;
        } else {
            // A refused cluster is spelled out completely, including characters the output could
            // show on their own: a base letter refused together with its combining mark gives two
            // codes, one for each.
            for (const char32_t c : cluster) append_code_point(shown, c);
        }
    });
    return shown;
}

}  // namespace

// Every return is a view of a string literal, which lives as long as the program, so this can be
// called after an allocation has failed and from the noexcept stop in main.cc. Keep it free of
// std::wstring. The unexpected case shares the last return with any value outside the enum.
std::wstring_view resource_message(resource_error::problem what) {
    switch (what) {
        case resource_error::problem::out_of_memory_at_start:
            return L"오류: 메모리가 부족해서 시작할 수 없습니다. 다른 프로그램을 닫거나 이 "
                   L"프로그램에 "
                   L"주는 메모리 제한을 늘린 뒤 다시 실행해 주십시오.";
        case resource_error::problem::out_of_memory:
            return L"오류: 메모리가 부족해서 계속할 수 없습니다. 입력한 이름의 수를 줄여 주십시오.";
        case resource_error::problem::too_many_names:
            return L"오류: 입력한 이름이 너무 많아서 계속할 수 없습니다. 입력한 이름의 수를 줄여 "
                   L"주십시오.";
        case resource_error::problem::name_too_long:
            return L"오류: 이름 하나가 너무 길어서 계속할 수 없습니다. 이름은 빈칸이나 줄 바꿈으로 "
                   L"나눕니다. 이름 목록 파일이 맞는지 확인해 주십시오.";
        case resource_error::problem::unexpected:
            break;
    }
    return L"오류: 예기치 못한 문제로 실행을 끝냅니다.";
}

// Off the page this defers to the overload above. On the page both memory problems share one text,
// as there the outcome is the same: no plan was made. These are static views as well, so this
// overload does not allocate either.
std::wstring_view resource_message(resource_error::problem what, const platform_facts& platform) {
    if (platform.os != platform_facts::family::page) return resource_message(what);
    switch (what) {
        case resource_error::problem::out_of_memory_at_start:
        case resource_error::problem::out_of_memory:
            return L"오류: 메모리가 부족해서 계획을 세우지 못했습니다. 입력한 이름의 수를 줄여 "
                   L"주십시오.";
        case resource_error::problem::too_many_names:
            return L"오류: 입력한 이름이 너무 많아서 계획을 세우지 못했습니다. 입력한 이름의 수를 "
                   L"줄여 주십시오.";
        case resource_error::problem::name_too_long:
            return L"오류: 이름 하나가 너무 길어서 계획을 세우지 못했습니다. 이름은 빈칸이나 줄 "
                   L"바꿈으로 나눕니다. 이름 목록이 맞는지 확인해 주십시오.";
        case resource_error::problem::unexpected:
            break;
    }
    return L"오류: 예기치 못한 문제로 계획을 세우지 못했습니다. 페이지를 새로 고쳐 주십시오.";
}

// Building the text may itself throw std::bad_alloc; in main.cc that reaches the catch in main,
// which falls back on the static texts.
std::wstring message(const failure& f, const platform_facts& platform) {
    return std::visit(wording{platform}, f);
}

std::wstring unused_input_note() {
    return L"참고: 마지막 직업군(제논)을 닫는 0 뒤에 입력한 내용은 쓰지 않았습니다.";
}

// The text tells the user that keys such as Ctrl-C work again, so it is true only once the wait is
// over and the paste has been taken as ended.
std::wstring unended_paste_note(int seconds) {
    return L"참고: 붙여넣기의 끝 표시가 " + std::to_wstring(seconds) +
           L"초 동안 오지 않아 붙여넣기가 끝난 것으로 보았습니다. 이제 Ctrl-C, Ctrl-Z 같은 키가 "
           L"다시 동작합니다.";
}

// Opening a FIFO for reading normally blocks until some program opens it for writing, so this note
// is of use only if it is shown before that open; afterwards the wait it explains is over.
std::wstring waiting_for_writer_note(std::string_view path) {
    return L"참고: 이름 목록 파일 '" + wide_from_utf8(path) +
           L"'은(는) 이름 있는 파이프(FIFO)라서, 다른 프로그램이 그곳에 쓰기 시작할 때까지 "
           L"기다립니다. 그만두려면 Ctrl-C를 누르십시오.";
}

std::wstring ctrl_z_note() {
    return L"참고: 입력 가운데의 Ctrl-Z(^Z)를 텍스트의 끝으로 보고 그 뒤의 내용은 읽지 않았습니다. "
           L"그 뒤의 이름도 쓰려면 파일에서 Ctrl-Z를 지워 주십시오.";
}

std::wstring first_reading_kept_note(const platform_facts& platform) {
    std::wstring text =
        L"참고: 입력의 인코딩을 뒤쪽 줄에서 다르게 판단했지만, 이미 읽은 이름은 처음 "
        L"읽은 대로 두었습니다(다시 읽으면 이름을 나누는 빈칸이 달라지거나, 이름 하나가 "
        L"너무 깁니다). 이름이 틀렸다면 이름 사이를 보통 빈칸(스페이스, 탭, 줄바꿈)으로 나누어 ";
    // Completes the sentence left open above, which is why that text stops at a verb stem and a
    // space. The page has nothing to run again, so it gets the shorter ending.
    text += platform.os == platform_facts::family::page ? L"주십시오." : L"다시 실행해 주십시오.";
    return text;
}

std::wstring read_as_cp949_note(const platform_facts& platform, const roster_origin& origin) {
    std::wstring text =
        L"참고: 이 입력은 UTF-8이 아니라 CP949(EUC-KR)로 보여서 CP949로 읽었습니다. ";
    // True for a Windows program and for a page on a Windows device, which share one piece of
    // advice. The branches after it are, in order, a page on another device, a POSIX pipe and a
    // POSIX file.
    const bool notepad = platform.os == platform_facts::family::windows ||
                         (platform.os == platform_facts::family::page && platform.windows_device);
    if (notepad) {
        text +=
            L"UTF-8로 저장하려면 메모장에서 '다른 이름으로 저장'의 인코딩을 UTF-8로 고르십시오.";
    } else if (platform.os == platform_facts::family::page) {
        text += L"UTF-8로 저장하려면 파일을 만든 앱에서 인코딩을 UTF-8로 골라 저장하십시오.";
    } else if (origin.from == roster_origin::kind::pipe) {
        text += L"입력을 보내는 프로그램이 UTF-8로 내보내게 하면 이 참고는 나오지 않습니다.";
    } else {
        text += L"UTF-8로 저장하려면: " + iconv_command(origin);
    }
    return text;
}

std::wstring names_not_shown_note(const std::set<std::wstring_view>& names,
                                  const std::function<bool(std::wstring_view)>& can_show) {
    // The set has already dropped repeated names and put them in order, so each is listed once.
    // With an empty set the sentence would have nothing to list; main.cc calls this only when some
    // name was not shown.
    std::wstring list;
    for (const std::wstring_view name : names)
        list += (list.empty() ? L"" : L", ") + with_code_points(name, can_show);
    return L"참고: 출력의 인코딩(CP949)에 없는 글자가 있어서 다음 이름에서는 그 글자를 '?'로 "
           L"바꿔 썼습니다: " +
           list + L". 그대로 보려면 'chcp 65001'로 콘솔을 UTF-8로 바꾼 뒤 다시 실행해 주십시오.";
}

// Day 7 gives "11월 7일", with a space after the month, for use inside sentences.
std::wstring period_day_label(int day) {
    return std::wstring(month_label) + L' ' + std::to_wstring(day) + std::wstring(day_suffix);
}

// Gives "11월 7일~20일". The month is written once, so first_day and last_day have to lie in the same
// month, as period_days in event/tables.h also assumes.
std::wstring period_label() {
    return period_day_label(first_day) + L'~' + std::to_wstring(last_day) +
           std::wstring(day_suffix);
}

// days is the distance to the next first day of the period, counted by the caller; nothing here
// looks at a date or checks that the count is positive.
std::wstring days_until_period_text(int days) {
    return L"오늘은 미션 기간(" + period_label() + L")이 아닙니다. 다음 " +
           period_day_label(first_day) + L"까지 " + std::to_wstring(days) + L"일 남았습니다.";
}

// group indexes job_groups unchecked, so it has to be below job_group_count. The unit is written
// as a code, for example U+D800, because a surrogate without its partner is no character and has
// no valid UTF-8 form.
std::wstring lone_surrogate_message(std::size_t group, char32_t unit) {
    std::wstring code;
    append_code_point(code, unit);
    return L"오류: " + std::wstring(job_groups[group]) +
           L" 칸에 글자가 아닌 것(짝이 없는 UTF-16 서로게이트 " + code +
           L")이 있어서 계획을 세우지 않았습니다. 그 칸에서 깨진 글자를 지우고 이름을 다시 입력해 "
           L"주십시오.";
}

// Static texts again, one for each argument that can be wrong; date uses the final return. The
// text for fields says six in words, so it has to change along with job_group_count.
std::wstring_view argument_message(module_argument what) {
    switch (what) {
        case module_argument::fields:
            return L"오류: 이름 칸은 직업군마다 하나씩, 문자열 여섯 개의 배열로 주어야 합니다.";
        case module_argument::bytes:
            return L"오류: 이름 목록 파일은 그 바이트를 담은 Uint8Array로 주어야 합니다.";
        case module_argument::windows_flag:
            return L"오류: 기기가 Windows인지는 true나 false로 주어야 합니다.";
        case module_argument::date:
            break;
    }
    return L"오류: 달력에 없는 날짜입니다. 연, 월, 일을 int 범위 안의 정수로 주고, 월은 1~12, 일은 "
           L"그 "
           L"달의 날 안에서 주십시오.";
}
