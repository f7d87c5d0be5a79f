// The names the player entered, one ordered list per job group.
#pragma once

#include <array>

#include "core/name_list.h"
#include "event/tables.h"

// List g belongs to job_groups[g]; names keep their entry order and may
// repeat. It travels with the name count that read_roster returns.
using roster = std::array<name_list, job_group_count>;
