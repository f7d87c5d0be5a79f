#!/usr/bin/env python3
"""What each part of the single-file page weighs (a measurement, not a test).

    python3 web/bench/page_weight.py [--build build-web]

The page's parts: raw, gzip -9 (zlib level 9) alone, and what each adds to the whole file
gzipped (the file's size less the file without it). Inside the packed wasm:
its sections and tables, each packed alone with xz as the build packs the
whole (the parts of a stream packed together cost a little less than alone),
and the code by where it comes from, by the names of a second link of the
same objects with --profiling-funcs (the build's link command from
build.ninja). Needs xz, cc (to read utf8proc's tables) and em++.
"""

import argparse
import base64
import collections
import gzip
import html
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from trim_wasm import functions, leb, sections  # noqa: E402


def gz(data):
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def xz(data, settings="lc=0,lp=2,pb=2"):
    run = subprocess.run(["xz", "--format=raw", "--lzma1=preset=9e," + settings, "--stdout"],
                         input=data, capture_output=True, check=True)
    return len(run.stdout)


def memory_image(wasm):
    """The data segments placed at their offsets (active segments with a constant offset)."""
    image = bytearray()
    for sid, off, _ in sections(wasm):
        if sid != 11:
            continue
        count, j = leb(wasm, off)
        for _ in range(count):
            flags, j = leb(wasm, j)
            assert flags == 0 and wasm[j] == 0x41
            at, j = leb(wasm, j + 1)
            assert wasm[j] == 0x0B
            size, j = leb(wasm, j + 1)
            if len(image) < at + size:
                image.extend(b"\0" * (at + size - len(image)))
            image[at:at + size] = wasm[j:j + size]
            j += size
    return bytes(image)


# Where a function comes from, by its name: the first rule that matches.
ORIGINS = [
    ("libc++ locale, iostreams and their number formatting",
     r"std::__2::(money|time|messages|num_get|num_put|__num_get|__num_put|__money|__time|"
     r"__scan_keyword|__get_up_to_n_digits|locale|ctype|codecvt|numpunct|moneypunct|collate|"
     r"basic_(i|o|io)?stream|basic_ios|ios_base|basic_streambuf|basic_stringbuf|__stdinbuf|"
     r"__stdoutbuf|__check_grouping|__do_nothing|__libcpp_|__wrap_iter<char)|"
     r"^(__floatscan|__intscan|vsscanf|vfscanf|fmt_fp|printf_core|pop_arg|__divtf3|__multf3|__addtf3|"
     r"__subtf3|__trunctfdf2|__extenddftf2|__fixtfsi|__floatsitf|__letf2|__getf2|__eqtf2|__netf2|"
     r"__unordtf2|strtold|strtod|strtof|strto|wcsto|__shgetc|__shlim|vsnprintf|snprintf|sscanf|"
     r"mbsrtowcs|mbsnrtowcs|mbrtowc|wcrtomb|wcsnrtombs|wcsrtombs|mbtowc|wctomb|frexp|scalbn|"
     r"copysignl|fmodl|__uselocale|newlocale|freelocale|__get_locale|strftime|__strftime|wcsftime|"
     r"__loc_is_allocated|btowc|wctob|mbrlen|catopen|catclose|catgets|isw|tow|__ctype)"),
    ("utf8proc (code)", r"^utf8proc|unsafe_encode_char|seqindex|grapheme_break|charbound"),
    ("embind (the module's JavaScript interface)", r"emscripten::|_embind|embind|__getTypeName"),
    ("C++ exceptions and RTTI", r"__cxa|__cxxabiv1|_Unwind|__gxx|__dynamic_cast|typeinfo|"
                                r"std::(exception|bad_|logic_error|runtime_error|length_error|"
                                r"out_of_range|invalid_argument|__2::__throw)"),
    ("malloc (emmalloc)", r"^(emmalloc|malloc|free|realloc|calloc|aligned_alloc|posix_memalign|"
                          r"sbrk|emscripten_builtin|operator new|operator delete|"
                          r"memalign|[a-z_]*(region|bucket|free_list)[a-z_]*)"),
    ("libc++ strings, containers, algorithms", r"std::__2::"),
    ("musl libc (memory, strings)", r"^(mem|str|wmem|wcs|__memcpy|__stpcpy|__strchrnul|abort|"
                                    r"__lock|__unlock|pthread|__errno|__lctrans|__stdio|fwrite|"
                                    r"fputs|__towrite|__overflow|puts|fflush|__stdout|__emscripten)"),
]


def origin(name):
    for label, rule in ORIGINS:
        if re.search(rule, name):
            return label
    return "the planner's own code (core, views, text, messages, web API)"


