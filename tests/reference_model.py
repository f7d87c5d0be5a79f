"""A second, deliberately plain model of the planner's whole output.

It follows the written rules step by step (copying the roster every day)
so that the C++ build can be compared with it on any roster.
"""

JOB_GROUPS = ["궁수", "도적", "해적", "전사", "법사", "제논"]
MISSIONS = ["레범몬300", "콤보100\t", "일일보스", "스타포스300", "몬파1\t",
            "룬1\t", "엘몹3\t", "멀티킬100", "아케인300"]
PROMPT = "앞으로 나오는 직업군의 200레벨 이상 캐릭터 이름을 입력해주세요 (없으면 0 입력)"
PAUSE = "계속하려면 아무 키나 누르십시오 . . . "

# What the Korean UTF-8 locale classifies as space: ASCII's six, and the
# Unicode spaces that are not no-break spaces.
SPACES = ("\t\n\v\f\r \u1680" + "".join(chr(c) for c in range(0x2000, 0x2007))
          + "\u2008\u2009\u200a\u2028\u2029\u205f\u3000")


def read_roster(text):
    """Returns (roster, count, prompts written) for the typed text."""
    tokens = "".join(" " if c in SPACES else c for c in text).split(" ")
    tokens = [t for t in tokens if t]
    roster = [[] for _ in JOB_GROUPS]
    out = [PROMPT, "\n"]
    pos = 0
    count = 0
    for g in range(6):
        while True:
            out.append(JOB_GROUPS[g] + ": ")
            if pos >= len(tokens):
                break
            token = tokens[pos]
            pos += 1
            if token == "0":
                break
            roster[g].append(token)
            count += 1
    return roster, count, "".join(out)


def plan_day(roster, count, d):
    work = [list(group) for group in roster]
    slots = [None] * 9
    score = 450
    remaining = count
    for k in range(8, -1, -1):
        if remaining <= 1:
            break
        g = (d + k) % 5
        if work[g]:
            slots[k] = work[g].pop(0)
        elif g in (1, 2) and work[5]:
            slots[k] = work[5].pop(0)
        else:
            continue
        remaining -= 1
        score += 30
    leftover = []
    for g in range(6):
        leftover = work[g] + leftover
    for k in range(8, -1, -1):
        if not leftover:
            for l in range(k, -1, -1):
                if slots[l] is None:
                    slots[l] = JOB_GROUPS[(d + l) % 5]
                    score += 10
            break
        if slots[k] is None:
            slots[k] = leftover.pop(0)
            score += 20
    return slots, score


def full_output(text):
    """Everything the planner writes on stdout for this typed text."""
    roster, count, out = read_roster(text)
    parts = [out]
    total = 0
    for d in range(7, 21):
        slots, score = plan_day(roster, count, d)
        total += score
        parts.append(f"11월{d}일 ({d - 6}일차)\n")
        for i in range(9):
            parts.append(f"{MISSIONS[i]}\t:{slots[i]}\n")
        parts.append(f"점수 : {score}\t총점 : {total:,}\n")
    parts.append(PAUSE + "\n")
    return "".join(parts)


# The views. Each is worked out here from the rules above, not from the
# program: the plan of every day, then what the view shows of it.

FIRST_DAY, LAST_DAY = 7, 20


def mission_name(i):
    return MISSIONS[i].rstrip("\t")


def period(roster, count):
    """[(day, slots, score, running total)] for the fourteen days."""
    days, total = [], 0
    for d in range(FIRST_DAY, LAST_DAY + 1):
        slots, score = plan_day(roster, count, d)
        total += score
        days.append((d, slots, score, total))
    return days


def day_block(roster, count, d):
    for day, slots, score, total in period(roster, count):
        if day == d:
            lines = [f"11월{d}일 ({d - 6}일차)\n"]
            lines += [f"{MISSIONS[i]}\t:{slots[i]}\n" for i in range(9)]
            lines.append(f"점수 : {score}\t총점 : {total:,}\n")
            return "".join(lines)
    raise ValueError(d)


