/*
 * Builds failures by hand, asks for their Korean text, and searches it for phrases that must or
 * must not be there. Input errors start from cp949_fault(), and a test then sets just the fields
 * it is about. The platform_facts passed along choose the advice: a shell command for POSIX,
 * saving from a program for Windows, and wording free of the console for the page. Searching for
 * absent phrases matters as much as for present ones, since advice meant for another platform or
 * problem would mislead the reader. The last test measures line widths instead of words.
 */
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "event/tables.h"
#include "text/text_look.h"
#include "text/unicode.h"

namespace {

// Just the family is given here; the page test below also passes a second value, which tells
// whether the page's device runs Windows.
const platform_facts posix{platform_facts::family::posix};
const platform_facts windows{platform_facts::family::windows};

input_error cp949_fault() {
    input_status status;
    status.reason = input_status::stop::undecodable;
    status.line = 3;
    status.cp949_likely = true;
    return {status};
}

TEST(messages, cp949_advice_fits_the_platform) {
    const std::wstring on_linux = message(cp949_fault(), posix);
    const std::wstring on_windows = message(cp949_fault(), windows);
    // What both platforms share: the line where reading stopped ("the 3rd line of the input") and
    // the suspected encoding.
    for (const std::wstring& text : {on_linux, on_windows}) {
        EXPECT_NE(text.find(L"입력의 3번째 줄"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"CP949(EUC-KR)"), std::wstring::npos) << text;
    }
    EXPECT_NE(on_linux.find(L"iconv -f CP949 -t UTF-8"), std::wstring::npos);
    // The Windows text must leave out the command and tell of "Save As" instead, so each
    // platform's advice is checked for presence on one side and, for iconv, absence on the other.
    EXPECT_EQ(on_windows.find(L"iconv"), std::wstring::npos);
    EXPECT_NE(on_windows.find(L"다른 이름으로 저장"), std::wstring::npos);
}

// The command has to work when pasted into a shell, so the name is quoted where the shell would
// split or misread it. For it's.txt the quotes close, an escaped quote follows and they open
// again: 'it'\''s.txt'. The plain path dir/roster.txt stays bare. A redirected file has no known
// name, so a placeholder meaning "original file" stands in its place.
TEST(messages, the_cp949_note_names_the_file_given_and_offers_iconv_only_for_a_file) {
    const roster_origin named{roster_origin::kind::named_file, "목록 1.txt"};
    const roster_origin plain_name{roster_origin::kind::named_file, "dir/roster.txt"};
    const roster_origin quote{roster_origin::kind::named_file, "it's.txt"};
    const roster_origin redirected{roster_origin::kind::standard_input_file, {}};
    const roster_origin pipe{roster_origin::kind::pipe, {}};
    const struct {
        // A reference, so the origins are named constants above that outlive the table.
        const roster_origin& origin;
        const wchar_t* command;  // the iconv command it gives, or none
    } cases[] = {
        {named, L"iconv -f CP949 -t UTF-8 < '목록 1.txt' > 새파일"},
        {plain_name, L"iconv -f CP949 -t UTF-8 < dir/roster.txt > 새파일"},
        {quote, L"iconv -f CP949 -t UTF-8 < 'it'\\''s.txt' > 새파일"},
        {redirected, L"iconv -f CP949 -t UTF-8 < 원래파일 > 새파일"},
        {pipe, nullptr},
    };
    for (const auto& c : cases) {
        input_error fault = cp949_fault();
        fault.origin = c.origin;
        // The note for input that was read as CP949 and the error for input that stopped are both
        // searched, so the two cannot come to give different commands for the same origin.
        for (const std::wstring& text :
             {read_as_cp949_note(posix, c.origin), message(fault, posix)}) {
            if (c.command != nullptr) {
                EXPECT_NE(text.find(c.command), std::wstring::npos) << text;
            } else {
                // A pipe leaves no file to convert; the advice turns to "the sending program"
                // instead.
                EXPECT_EQ(text.find(L"iconv"), std::wstring::npos) << text;
                EXPECT_NE(text.find(L"보내는 프로그램"), std::wstring::npos) << text;
            }
        }
        // Whatever the origin, even a named file, Windows gets no iconv command.
        EXPECT_EQ(read_as_cp949_note(windows, c.origin).find(L"iconv"), std::wstring::npos);
    }
    // With mixed encodings, converting everything from CP949 would garble the part that is not
    // CP949, so the command must be gone.
    input_error mixed = cp949_fault();
    mixed.status.mixed = true;
    mixed.origin = pipe;
    EXPECT_EQ(message(mixed, posix).find(L"iconv"), std::wstring::npos) << message(mixed, posix);
}

TEST(messages, input_read_as_cp949_that_stops_is_not_told_to_be_saved_as_utf8) {
    // A fault after the start was read as CP949: the rest may be UTF-8.
    input_error fault = cp949_fault();
    // The guess is off because the switch has already happened: encoding says that the input was
    // being read as CP949 when it stopped.
    fault.status.cp949_likely = false;
    fault.status.encoding = text_encoding::cp949;
    for (const platform_facts& platform : {posix, windows}) {
        const std::wstring text = message(fault, platform);
        // "Save as UTF-8" must be absent, and the text must ask for "one encoding" throughout.
        EXPECT_EQ(text.find(L"UTF-8로 저장"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"한 가지 인코딩"), std::wstring::npos) << text;
    }
}

TEST(messages, a_mixed_or_cut_file_is_told_as_such) {
    input_error mixed = cp949_fault();
    // cp949_likely is still true from cp949_fault(), so this also shows that mixed wins over the
    // plain CP949 advice on both platforms.
    mixed.status.mixed = true;
    const std::wstring on_windows = message(mixed, windows);
    EXPECT_NE(on_windows.find(L"섞여"), std::wstring::npos) << on_windows;
    EXPECT_EQ(on_windows.find(L"iconv"), std::wstring::npos) << on_windows;
    EXPECT_NE(message(mixed, posix).find(L"섞여"), std::wstring::npos);

    // Starts from an empty error, not cp949_fault(), so nothing hints at CP949. The text must
    // speak of the file being cut and must not blame its encoding.
    input_error cut;
    cut.status.reason = input_status::stop::undecodable;
    cut.status.cut_short = true;
    const std::wstring cut_text = message(cut, posix);
    EXPECT_NE(cut_text.find(L"잘리지"), std::wstring::npos) << cut_text;
    EXPECT_EQ(cut_text.find(L"CP949"), std::wstring::npos) << cut_text;
}

TEST(messages, names_not_shown_list_each_missing_character_by_code_point) {
    const std::set<std::wstring_view> names{L"별😀", L"caf\u00E9"};
    // The callback answers whether the output can show a character; here it refuses the emoji and
    // é. The set orders its names by code unit, so caf… comes before 별… in the note. The emoji
    // must come out as the single code point U+1F600 even where wchar_t has 16 bits and the string
    // holds it as two surrogates.
    const std::wstring note = names_not_shown_note(
        names, [](std::wstring_view c) { return c != L"😀" && c != L"\u00E9"; });
    EXPECT_NE(note.find(L"caf<U+00E9>, 별<U+1F600>"), std::wstring::npos) << note;
}

TEST(messages, a_decomposed_syllable_the_output_composes_is_shown_whole) {
    // As for code page 949: the syllable composed is there, its jamo alone are not.
    const std::wstring syllable = wide_from_u32(U"\u1112\u1161");
    // The callback accepts only the two jamo together. Were it asked about each jamo alone, it
    // would refuse both and the note would spell them as code points, so the expected text proves
    // that the syllable is asked about as a unit.
    const std::wstring note =
        names_not_shown_note({syllable + L"😀"}, [&](std::wstring_view c) { return c == syllable; });
    EXPECT_NE(note.find(syllable + L"<U+1F600>"), std::wstring::npos) << note;
}

TEST(messages, only_a_usage_error_exits_with_two) {
    EXPECT_EQ(exit_status(usage_error{}), exit_usage);
    // A new kind of failure has to be added to this list by hand to be covered.
    for (const failure& f : {failure{setup_error{}}, failure{file_error{}}, failure{cp949_fault()},
                             failure{output_error{}}, failure{resource_error{}},
                             failure{outside_period{{2026, 12, 23}}}, failure{clock_error{}},
                             failure{terminal_too_narrow{15, 16}}})
        EXPECT_EQ(exit_status(f), exit_failure);
}

TEST(messages, the_help_names_every_view_on_a_line_of_its_own) {
    const std::wstring help(usage_text);
    // The newline and two blanks before each option, and the blank after it, make the search match
    // only an option that starts its own line, not one mentioned within a sentence.
    for (const wchar_t* option : {L"\n  --day D ", L"\n  --today ", L"\n  --table ",
                                  L"\n  --by-character ", L"\n  --csv ", L"\n  --advice "})
        EXPECT_NE(help.find(option), std::wstring::npos) << option;
}

TEST(messages, each_file_problem_says_what_went_wrong_and_what_to_do) {
    // Each kind in words of its own: a problem told as another's gives the
    // wrong advice.
    const std::pair<file_error::problem, const wchar_t*> rows[] = {
        {file_error::problem::missing, L"그런 파일이 없습니다"},
        {file_error::problem::no_permission, L"권한"},
        {file_error::problem::folder, L"폴더"},
        {file_error::problem::path_too_long, L"허용하는 길이보다 깁니다. 더 짧은 경로"},
        {file_error::problem::link_loop, L"심볼릭 링크가 돌고 돌아"},
        {file_error::problem::unreadable, L"다른 프로그램이 쓰고"},
    };
    std::set<std::wstring> told;
    for (const auto& [problem, gist] : rows) {
        const std::wstring text = message(file_error{"목록.txt", problem}, posix);
        EXPECT_NE(text.find(L"'목록.txt'"), std::wstring::npos) << text;
        EXPECT_NE(text.find(gist), std::wstring::npos) << text;
        // insert() gives false for a text already in the set. The file name is the same in each
        // row, so two texts can differ only through the problem, and two problems sharing one
        // wording fail here.
        EXPECT_TRUE(told.insert(text).second) << text;
    }
}

TEST(messages, a_terminal_too_narrow_for_the_table_says_how_wide_it_must_be) {
    for (const auto os : {platform_facts::family::posix, platform_facts::family::windows}) {
        // The first number is the width there is and the second the least width needed: "15
        // columns" and "16 columns or more". The text also offers the way out of running without
        // --table.
        const std::wstring text = message(terminal_too_narrow{15, 16}, {os});
        EXPECT_NE(text.find(L"15칸"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"16칸 이상"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"--table 없이"), std::wstring::npos) << text;
        EXPECT_EQ(text.find(L'\n'), std::wstring::npos) << text;  // one line
    }
}

TEST(messages, outside_the_period_names_the_date_and_the_period) {
    // December 3 lies after the period, and the reader needs both the date that was judged and the
    // days that would be accepted.
    const std::wstring text = message(outside_period{{2026, 12, 3}}, {});
    EXPECT_NE(text.find(L"2026년 12월 3일"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"11월 7일부터 11월 20일까지"), std::wstring::npos) << text;
}

// Every message the page can show from the core, on both kinds of device:
// the page's words (nothing run again, nothing "above", no shell command)
// and the device's advice for CP949 (Notepad on Windows only).
TEST(messages, every_message_on_the_page_speaks_of_the_page) {
    std::vector<input_error> faults;
    // Each combination of the three flags and four encodings: 2 x 2 x 2 x 4 = 32 faults. The three
    // added below take other branches, for 35 in all.
    for (const bool cut : {false, true})
        for (const bool mixed : {false, true})
            for (const bool cp949 : {false, true})
                for (const auto encoding : {text_encoding::utf8, text_encoding::cp949,
                                            text_encoding::utf16le, text_encoding::utf32be}) {
                    input_error e = cp949_fault();
                    e.status.cut_short = cut;
                    e.status.mixed = mixed;
                    e.status.cp949_likely = cp949;
                    e.status.encoding = encoding;
                    faults.push_back(e);
                }
    input_error unreadable = cp949_fault();
    unreadable.status.reason = input_status::stop::unreadable;
    faults.push_back(unreadable);
    input_error typed = cp949_fault();
    typed.typed = true;
    typed.status.cp949_likely = false;
    faults.push_back(typed);
    input_error nul = cp949_fault();
    nul.status.nul = true;
    faults.push_back(nul);

    for (const bool windows_device : {false, true}) {
        // The family stays page on both rounds; only the device flag changes, and with it the
        // advice about Notepad.
        const platform_facts page{platform_facts::family::page, windows_device};
        std::vector<std::wstring> shown;
        for (const input_error& e : faults) shown.push_back(message(e, page));
        for (const auto problem :
             {resource_error::problem::out_of_memory_at_start,
              resource_error::problem::out_of_memory, resource_error::problem::too_many_names,
              resource_error::problem::name_too_long, resource_error::problem::unexpected})
            shown.emplace_back(resource_message(problem, page));
        shown.push_back(unused_input_note());
        shown.push_back(ctrl_z_note());
        shown.push_back(read_as_cp949_note(page, roster_origin{}));
        shown.push_back(first_reading_kept_note(page));
        // One message per group, each with a high surrogate, so a console word in the text of a
        // single group is found too.
        for (std::size_t g = 0; g < job_group_count; ++g)
            shown.push_back(lone_surrogate_message(g, 0xD800));
        for (const auto argument : {module_argument::fields, module_argument::bytes,
                                    module_argument::windows_flag, module_argument::date})
            shown.emplace_back(argument_message(argument));
        shown.push_back(days_until_period_text(300));

        for (const std::wstring& text : shown) {
            // The wide text as UTF-8, so that a failed check prints readable Korean.
            const std::string shown_text = utf8_from_wide(text);
            // "Run again", "run", "above", shell commands, the placeholder file name, "terminal",
            // and the dashes that begin a console option.
            for (const wchar_t* console_word : {L"다시 실행", L"실행해", L"위의", L"iconv", L"chcp",
                                                L"localedef", L"원래파일", L"터미널", L"--"})
                EXPECT_EQ(text.find(console_word), std::wstring::npos) << shown_text;
            // A file that stops is not planned on the page: its message tells of no plan.
            EXPECT_EQ(text.find(L"앞까지 온전히"), std::wstring::npos) << shown_text;
            // Only a text that names CP949 and also speaks of saving gives saving advice, so the
            // Notepad check is limited to those.
            if (text.find(L"CP949(EUC-KR)") != std::wstring::npos &&
                text.find(L"저장") != std::wstring::npos) {
                // Compares two truths, so it fails both when Notepad is missing on Windows and
                // when it turns up on another device. There the text must say "in the app that
                // made the file".
                EXPECT_EQ(text.find(L"메모장") != std::wstring::npos, windows_device) << shown_text;
                if (!windows_device) {
                    EXPECT_NE(text.find(L"파일을 만든 앱에서"), std::wstring::npos) << shown_text;
                }
            }
        }
    }
    // The page's words never reach the console's.
    EXPECT_NE(message(cp949_fault(), posix).find(L"iconv"), std::wstring::npos);
    EXPECT_NE(std::wstring(resource_message(resource_error::problem::unexpected, posix)),
              std::wstring(resource_message(resource_error::problem::unexpected,
                                            {platform_facts::family::page})));
}

TEST(messages, a_lone_surrogate_names_its_group_and_the_unit) {
    // Groups count from zero, so 5 is the sixth. This unit is a low surrogate, where the page test
    // uses a high one.
    const std::wstring text = lone_surrogate_message(5, 0xDC01);
    // rfind() with position 0 can match only at the very start, so this checks how the text
    // begins.
    EXPECT_EQ(text.rfind(L"오류: 제논 칸에", 0), 0u) << utf8_from_wide(text);
    EXPECT_NE(text.find(L"<U+DC01>"), std::wstring::npos) << utf8_from_wide(text);
}

TEST(messages, the_page_names_the_days_and_the_period_as_its_day_chooser_does) {
    EXPECT_EQ(period_day_label(7), L"11월 7일");
    EXPECT_EQ(period_day_label(20), L"11월 20일");
    EXPECT_EQ(period_label(), L"11월 7일~20일");
    EXPECT_EQ(days_until_period_text(1),
              L"오늘은 미션 기간(11월 7일~20일)이 아닙니다. 다음 11월 7일까지 1일 남았습니다.");
}

}  // namespace

// At an 80-column terminal (Hangul two columns) a line of 80 or more wraps
// in a Windows console, which moves to the next row once its last column
// is written; the help and the hint a usage error ends with are kept under.
TEST(messages, the_help_and_the_usage_hint_fit_an_80_column_terminal) {
    // Kept in a variable because the loop below holds only a view of it.
    const std::wstring hint = message(usage_error{usage_problem::unknown_option, "-x"}, posix);
    for (const std::wstring_view text : {usage_text, std::wstring_view(hint)}) {
        std::size_t start = 0;
        // Walks the text line by line. A last line without a newline ends at the text's size, and
        // start then passes the size and stops the loop; a final newline leaves start equal to the
        // size, so no empty line is measured after it.
        while (start < text.size()) {
            std::size_t end = text.find(L'\n', start);
            if (end == std::wstring_view::npos) end = text.size();
            const std::wstring_view line = text.substr(start, end - start);
            // At most 79 columns: 39 Hangul syllables and one letter make 78 + 1 = 79 and pass,
            // while 40 syllables make 80 and fail.
            EXPECT_LT(display_width(line), 80) << utf8_from_wide(line);
            start = end + 1;
        }
    }
}