def c_arrays(source, names):
    """The integer arrays `names` of a C table file, as lists of ints."""
    found = {}
    for m in re.finditer(r"(?:constexpr|const)\s+(?:std::)?(u?int(?:8|16|32)_t)\s+(\w+)\[[^\]]*\](?:\[[^\]]*\])?"
                         r"\s*=\s*\{(.*?)\};", source, re.S):
        if m.group(2) in names:
            values = [int(v, 0) for v in re.findall(r"-?0x[0-9A-Fa-f]+|-?\d+", m.group(3))]
            found[m.group(2)] = (m.group(1), values)
    return found


def packed_ints(kind, values):
    width = {"uint8_t": 1, "int8_t": 1, "uint16_t": 2, "int16_t": 2, "uint32_t": 4, "int32_t": 4}[kind]
    return b"".join((v & ((1 << (8 * width)) - 1)).to_bytes(width, "little") for v in values)


def name_model_tables():
    source = (ROOT / "src/text/name_model_tables.inc").read_text()
    tables = {}
    for m in re.finditer(r"constexpr\s+std::(u?int\d+_t)\s+(\w+)\[\](?:\[\d*\])?\s*=\s*\{(.*?)\};", source, re.S):
        values = [int(v, 0) for v in re.findall(r"0x[0-9A-Fa-f]+|\d+", re.sub(r"//.*", "", m.group(3)))]
        tables[m.group(2)] = packed_ints(m.group(1), values)
    return tables


def cp949_table():
    source = (ROOT / "src/text/cp949_table.inc").read_text()
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", re.sub(r"//.*", "", source))]
    return packed_ints("uint16_t", values)


def utf8proc_tables(build):
    cache = ROOT / "build-deps"
    source_dir = next(iter(sorted(cache.glob("utf8proc-*"))), None)
    if source_dir is None:
        return {}
    with tempfile.TemporaryDirectory() as tmp:
        program = pathlib.Path(tmp) / "dump.c"
        names = ["utf8proc_sequences", "utf8proc_stage1table", "utf8proc_stage2table", "utf8proc_properties",
                 "utf8proc_combinations"]
        program.write_text(
            '#include <stdio.h>\n#include "utf8proc.h"\n#include "utf8proc_data.c"\n'
            "int main(void) {\n" +
            "".join('  fwrite(%s, 1, sizeof %s, fopen("%s/%s", "wb"));\n' % (n, n, tmp, n) for n in names) +
            "  return 0;\n}\n")
        subprocess.run(["cc", "-w", "-I", str(source_dir), "-o", str(program.with_suffix("")), str(program)],
                       check=True)
        subprocess.run([str(program.with_suffix(""))], check=True)
        return {n: (pathlib.Path(tmp) / n).read_bytes() for n in names}