def day_output(text, d):
    """stdout of --day D: the prompts, that day's block, the final wait."""
    roster, count, prompts = read_roster(text)
    return prompts + day_block(roster, count, d) + PAUSE + "\n"


def days_text(days):
    return "·".join(str(d) for d in days) + "일"


def entries(roster):
    """The roster with every entry made distinct: (group, index, name)."""
    return [[(g, i, name) for i, name in enumerate(names)] for g, names in enumerate(roster)]


def by_character_output(text):
    """stdout of --by-character, each entry followed by identity, not by text."""
    roster, count, prompts = read_roster(text)
    tagged = entries(roster)
    taken = {}  # entry -> [(day, mission)]
    for d, slots, _, _ in period(tagged, count):
        for i, slot in enumerate(slots):
            if isinstance(slot, tuple):
                taken.setdefault(slot, []).append((d, i))
    lines, without = ["\n"], 0
    for group in tagged:
        for entry in group:
            g, _, name = entry
            missions = {}  # mission -> days, in order of the first day
            for d, i in taken.get(entry, []):
                missions.setdefault(i, []).append(d)
            if missions:
                shown = ", ".join(f"{mission_name(i)} {days_text(ds)}" for i, ds in missions.items())
            else:
                shown = "미션 없음"
                without += 1
            lines.append(f"{name} ({JOB_GROUPS[g]}): {shown}\n")
    lines.append(f"미션을 맡지 않는 캐릭터: {without}명\n")
    return prompts + "".join(lines) + PAUSE + "\n"


def unused_entries(roster, count):
    tagged = entries(roster)
    used = {slot for _, slots, _, _ in period(tagged, count) for slot in slots}
    return [entry for group in tagged for entry in group if entry not in used]


def csv_field(text):
    if text[:1] in ("=", "+", "-", "@"):
        text = "'" + text
    if any(c in text for c in ',"\r\n'):
        text = '"' + text.replace('"', '""') + '"'
    return text


def csv_bytes(text):
    """stdout of --csv: the spreadsheet file, and nothing else."""
    roster, count, _ = read_roster(text)
    rows = [["날짜", "일차"] + [mission_name(i) for i in range(9)] + ["점수", "총점"]]
    for d, slots, score, total in period(roster, count):
        rows.append([f"11월{d}일", str(d - 6)] + slots + [str(score), str(total)])
    lines = "".join(",".join(csv_field(f) for f in row) + "\r\n" for row in rows)
    return b"\xef\xbb\xbf" + lines.encode("utf-8")


def advice_output(text):
    """stdout of --advice: one more character per group, then who is never used."""
    roster, count, prompts = read_roster(text)
    total = period(roster, count)[-1][3]
    rows = []
    for g in range(6):
        more = [list(names) for names in roster]
        more[g].append("+")
        with_one = period(more, count + 1)[-1][3]
        rows.append((with_one - total, g, with_one))
    rows.sort(key=lambda row: (-row[0], row[1]))
    lines = [f"\n지금의 총점: {total:,}\n"]
    for gain, g, with_one in rows:
        change = f"+{gain}" if gain > 0 else ("늘지 않음" if gain == 0 else str(gain))
        lines.append(f"{JOB_GROUPS[g]} 캐릭터 하나 더: 총점 {with_one:,} ({change})\n")
    unused = unused_entries(roster, count)
    names = ", ".join(f"{name} ({JOB_GROUPS[g]})" for g, _, name in unused) or "없음"
    lines.append(f"미션을 맡지 않는 캐릭터: {names}\n")
    return prompts + "".join(lines) + PAUSE + "\n"


def table_plans(text):
    """The five distinct plans, as the table's columns: (heading, slots, score)."""
    roster, count, _ = read_roster(text)
    days = period(roster, count)
    columns = []
    for c in range(5):
        same = [d for d, _, _, _ in days if (d - FIRST_DAY) % 5 == c]
        _, slots, score, _ = days[c]
        columns.append((days_text(same), slots, score))
    return columns, days[-1][3]
