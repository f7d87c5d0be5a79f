#include "core/day_report.h"

#include "core/tables.h"

void print_day(std::wostream& out, int day, const day_plan& plan, std::int32_t total_score) {
    out << month_label << day << L"일 (" << day - (first_day - 1) << L"일차)" << std::endl;
    for (std::size_t i = 0; i < mission_count; ++i) {
        out << missions[i] << L"\t:" << plan.slots[i] << std::endl;
    }
    out << L"점수 : " << plan.score << L"\t총점 : " << total_score << std::endl;
}

std::int32_t report_period(std::wostream& out, const roster& names, std::int32_t name_count) {
    std::int32_t total_score = 0;
    for (int day = first_day; day <= last_day; ++day) {
        const day_plan plan = plan_day(names, name_count, day);
        total_score += plan.score;
        print_day(out, day, plan, total_score);
    }
    return total_score;
}
