#!/usr/bin/env python3
"""Takes out of the page's wasm the parts of libc++ the planner never runs.

    python3 scripts/trim_wasm.py MODULE.wasm [WASM_OPT]

Every iostream brings std::locale::classic(), which builds all the standard
facets, so their virtual functions are linked in although nothing calls
them: money and time parsing and printing, message catalogues, and reading
floating-point numbers and pointers (with the C library's strtod, scanf and
128-bit float arithmetic behind them). The planner reads and writes only
text and integers. The module is linked with its function names
(--profiling-funcs); the bodies of those functions become a trap
(`unreachable`), binaryen's wasm-opt then drops what only they reached and
the names. What runs is unchanged; a call to one of them would stop the
module with an error, never compute something else. A pattern that finds
nothing (another libc++) fails the build rather than leave the page heavier
unnoticed.
"""

import re
import subprocess
import sys

# Demangled names of the functions whose bodies become a trap.
UNUSED = [
    # money_get, money_put, time_get, time_put, messages: every do_ member.
    r"^std::__2::(money_get|money_put|time_get|time_put|messages)<.*>::do_\w+\(",
    # num_get's do_get for float, double, long double and void*.
    r"^std::__2::num_get<.*>::do_get\(.*(float|double|void\*)&\) const$",
]

# What emscripten's own wasm-opt run allows in this module.
FEATURES = ["--enable-sign-ext", "--enable-mutable-globals"]


def leb(data, i):
    result = shift = 0
    while True:
        byte = data[i]
        i += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, i


def uleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def sections(wasm):
    """(id, offset of the contents, size) of each section."""
    if wasm[:8] != b"\0asm\x01\0\0\0":
        raise ValueError("not a wasm module")
    i = 8
    while i < len(wasm):
        sid = wasm[i]
        size, i = leb(wasm, i + 1)
        yield sid, i, size
        i += size


def imported_functions(wasm, off):
    count, j = leb(wasm, off)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            n, j = leb(wasm, j)
            j += n
        kind = wasm[j]
        j += 1
        if kind == 0:
            _, j = leb(wasm, j)
            functions += 1
        elif kind in (1, 2):
            if kind == 1:
                j += 1
            flags, j = leb(wasm, j)
            _, j = leb(wasm, j)
            if flags & 1:
                _, j = leb(wasm, j)
        elif kind == 3:
            j += 2
        else:
            raise ValueError("unknown import kind %d" % kind)
    return functions


def function_names(wasm, off, size):
    n, j = leb(wasm, off)
    if wasm[j:j + n] != b"name":
        return {}
    j += n
    names = {}
    while j < off + size:
        sub = wasm[j]
        length, j = leb(wasm, j + 1)
        if sub == 1:
            count, k = leb(wasm, j)
            for _ in range(count):
                index, k = leb(wasm, k)
                n, k = leb(wasm, k)
                names[index] = wasm[k:k + n].decode("utf-8", "replace")
                k += n
        j += length
    return names


def functions(wasm):
    """(name, body) of each function defined in the module, "?" where it has no name."""
    names, imported, bodies = {}, 0, []
    for sid, off, size in sections(wasm):
        if sid == 2:
            imported = imported_functions(wasm, off)
        elif sid == 10:
            count, j = leb(wasm, off)
            for _ in range(count):
                length, j = leb(wasm, j)
                bodies.append(wasm[j:j + length])
                j += length
        elif sid == 0:
            names.update(function_names(wasm, off, size))
    return [(names.get(imported + i, "?"), body) for i, body in enumerate(bodies)]


def trap_bodies(wasm, patterns):
    """The module with the bodies of the functions named by `patterns` made a trap, and how many
    functions each pattern found."""
    rules = [re.compile(p) for p in patterns]
    found = [0] * len(rules)
    listed = functions(wasm)
    out = bytearray(wasm[:8])
    for sid, off, size in sections(wasm):
        contents = wasm[off:off + size]
        if sid == 10:
            code = bytearray(uleb(len(listed)))
            for name, body in listed:
                for k, rule in enumerate(rules):
                    if rule.search(name):
                        found[k] += 1
                        # No locals; unreachable; end.
                        body = b"\x00\x00\x0b"
                        break
                code += uleb(len(body)) + body
            contents = bytes(code)
        out += bytes([sid]) + uleb(len(contents)) + contents
    return bytes(out), found


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: trim_wasm.py MODULE.wasm [WASM_OPT]\n")
        return 2
    path = argv[1]
    wasm_opt = argv[2] if len(argv) == 3 else "wasm-opt"
    with open(path, "rb") as f:
        wasm = f.read()
    if not any(function_names(wasm, off, size) for sid, off, size in sections(wasm) if sid == 0):
        sys.stderr.write("trim_wasm: %s has no function names (link it with --profiling-funcs)\n" % path)
        return 1
    trimmed, found = trap_bodies(wasm, UNUSED)
    for pattern, count in zip(UNUSED, found):
        if count == 0:
            sys.stderr.write("trim_wasm: no function of %s matches %s\n" % (path, pattern))
            return 1
    with open(path, "wb") as f:
        f.write(trimmed)
    subprocess.run([wasm_opt, "-Oz", "--strip-debug", "--strip-producers", *FEATURES, path, "-o", path],
                   check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