def profiling_link(build):
    """The module linked again from the build's objects with its function names kept, and trimmed as
    the build trims it (scripts/trim_wasm.py) but for the names."""
    ninja = (build / "build.ninja").read_text()
    m = re.search(r"^build mission_planner_core\.js: \S+ ([^|\n]*)[^\n]*\n((?:  .*\n)*)", ninja, re.M)
    if not m:
        return None
    inputs = m.group(1).split()
    fields = dict(re.findall(r"^  (\w+) = (.*)$", m.group(2), re.M))
    out = pathlib.Path(tempfile.mkdtemp()) / "named.js"
    command = (["em++"] + shlex.split(fields.get("FLAGS", "")) + shlex.split(fields.get("LINK_FLAGS", "")) +
               inputs + shlex.split(fields.get("LINK_LIBRARIES", "")) + ["--profiling-funcs", "-o", str(out)])
    subprocess.run(command, cwd=build, check=True, env={**os.environ, "NODE_PATH": "/usr/share/nodejs"})
    from trim_wasm import FEATURES, UNUSED, trap_bodies
    wasm = out.with_suffix(".wasm")
    wasm.write_bytes(trap_bodies(wasm.read_bytes(), UNUSED)[0])
    subprocess.run(["wasm-opt", "-Oz", "-g", "--strip-producers", *FEATURES, str(wasm), "-o", str(wasm)],
                   check=True)
    return wasm.read_bytes()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build-web"))
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    page = (build / "page" / "mission_planner.html").read_bytes()
    text = page.decode("utf-8")
    total = gz(page)

    parts = []
    packed_statement = re.compile(r"var MissionPlannerWasm=function\(\)\{.*?\{lc:\d,lp:\d,pb:\d\}\)\}\(\);", re.S)
    glue = re.compile(r"var MissionPlannerCore=.*?exports\.MissionPlannerCore=MissionPlannerCore\);", re.S)
    for m in re.finditer(r"<script[^>]*>(.*?)</script>", text, re.S):
        body = m.group(1)
        packed = packed_statement.search(body)
        module = glue.search(body)
        if packed:
            parts.append(("the packed wasm with its unpacker (lzma_decode.js and .wasm)", packed.group(0)))
        if module:
            parts.append(("emscripten's glue (minified)", module.group(0)))
        # The planner's own script carries the wasm, the glue and then the thread's code.
        rest = body[module.end():] if module else body[packed.end():] if packed else body
        if not rest.strip(";\n "):
            continue
        if packed or module:
            label = "the planner thread's own script (minified)"
        elif body.startswith("var PAGE_TEXTS"):
            label = "page_texts.js (minified)"
        else:
            label = "a script of the page (minified): " + re.sub(r"\s+", " ", body[:40])
        parts.append((label, rest))
    for m in re.finditer(r"<style>.*?</style>", text, re.S):
        parts.append(("style.css (blank lines and comments taken out)", m.group(0)))
    for m in re.finditer(r"<details><summary>(.*?)</summary><pre>.*?</pre></details>", text, re.S):
        parts.append(("licence: " + html.unescape(m.group(1)), m.group(0)))
    rest = text
    for _, part in parts:
        rest = rest.replace(part, "", 1)
    print("| part of mission_planner.html | raw bytes | gzip -9 alone | adds to the whole gzipped |")
    print("|---|---:|---:|---:|")
    licences = [0, 0, 0]
    for label, part in parts + [("the page's markup (index.html)", None)]:
        data = (part if part is not None else rest).encode("utf-8")
        without = text.replace(part, "", 1).encode("utf-8") if part is not None else None
        adds = total - gz(without) if without is not None else gz(data)
        if label.startswith("licence: "):
            licences = [licences[0] + len(data), licences[1] + gz(data), licences[2] + adds]
        print("| %s | %s | %s | %s |" % (label, f"{len(data):,}", f"{gz(data):,}", f"{adds:,}"))
    print("| (the licences together) | %s | %s | %s |" % tuple(f"{v:,}" for v in licences))
    print("| **the whole file** | %s | %s | |" % (f"{len(page):,}", f"**{total:,}**"))

    script = next(p for label, p in parts if label.startswith("the packed wasm"))
    payloads = re.findall(r'"([A-Za-z0-9+/=]{100,})"', script)
    wasm = (build / "mission_planner_core.wasm").read_bytes()
    unpacker = (build / "lzma_decode.wasm").read_bytes()
    print()
    print("The packed wasm script: the planner's wasm %s bytes, packed %s; the unpacker's wasm %s bytes."
          % (f"{len(wasm):,}", f"{len(base64.b64decode(max(payloads, key=len))):,}", f"{len(unpacker):,}"))

    memory = memory_image(wasm)
    tables = {}
    for name, data in name_model_tables().items():
        tables.setdefault("the name model's tables (src/text/name_model_tables.inc)", []).append(data)
    tables["the CP949 table (src/text/cp949_table.inc)"] = [cp949_table()]
    for name, data in utf8proc_tables(build).items():
        tables.setdefault("utf8proc's tables (utf8proc_data.c), where the page's code uses them", []).append(data)
    print()
    print("| part of the planner's wasm | raw bytes | packed alone (xz) | found in the wasm |")
    print("|---|---:|---:|---|")
    for sid, off, size in sections(wasm):
        if sid == 10:
            print("| code | %s | %s | |" % (f"{size:,}", f"{xz(wasm[off:off + size]):,}"))
        elif sid == 11:
            print("| data, all of it | %s | %s | |" % (f"{size:,}", f"{xz(wasm[off:off + size]):,}"))
    for label, arrays in tables.items():
        data = b"".join(arrays)
        found = [a in memory for a in arrays if len(a.strip(b"\0")) > 0]
        where = "yes" if all(found) else "no" if not any(found) else "%d of %d arrays" % (sum(found), len(found))
        print("| data: %s | %s | %s | %s |" % (label, f"{len(data):,}", f"{xz(data):,}", where))
    other = sum(size for sid, _, size in sections(wasm) if sid not in (10, 11))
    print("| the other sections (types, imports, exports, tables) | %s | | |" % f"{other:,}")

    named = profiling_link(build)
    if named is None:
        return 0
    by_origin = collections.defaultdict(list)
    for name, body in functions(named):
        by_origin[origin(name)].append(body)
    print()
    print("| the code by origin (names from a link with --profiling-funcs) | functions | raw bytes | packed alone (xz) |")
    print("|---|---:|---:|---:|")
    for label, bodies in sorted(by_origin.items(), key=lambda kv: -sum(len(b) for b in kv[1])):
        data = b"".join(bodies)
        print("| %s | %d | %s | %s |" % (label, len(bodies), f"{len(data):,}", f"{xz(data):,}"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
