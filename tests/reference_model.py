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
