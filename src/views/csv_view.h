// --csv: the plan as a spreadsheet file.
#pragma once

#include <string>
#include <string_view>

#include "core/plan_period.h"

// A field as a spreadsheet reads it back unchanged and never as a formula:
// a leading '=', '+', '-' or '@' gets a "'" before it, and a field holding
// ',', '"' or a line break is quoted with its '"' doubled.
std::wstring csv_field(std::wstring_view text);

// The header row and one row per day, each line ending in '\n'.
std::wstring csv_text(const period_plan& period);

// `text` as the file's bytes: UTF-8 with a byte-order mark (so spreadsheets
// on Korean Windows take it for UTF-8) and CR-LF line ends, the same on
// every platform.
std::string csv_file_bytes(std::wstring_view text);
