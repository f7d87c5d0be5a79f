"""Runs scripts/release.sh in fresh clones of this tree, from clean build
folders, into temporary folders, and checks the files it makes as a user and
Debian's tools meet them: the same bytes under umask 022, 077 and 002, in
folders of other lengths and with other TZ and LANG, and the checksums
listed; the Debian source package and the .deb (lintian on the .changes, the
fields, the files, the package unpacked under umask 077 and read by an
ordinary user, the program run, the manual pages rendered by man in every
locale and linted by mandoc, the post-install step, the changelog's history,
the bash completion); the release's refusals (a modified tree, a foreign
file in the output folder, a maintainer name that would break); the Windows
zip (its files, the notices, the .exe run under Wine, its resources), the web
page's single file (it needs nothing else) and its hosting folder's zip,
each with the notices of what is compiled in.

The clones are of this tree as it is: its changes to tracked files are
committed in a commit of their own (git stash create), which the clones
check out, so a release refuses nothing there.

Usage: release_test.py. Needs what `scripts/setup.sh test` installs.
"""
import base64
import gzip
import hashlib
import html.parser
import json
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent
EXAMPLE_NAMES = ["활쟁이", "신궁", "그림자", "전사일", "전사이", "전사삼", "마법사", "대마법사",
                 "제논일"]
DAY_HEADERS = [f"11월{7 + i}일 ({i + 1}일차)" for i in range(14)]
# The program's own runs need no emulator's chatter and no terminal.
ENV = dict(os.environ, WINEDEBUG="-all", LC_ALL="C.UTF-8")
ENV.pop("DISPLAY", None)
# The release's builds share the machine with the other tests.
ENV.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")

work = None  # the temporary folder: the clones, and each release's dist under it
clone = None  # the first clone, whose release the tests read
commit = None  # the commit every clone checks out
deb = zip_path = page_path = web_zip_path = changes = None
version = None  # from the packaged program's --version
PACKAGE = "mission-planner"  # the Debian package; the program is mission_planner
# Each release: its folder, its umask, and what else differs from the first.
RELEASES = [("first", 0o022, {}, []),
            ("a-folder-with-a-much-longer-name-umask-077", 0o077,
             {"TZ": "Asia/Seoul", "LANG": "ko_KR.UTF-8"}, []),
            ("umask-002", 0o002, {"TZ": "America/Los_Angeles", "LANG": "C"}, ["-j", "3"])]
# A packager's name with Hangul, an apostrophe and a full stop, which pass
# through as they are.
MAINTAINER = ("김 O'Neil Jr.", "kim@mission-planner.invalid")
# What dpkg records of the build itself, which may differ between two builds
# of the same source: the fields of the .buildinfo (its date, the build's
# environment and folder) and, in the .changes, its date and the .buildinfo's
# checksums.
BUILD_RECORD = {".buildinfo": ["Build-Date", "Environment", "Build-Path", "Checksums-Md5",
                               "Checksums-Sha1", "Checksums-Sha256"],
                ".changes": ["Date"]}


def run(args, **kwargs):
    kwargs.setdefault("env", ENV)
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    kwargs.setdefault("timeout", 300)
    return subprocess.run([str(a) for a in args], capture_output=True, **kwargs)


def checked(args, **kwargs):
    result = run(args, **kwargs)
    assert result.returncode == 0, f"{args}: {result.returncode}\n{result.stderr.decode()}"
    return result.stdout


def tree_commit():
    """A commit of this tree as it is (HEAD when nothing is changed)."""
    commit = checked(["git", "-C", SOURCE, "stash", "create"]).decode().strip() or "HEAD"
    return checked(["git", "-C", SOURCE, "rev-parse", commit]).decode().strip()


def fresh_clone(folder, commit):
    """A clone at the commit given, with utf8proc's source and the page's npm
    packages copied in (what setup.sh would fetch again)."""
    checked(["git", "clone", "--quiet", "--no-checkout", SOURCE, folder])
    checked(["git", "-C", folder, "checkout", "--quiet", "--detach", commit])
    for needed in ["build-deps", "web/node_modules"]:
        shutil.copytree(SOURCE / needed, folder / needed, symlinks=True)
    # Newer than the lock file the clone has just written, so npm ci is not run again.
    os.utime(folder / "web" / "node_modules" / ".package-lock.json")
    return folder


def release(name, mask, env=None, args=()):
    """The release made in a fresh clone of its own, under the umask given: the
    paths of its files."""
    folder = fresh_clone(work / name / "src", commit)
    env = dict(ENV, **(env or {}))
    # Build folders beside the clone; the output folder relative to where the
    # command is run.
    for variable, build in [("RELEASE_BUILD_DIR", "build"), ("RELEASE_WIN_BUILD_DIR", "build-win"),
                            ("RELEASE_WEB_BUILD_DIR", "build-web")]:
        env[variable] = str(work / name / build)
    made = checked(["bash", folder / "scripts" / "release.sh", *args, "dist"], env=env,
                   cwd=work / name, timeout=1500,
                   preexec_fn=lambda: os.umask(mask)).decode().split()
    return [Path(p) for p in made]


def setUpModule():
    global work, clone, commit, deb, zip_path, page_path, web_zip_path, changes, version
    work = Path(tempfile.mkdtemp(prefix="mission_planner-release-"))
    commit = tree_commit()
    # An ordinary user reads the unpacked package in it.
    work.chmod(0o755)
    # A file an earlier release left, which this one must remove.
    (work / "first" / "dist").mkdir(parents=True)
    (work / "first" / "dist" / "mission_planner-0.9-windows-x64.zip").write_bytes(b"old")
    made = release(*RELEASES[0])
    clone = work / "first" / "src"
    for other in RELEASES[1:]:
        release(*other)
    release("maintainer", 0o022, {"DEBFULLNAME": MAINTAINER[0], "DEBEMAIL": MAINTAINER[1]})
    deb = next(p for p in made if p.name.endswith(".deb"))
    zip_path = next(p for p in made if p.name.endswith("-windows-x64.zip"))
    page_path = next(p for p in made if p.name.endswith(".html"))
    web_zip_path = next(p for p in made if p.name.endswith("-web.zip"))
    changes = next(p for p in made if p.name.endswith(".changes"))
    checked(["dpkg-deb", "-x", deb, work / "root"])
    out = checked([work / "root" / "usr" / "bin" / "mission_planner", "--version"]).decode()
    match = re.fullmatch(r"mission_planner (\d+)\.(\d+)\.(\d+)\n", out)
    assert match, out
    version = ".".join(match.groups())


def tearDownModule():
    if work is not None:
        shutil.rmtree(work, ignore_errors=True)


def downloads():
    """What a user downloads."""
    return [f"{PACKAGE}_{version}_amd64.deb", f"mission_planner-{version}-windows-x64.zip",
            f"mission_planner-{version}.html", f"mission_planner-{version}-web.zip"]


def dist_names():
    return downloads() + [f"{PACKAGE}_{version}.dsc", f"{PACKAGE}_{version}.tar.xz",
                          f"{PACKAGE}_{version}_amd64.buildinfo",
                          f"{PACKAGE}_{version}_amd64.changes"]


def without_build_record(path):
    """A file's bytes, less what dpkg records of the build for a .buildinfo or
    .changes (and the .buildinfo's checksums a .changes lists)."""
    data = path.read_bytes()
    fields = BUILD_RECORD.get(path.suffix)
    if fields is None:
        return data
    text = data.decode("utf-8")
    # A field with its continuation lines.
    for field in fields:
        text = re.sub(rf"^{field}:.*\n(?: .*\n)*", "", text, flags=re.M)
    if path.suffix == ".changes":
        text = re.sub(r"^ .*_amd64\.buildinfo\n", "", text, flags=re.M)
    return text.encode("utf-8")


class release_files(unittest.TestCase):
    def test_all_are_named_with_the_programs_version_and_nothing_else_is_left(self):
        self.assertEqual(sorted(p.name for p in (work / "first" / "dist").iterdir()),
                         sorted(dist_names() + ["SHA256SUMS"]))

    def test_releases_under_other_umasks_folders_tz_and_lang_are_the_same_bytes(self):
        first = work / "first" / "dist"
        for name, mask, _, _ in RELEASES[1:]:
            other = work / name / "dist"
            with self.subTest(release=name, umask=oct(mask)):
                self.assertEqual(sorted(p.name for p in other.iterdir()),
                                 sorted(p.name for p in first.iterdir()))
                differ = [p.name for p in sorted(first.iterdir()) if p.name != "SHA256SUMS" and
                          without_build_record(p) != without_build_record(other / p.name)]
                self.assertEqual(differ, [])
                # Only what dpkg records of the build may tell the two apart.
                same = [line for line in (first / "SHA256SUMS").read_text().splitlines()
                        if not re.search(r"\.(buildinfo|changes)$", line)]
                self.assertLessEqual(set(same), set((other / "SHA256SUMS").read_text().splitlines()))

    def test_checksums_list_every_file_and_no_other(self):
        dist = work / "first" / "dist"
        lines = (dist / "SHA256SUMS").read_text(encoding="ascii").splitlines()
        listed = dict(reversed(line.split("  ", 1)) for line in lines)
        self.assertEqual(sorted(listed), sorted(p.name for p in dist.iterdir()
                                                if p.name != "SHA256SUMS"))
        for name, digest in listed.items():
            with self.subTest(file=name):
                self.assertEqual(digest, hashlib.sha256((dist / name).read_bytes()).hexdigest())
        self.assertEqual(run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=dist).returncode, 0)

    def test_dated_by_the_last_commit(self):
        """Every time stamp in the files is the last commit's, so none depends on when
        the release is made."""
        stamp = int(checked(["git", "-C", clone, "log", "-1", "--format=%ct"]).decode())
        listing = checked(["dpkg-deb", "--contents", deb], env=dict(ENV, TZ="UTC")).decode()
        day_time = time.strftime("%Y-%m-%d %H:%M", time.gmtime(stamp))
        for line in listing.splitlines():
            self.assertIn(day_time, line)
        local = time.gmtime(stamp)[:6]
        for archive_path in [zip_path, web_zip_path]:
            with zipfile.ZipFile(archive_path) as archive:
                for entry in archive.infolist():
                    with self.subTest(archive=archive_path.name, entry=entry.filename):
                        # A zip holds two-second steps of local time, here UTC's.
                        self.assertEqual(entry.date_time[:5], local[:5])

    def test_readmes_name_the_files_and_the_package(self):
        for readme in ["README.md", "README.en.md"]:
            text = (SOURCE / readme).read_text(encoding="utf-8")
            with self.subTest(readme=readme):
                for name in downloads() + ["SHA256SUMS"]:
                    self.assertIn(name, text)
                self.assertIn(f"sudo apt install ./{PACKAGE}_{version}_amd64.deb", text)
                self.assertIn(f"sudo apt remove {PACKAGE}`", text)
                self.assertNotRegex(text, r"apt (install|remove) \S*mission_planner")
                # The source install, and how to remove it.
                self.assertIn("install_manifest.txt", text)


class release_refusals(unittest.TestCase):
    """What the release refuses, each before it builds anything."""

    def refused(self, env=None, args=(), out="refused"):
        folder = work / "refusals"
        folder.mkdir(exist_ok=True)
        result = run(["bash", clone / "scripts" / "release.sh", *args, out],
                     env=dict(ENV, RELEASE_BUILD_DIR=str(folder / "build"), **(env or {})),
                     cwd=folder, timeout=600)
        self.assertEqual(result.returncode, 1, result.stderr.decode()[-2000:])
        self.assertFalse((folder / "build").exists(), "it built before refusing")
        return result.stderr.decode()

    def test_a_modified_tree(self):
        readme = clone / "README.md"
        kept = readme.read_bytes()
        try:
            readme.write_bytes(kept + b"\n")
            message = self.refused()
            self.assertIn("커밋하지 않은 변경", message)
            self.assertIn("README.md", message)
            self.assertIn("--allow-modified", message)
        finally:
            readme.write_bytes(kept)

    def test_a_modified_tree_when_asked_names_its_state_in_the_version(self):
        folder = fresh_clone(work / "modified" / "src", commit)
        with open(folder / "README.md", "ab") as readme:
            readme.write(b"\n")
        tree = checked(["git", "-C", folder, "stash", "create"]).decode().strip()
        state = checked(["git", "-C", folder, "rev-parse", "--short=8", tree + "^{tree}"]).decode()
        modified = f"{version}+modified.{state.strip()}"
        env = dict(ENV, DEB_BUILD_OPTIONS="nocheck")
        for variable, build in [("RELEASE_BUILD_DIR", "build"), ("RELEASE_WIN_BUILD_DIR", "build-win"),
                                ("RELEASE_WEB_BUILD_DIR", "build-web")]:
            env[variable] = str(work / "modified" / build)
        made = checked(["bash", folder / "scripts" / "release.sh", "--allow-modified", "dist"],
                       env=env, cwd=work / "modified", timeout=1500).decode().split()
        self.assertEqual(sorted(Path(p).name for p in made),
                         sorted([n.replace(version, modified, 1) for n in dist_names()] +
                                ["SHA256SUMS"]))
        built = next(Path(p) for p in made if p.endswith(".deb"))
        checked(["dpkg-deb", "-x", built, work / "modified" / "root"])
        self.assertEqual(checked([work / "modified" / "root" / "usr" / "bin" / "mission_planner",
                                  "--version"]).decode(), f"mission_planner {modified}\n")

    def test_a_foreign_file_in_the_output_folder(self):
        out = work / "refusals" / "holds-notes"
        out.mkdir(parents=True)
        (out / "notes.txt").write_text("mine")
        message = self.refused(out=str(out))
        self.assertIn("notes.txt", message)
        self.assertEqual((out / "notes.txt").read_text(), "mine")

    def test_maintainer_names_that_would_break_the_field(self):
        for name, email in [("Kim, Lee", "kim@example.org"), ("Kim <K>", "kim@example.org"),
                            ('Kim; Lee "K"', "kim@example.org"), ("Kim (K)", "kim@example.org"),
                            ("Kim\tLee", "kim@example.org"), (" Kim", "kim@example.org"),
                            ("Kim", "not an address"), ("Kim", "")]:
            with self.subTest(name=name, email=email):
                message = self.refused(env={"DEBFULLNAME": name, "DEBEMAIL": email})
                self.assertRegex(message, "DEBFULLNAME|DEBEMAIL")
                self.assertRegex(message, "[가-힣]")


class debian_package(unittest.TestCase):
    def field(self, name):
        return checked(["dpkg-deb", "--field", deb, name]).decode().rstrip("\n")

    def test_fields(self):
        arch = checked(["dpkg", "--print-architecture"]).decode().strip()
        for name, expected in [("Package", PACKAGE), ("Version", version),
                               ("Architecture", arch), ("Section", "utils"),
                               # 1.1.0's package, which this one removes and replaces.
                               ("Conflicts", "mission_planner"), ("Replaces", "mission_planner")]:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        # No address of the project's: one that can never deliver, not an invented one.
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@\s<>]+@[^@\s<>]+\.invalid>$")
        summary, *more = self.field("Description").split("\n")
        self.assertGreaterEqual(more.count(" ."), 2, "fewer than three paragraphs")
        for needed in ["--table", "--csv", "ko_KR.UTF-8", "man mission_planner"]:
            self.assertIn(needed, " ".join(more))

    def test_lintian_on_the_changes_finds_nothing_but_what_is_overridden_with_its_reason(self):
        """The source package and the .deb, as an upload would be checked; the
        packager's odd name too."""
        for upload in [changes, next((work / "maintainer" / "dist").glob("*.changes"))]:
            with self.subTest(upload=upload.parent.parent.name):
                result = run(["lintian", "--pedantic", "--display-info", "--tag-display-limit",
                              "0", "--fail-on", "error,warning,info,pedantic", upload],
                             timeout=600)
                out = result.stdout.decode() + result.stderr.decode()
                tags = [line for line in out.splitlines() if re.match(r"[EWIPXO]: ", line)]
                self.assertEqual((result.returncode, tags), (0, []), out)
        # Each override says why, in the comment above it.
        for overrides in [work / "root" / "usr" / "share" / "lintian" / "overrides" / PACKAGE,
                          clone / "debian" / "source" / "lintian-overrides"]:
            lines = overrides.read_text(encoding="utf-8").splitlines()
            for i, line in enumerate(lines):
                if line.strip() and not line.startswith("#"):
                    with self.subTest(override=line):
                        self.assertTrue(i > 0 and lines[i - 1].startswith("# "), "no reason")

    def test_source_package_is_native_and_built_by_debhelper(self):
        dist = work / "first" / "dist"
        dsc = dep5_paragraphs((dist / f"{PACKAGE}_{version}.dsc").read_text(encoding="utf-8"))[0]
        self.assertEqual((dsc["Format"], dsc["Source"], dsc["Version"]),
                         ("3.0 (native)", PACKAGE, version))
        self.assertRegex(dsc["Build-Depends"], r"debhelper-compat \(= 13\)")
        # The tarball is the commit with nothing else in it.
        listing = checked(["tar", "-tJf", dist / f"{PACKAGE}_{version}.tar.xz"]).decode().split()
        # (less the files of git itself, which dpkg-source leaves out)
        tracked = [n for n in checked(["git", "-C", clone, "ls-files"]).decode().split()
                   if not re.search(r"(^|/)\.git", n)]
        self.assertEqual(sorted(n.split("/", 1)[1] for n in listing if not n.endswith("/")),
                         sorted(tracked))
        # The compilers the bytes depend on are recorded.
        buildinfo = (dist / f"{PACKAGE}_{version}_amd64.buildinfo").read_text(encoding="utf-8")
        for package in ["g++-12", "debhelper", "cmake", "libutf8proc-dev"]:
            self.assertRegex(buildinfo, rf"\n {re.escape(package)} \(= [^)]+\)")
        self.assertIn("DEB_BUILD_OPTIONS", buildinfo)

    def test_maintainer_name_passes_through_intact(self):
        who = f"{MAINTAINER[0]} <{MAINTAINER[1]}>"
        other = next((work / "maintainer" / "dist").glob("*.deb"))
        self.assertEqual(checked(["dpkg-deb", "--field", other, "Maintainer"]).decode().strip(), who)
        dsc = next((work / "maintainer" / "dist").glob("*.dsc")).read_text(encoding="utf-8")
        self.assertIn(f"\nMaintainer: {who}\n", dsc)

    def test_zsh_completes_a_partial_option_and_a_roster_file(self):
        """An interactive zsh with compinit and the package's folder on its fpath,
        in a pseudo-terminal: Tab after what is typed, then the line is written out."""
        home = work / "zsh-home"
        home.mkdir()
        functions = work / "root" / "usr" / "share" / "zsh" / "vendor-completions"
        (home / ".zshrc").write_text(f"fpath=({functions} $fpath)\n"
                                     "autoload -Uz compinit && compinit -u -D\nPS1='% '\n")
        driver = ("zmodload zsh/zpty\n"
                  'zpty -b z "ZDOTDIR=$1 zsh -i"\n'
                  "zpty -w -n z \"$2\"$'\\t'\n"
                  "sleep 1\n"
                  # Ctrl-A, a print of the line to a file, Ctrl-E, Enter.
                  "zpty -w -n z $'\\x01print -r -- \"'$'\\x05''\" > '\"$3\"$'\\n'\n"
                  "for i in {1..100}; do [[ -s $3 ]] && break; sleep 0.1; done\n"
                  "zpty -d z\n")
        (home / "roster.txt").write_text("a 0 0 0 0 0 0\n")
        for typed, completed in [("mission_planner --ta", "mission_planner --table"),
                                 ("mission_planner --by", "mission_planner --by-character"),
                                 ("mission_planner --csv ros", "mission_planner --csv roster.txt")]:
            with self.subTest(typed=typed):
                line = home / "line"
                line.unlink(missing_ok=True)
                checked(["zsh", "-f", "-c", driver, "-", home, typed, line], cwd=home, timeout=60)
                self.assertEqual(line.read_text().strip(), completed)

    def test_installed_under_umask_077_every_file_is_readable_by_everyone(self):
        """The .deb the release made under umask 077, unpacked under umask 077,
        read by an ordinary user."""
        built = next((work / RELEASES[1][0] / "dist").glob("*.deb"))
        scratch = work / "scratch-root"
        checked(["sh", "-c", 'umask 077 && touch "$1.mark" && dpkg-deb -x "$2" "$1"', "-",
                 scratch, built])
        self.assertEqual(Path(f"{scratch}.mark").stat().st_mode & 0o777, 0o600)  # umask 077
        self.assertGreater(len(list(scratch.rglob("*"))), 10)
        unreadable = checked(["runuser", "-u", "nobody", "--", "find", scratch, "(", "!",
                              "-readable", "-o", "-type", "d", "!", "-executable", ")",
                              "-print"]).decode().split()
        self.assertEqual(unreadable, [])
        listing = checked(["dpkg-deb", "--contents", built]).decode().splitlines()
        self.assertEqual({line.split()[0] for line in listing if line.startswith("d")},
                         {"drwxr-xr-x"})

    def test_bash_completes_a_partial_option_and_the_days(self):
        completion = work / "root" / "usr" / "share" / "bash-completion" / "completions" / \
            "mission_planner"
        script = ('source /usr/share/bash-completion/bash_completion\n'
                  'source "$1"\n'
                  'complete_line() {\n'
                  '  COMP_LINE=$1; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<<"$COMP_LINE"\n'
                  '  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")\n'
                  '  COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()\n'
                  '  _mission_planner mission_planner "${COMP_WORDS[COMP_CWORD]}" '
                  '"${COMP_WORDS[COMP_CWORD-1]}"\n'
                  '  echo "${COMPREPLY[*]}"\n'
                  '}\n'
                  'complete -p mission_planner\n'
                  'complete_line "mission_planner --ta"\n'
                  'complete_line "mission_planner --by"\n'
                  'complete_line "mission_planner --day 1"\n'
                  'complete_line "mission_planner --table ros"\n')
        (work / "completing").mkdir()
        (work / "completing" / "roster.txt").write_text("a 0 0 0 0 0 0\n")
        out = checked(["bash", "--norc", "-c", script, "-", completion],
                      cwd=work / "completing").decode().splitlines()
        self.assertEqual(out, ["complete -F _mission_planner mission_planner", "--table",
                               "--by-character", "10 11 12 13 14 15 16 17 18 19",
                               "roster.txt"])

    def test_program_is_hardened_and_carries_no_compiler_comment(self):
        program = work / "root" / "usr" / "bin" / "mission_planner"
        dynamic = checked(["readelf", "--dynamic", program]).decode()
        segments = checked(["readelf", "--program-headers", program]).decode()
        sections = checked(["readelf", "--section-headers", "--wide", program]).decode()
        symbols = checked(["readelf", "--dyn-syms", "--wide", program]).decode()
        self.assertRegex(dynamic, r"FLAGS_1\)\s+Flags: NOW PIE")  # bindnow, PIE
        self.assertIn("GNU_RELRO", segments)
        self.assertIn("__stack_chk_fail", symbols)  # the stack protector
        self.assertRegex(symbols, r"__\w+_chk\b")  # fortified calls
        self.assertNotIn(".comment", sections)

    def test_depends_names_the_libraries_and_the_locales(self):
        groups = [g.strip() for g in self.field("Depends").split(",")]
        packages = {re.sub(r"\s*\(.*\)", "", g) for g in groups}
        self.assertIn("locales | locales-all", packages)
        # What dpkg-shlibdeps finds the program linked with, with versions.
        for library in ["libc6", "libstdc++6", "libutf8proc2"]:
            with self.subTest(library=library):
                self.assertTrue(any(re.fullmatch(re.escape(library) + r" \(>= [^)]+\)", g)
                                    for g in groups), groups)

    def test_contents(self):
        listing = checked(["dpkg-deb", "--contents", deb]).decode().splitlines()
        files = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                files[path] = mode
        doc = f"./usr/share/doc/{PACKAGE}/"
        self.assertEqual(files, {
            "./usr/bin/mission_planner": "-rwxr-xr-x",
            "./usr/share/man/man1/mission_planner.1.gz": "-rw-r--r--",
            "./usr/share/man/ko/man1/mission_planner.1.gz": "-rw-r--r--",
            "./usr/share/bash-completion/completions/mission_planner": "-rw-r--r--",
            "./usr/share/zsh/vendor-completions/_mission_planner": "-rw-r--r--",
            doc + "README": "-rw-r--r--",
            doc + "NEWS.gz": "-rw-r--r--",
            doc + "changelog.gz": "-rw-r--r--",
            doc + "copyright": "-rw-r--r--",
            f"./usr/share/lintian/overrides/{PACKAGE}": "-rw-r--r--",
        })
        self.assertEqual((work / "root" / doc / "copyright").read_bytes(),
                         (SOURCE / "debian" / "copyright").read_bytes())

    def test_docs_are_for_whoever_installed_it(self):
        """Compressed where policy asks (over 4 kB), no build steps, and every path
        they name installed."""
        doc = work / "root" / "usr" / "share" / "doc" / PACKAGE
        installed = {"/" + p.relative_to(work / "root").as_posix()
                     for p in (work / "root").rglob("*")}
        # The copyright file is left as it is and names where the lists it quotes
        # come from; the others are read here.
        for path in [p for p in doc.iterdir() if p.name != "copyright"]:
            with self.subTest(doc=path.name):
                self.assertTrue(path.suffix == ".gz" or path.stat().st_size <= 4096)
                text = (gzip.decompress(path.read_bytes()) if path.suffix == ".gz"
                        else path.read_bytes()).decode("utf-8")
                self.assertNotRegex(text, r"(?m)^\s*(bash scripts/|cmake -S|git clone)")
                self.assertNotRegex(text, r"\]\((?!https?:)[^)]+\)", "a link to a file")
                for named in re.findall(r"/usr/share/[^\s'\"`),;]+", text):
                    self.assertIn(named.rstrip("."), installed)
        readme = (doc / "README").read_text(encoding="utf-8")
        for needed in ["man mission_planner", "sudo apt remove mission-planner",
                       "install_manifest.txt", "ko_KR.UTF-8"]:
            self.assertIn(needed, readme)

    def test_source_install_has_no_lintian_override_and_its_manual_names_its_prefix(self):
        build, prefix = work / "source-install-build", work / "source-install" / "local"
        checked(["cmake", "-S", clone, "-B", build, "-G", "Ninja", "-DMISSION_PLANNER_TESTS=OFF",
                 f"-DCMAKE_INSTALL_PREFIX={prefix}"])
        checked(["cmake", "--build", build])
        checked(["cmake", "--install", build])
        files = sorted(p.relative_to(prefix).as_posix() for p in prefix.rglob("*") if p.is_file())
        self.assertEqual(files, [
            "bin/mission_planner", "share/bash-completion/completions/mission_planner",
            f"share/doc/{PACKAGE}/README", f"share/doc/{PACKAGE}/copyright",
            "share/man/ko/man1/mission_planner.1.gz", "share/man/man1/mission_planner.1.gz",
            "share/zsh/site-functions/_mission_planner"])
        for page in ["man1", "ko/man1"]:
            with self.subTest(page=page):
                text = gzip.decompress((prefix / "share" / "man" / page /
                                        "mission_planner.1.gz").read_bytes()).decode("utf-8")
                named = [n.replace("\\-", "-") for n in re.findall(r"^\.I (/\S+)$", text, re.M)]
                self.assertTrue(named)
                for path in named:
                    self.assertTrue(path.startswith(f"{prefix}/share/doc/{PACKAGE}/"), path)
                    self.assertTrue(Path(path).is_file(), path)
        # What the README says removes it removes every file it installed.
        checked(["sh", "-c", "xargs -d '\\n' rm -f -- < install_manifest.txt"], cwd=build)
        self.assertEqual([p for p in prefix.rglob("*") if p.is_file()], [])

    def test_copyright_is_machine_readable_and_names_every_licence(self):
        paragraphs = dep5_paragraphs((SOURCE / "debian" / "copyright")
                                     .read_text(encoding="utf-8"))
        header, *rest = paragraphs
        self.assertEqual(header["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        standalone = {p["License"].split("\n")[0] for p in rest if "Files" not in p}
        files = {p["Files"]: p for p in rest if "Files" in p}
        for paragraph in rest:
            self.assertTrue(set(paragraph) <= {"Files", "Copyright", "License", "Comment"},
                            paragraph)
        for pattern, paragraph in files.items():
            with self.subTest(files=pattern):
                self.assertIn("Copyright", paragraph)
                synopsis, _, text = paragraph["License"].partition("\n")
                for name in re.split(r",?\s+(?:or|and)\s+", synopsis):
                    # A licence's text is given once, in a paragraph of its own or here.
                    self.assertTrue(name in standalone or text.strip(), name)
        self.assertEqual(files["*"]["License"], "Expat")
        self.assertIn("build-deps/utf8proc-*", files)
        # The encoding guess's tables: the packages named with their licences
        # are exactly those the script that makes them installs and reads.
        tables = files["src/text/name_model*"]
        script = (SOURCE / "scripts" / "make_name_model.py").read_text(encoding="utf-8")
        installed = re.search(r"apt-get install ((?:.*\\\n)*.*)", script).group(1)
        named = re.findall(r"^\s*([a-z][a-z0-9.+-]*) [0-9][^\s,]*, /usr/share/",
                           tables["Comment"], re.M)
        self.assertEqual(sorted(named), sorted(installed.replace("\\", " ").split()))
        names_used = {n for p in files.values()
                      for n in re.split(r",?\s+(?:or|and)\s+", p["License"].split("\n")[0])}
        self.assertEqual(standalone - names_used, set(), "a licence no file has")

    def test_changelog_begins_at_the_first_package_of_the_name_and_tells_the_history(self):
        packed = (work / "root" / "usr" / "share" / "doc" / PACKAGE / "changelog.gz").read_bytes()
        self.assertEqual((packed[3] & 0x08, packed[4:8]), (0, b"\0\0\0\0"))  # gzip -n
        changelog = work / "changelog"
        changelog.write_bytes(gzip.decompress(packed))
        entries = checked(["dpkg-parsechangelog", "-l", changelog, "--all", "--format", "rfc822"])
        versions = re.findall(r"^Version: (\S+)$", entries.decode(), re.M)
        self.assertEqual(versions[0], version)
        # 1.2.0 was the first package named mission-planner: no entry before it.
        self.assertEqual(versions[-1], "1.2.0")
        self.assertEqual(checked(["dpkg-parsechangelog", "-l", changelog, "-S", "Source"])
                         .decode().strip(), PACKAGE)
        first = checked(["dpkg-parsechangelog", "-l", changelog, "--offset", str(len(versions) - 1),
                         "--count", "1", "-S", "Changes"]).decode()
        first = " ".join(first.split())
        for needed in ["1.1.0 was packaged as mission_planner", "1.0 had no package",
                       f"apt install ./{PACKAGE}_1.2.0_amd64.deb"]:
            self.assertIn(needed, first)

    def test_news_names_the_commit_of_each_release(self):
        news = gzip.decompress((work / "root" / "usr" / "share" / "doc" / PACKAGE /
                                "NEWS.gz").read_bytes()).decode("utf-8")
        self.assertEqual(news, (clone / "CHANGELOG.md").read_text(encoding="utf-8"))
        for number, commit in [("1.0", "9d8fe58"), ("1.1.0", "f416f60"), ("1.2.0", "a957683")]:
            with self.subTest(release=number):
                entry = re.search(rf"^## {re.escape(number)} \(.*?(?=^## |\Z)", news, re.M | re.S)
                self.assertIsNotNone(entry)
                self.assertIn(f"commit {commit}", entry.group(0))
                self.assertEqual(run(["git", "-C", SOURCE, "cat-file", "-e", commit + "^{commit}"])
                                 .returncode, 0)

    def test_unpacked_program_plans_a_roster(self):
        program = work / "root" / "usr" / "bin" / "mission_planner"
        self.assertRegex(checked(["file", "-b", program]).decode(), r"ELF .*, stripped")
        roster = HERE / "data" / "small_roster.in"
        expected = (HERE / "data" / "small_roster.out").read_bytes()
        for args, stdin in [([program], roster), ([program, roster], None)]:
            with self.subTest(args=args):
                with open(stdin or os.devnull, "rb") as typed:
                    result = run(args, stdin=typed)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout, expected)

    def test_manual_pages_render_without_warnings_or_a_lost_word_in_every_locale(self):
        """man renders each page without a warning, within 80 columns, and loses no
        word: where Hangul cannot be shown (the C locale) the English page gives the
        Korean words romanized, and the Korean page is the English one."""
        man = work / "root" / "usr" / "share" / "man"
        english = ["OPTIONS", "(Bowman)", "(Xenon)", "EDITING KEYS"]
        romanized = english + ["gungsu (Bowman)", "jenon (Xenon)", "press any key to continue",
                               "juryeo sseun ireum", "misyeon eopseum"]
        in_hangul = english + ["궁수 (Bowman)", "제논 (Xenon)", "계속하려면 아무 키나 누르십시오",
                               "줄여 쓴 이름:", "미션 없음"]
        korean = ["옵션", "궁수, 도적, 해적, 전사, 법사, 제논", "편집 키"]
        en, ko = man / "man1" / "mission_planner.1.gz", man / "ko" / "man1" / "mission_planner.1.gz"
        for page, locale, expected in [(en, "C", romanized), (en, "C.UTF-8", in_hangul),
                                       (en, "ko_KR.UTF-8", in_hangul), (ko, "C", romanized),
                                       (ko, "C.UTF-8", korean), (ko, "ko_KR.UTF-8", korean)]:
            with self.subTest(page=page.parent.parent.name, locale=locale):
                packed = page.read_bytes()
                # gzip -n: no file name, no time stamp.
                self.assertEqual((packed[3] & 0x08, packed[4:8]), (0, b"\0\0\0\0"))
                self.assertTrue(gzip.decompress(packed).startswith(b".\\\" -*- coding: UTF-8 -*-"))
                result = run(["man", "--warnings", "-l", page],
                             env=dict(ENV, LC_ALL=locale, MANWIDTH="80"))
                self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
                text = result.stdout.decode("utf-8")
                lines = text.splitlines()
                self.assertRegex(lines[-1], rf"mission_planner {re.escape(version)} +"
                                            rf"{self.commit_day()} +MISSION_PLANNER\(1\)")
                for needed in expected:
                    self.assertIn(needed, " ".join(text.split()))
                if locale == "C":
                    self.assertTrue(text.isascii(), [line for line in lines if not line.isascii()])
                self.assertEqual([line for line in lines if columns(line) > 80], [])

    @staticmethod
    def commit_day():
        stamp = int(checked(["git", "-C", clone, "log", "-1", "--format=%ct"]).decode())
        return time.strftime("%Y-%m-%d", time.gmtime(stamp))

    def test_manual_pages_lint_clean_with_mandoc(self):
        man = work / "root" / "usr" / "share" / "man"
        for page in [man / "man1" / "mission_planner.1.gz", man / "ko" / "man1" / "mission_planner.1.gz"]:
            with self.subTest(page=page):
                plain = work / "lint" / page.parent.parent.name / "mission_planner.1"
                plain.parent.mkdir(parents=True, exist_ok=True)
                plain.write_bytes(gzip.decompress(page.read_bytes()))
                result = run(["mandoc", "-Tlint", "-W", "warning", plain])
                self.assertEqual((result.returncode, result.stdout.decode() + result.stderr.decode()),
                                 (0, ""))

    def test_help_fits_an_80_column_terminal(self):
        program = work / "root" / "usr" / "bin" / "mission_planner"
        text = checked([program, "--help"]).decode()
        self.assertIn("--by-character", text)
        # The 80th column is left free: a Windows console wraps once it is written.
        self.assertEqual([line for line in text.splitlines() if columns(line) >= 80], [])

    def test_man_shows_the_page_of_the_users_language(self):
        manpath = work / "root" / "usr" / "share" / "man"
        for locale, options, heading in [("ko_KR.UTF-8", [], "옵션"), ("C.UTF-8", [], "OPTIONS"),
                                         ("ko_KR.UTF-8", ["-L", "en"], "OPTIONS")]:
            with self.subTest(locale=locale, options=options):
                env = dict(ENV, LC_ALL=locale, MANPATH=str(manpath), MANWIDTH="80")
                result = run(["man", *options, "mission_planner"], env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("\n" + heading + "\n", result.stdout.decode())

    def test_postinst_tells_how_to_make_a_missing_locale_and_makes_none(self):
        control = work / "control"
        checked(["dpkg-deb", "-e", deb, control])
        postinst = control / "postinst"
        self.assertTrue(os.access(postinst, os.X_OK))
        for locales, told in [("C\nC.utf8\nPOSIX\n", True), ("C\nko_KR.utf8\nPOSIX\n", False),
                              ("ko_KR.UTF-8\n", False)]:
            with self.subTest(locales=locales):
                fake = Path(tempfile.mkdtemp(dir=work))
                (fake / "locale").write_text(f"#!/bin/sh\nprintf '{locales}'\n")
                # Anything that could make a locale leaves a mark instead.
                for tool in ["localedef", "locale-gen", "dpkg-reconfigure"]:
                    (fake / tool).write_text(f"#!/bin/sh\ntouch {fake}/made\n")
                for tool in fake.iterdir():
                    tool.chmod(0o755)
                env = dict(ENV, PATH=f"{fake}:/usr/bin:/bin")
                result = run(["sh", postinst, "configure", "0"], env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertFalse((fake / "made").exists())
                out = result.stdout.decode()
                if told:
                    self.assertIn("sudo localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8", out)
                    self.assertIn("dpkg-reconfigure locales", out)
                    self.assertIn("한국어 로케일", out)
                else:
                    self.assertEqual(out + result.stderr.decode(), "")


def dep5_paragraphs(text):
    """The paragraphs of a machine-readable Debian copyright file: {field: value},
    a value's continuation lines joined to it with their one leading blank taken
    off. A line that is neither a field nor a continuation fails."""
    paragraphs = []
    for block in re.split(r"\n(?:[ \t]*\n)+", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            match = re.fullmatch(r"([A-Za-z][A-Za-z0-9-]*):[ \t]*(.*)", line)
            if match:
                name = match.group(1)
                assert name not in fields, f"{name} twice in: {block[:200]}"
                fields[name] = match.group(2)
            else:
                assert name and line[:1] in (" ", "\t"), f"not a field: {line!r}"
                fields[name] += "\n" + line[1:]
        paragraphs.append(fields)
    return paragraphs


def common_licences():
    """The licences the project's copyright file leaves to the system's copy
    (/usr/share/common-licenses), which a PC or a phone has not: {name: text}."""
    text = (SOURCE / "debian" / "copyright").read_text(encoding="utf-8")
    names = sorted(set(re.findall(r"'/usr/share/common-licenses/([A-Za-z0-9.+-]+)'", text)))
    assert names, "the copyright file points to no common licence"
    return {n: Path("/usr/share/common-licenses", n).read_text(encoding="utf-8") for n in names}


def columns(line):
    """The width of a line at a terminal: Hangul and other wide characters take two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def version_info_tree(data, offset=0):
    """One node of a VS_VERSIONINFO resource: (key, value, children), and its end."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = position = offset + 6
    while data[position:position + 2] != b"\0\0":
        position += 2
    key = data[key_start:position].decode("utf-16-le")
    position = (position + 2 + 3) & ~3
    if value_type == 1:  # text, its length in characters with the final NUL
        value = data[position:position + 2 * value_length].decode("utf-16-le").rstrip("\0")
        position += 2 * value_length
    else:
        value = data[position:position + value_length]
        position += value_length
    children = []
    position = (position + 3) & ~3
    while position < end:
        child, position = version_info_tree(data, position)
        children.append(child)
        position = (position + 3) & ~3
    return (key, value, children), end


class windows_zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = work / "unzipped"
        with zipfile.ZipFile(zip_path) as archive:
            cls.entries = archive.infolist()
            archive.extractall(cls.folder)
        cls.exe = cls.folder / "mission_planner.exe"

    def resources(self):
        listing = checked(["wrestool", "-l", self.exe]).decode()
        return re.findall(r"--type=(\d+) --name=(\S+) --language=(\d+)", listing)

    def resource(self, kind):
        return checked(["wrestool", "-x", "--raw", f"--type={kind}", self.exe])

    def test_contents_at_the_top_with_unicode_names(self):
        self.assertEqual(sorted(e.filename for e in self.entries),
                         sorted(["mission_planner.exe", "사용법.txt", "이름목록-예시.txt",
                                 "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"]))
        for entry in self.entries:
            if not entry.filename.isascii():
                with self.subTest(name=entry.filename):
                    self.assertTrue(entry.flag_bits & 0x800, "name not marked as UTF-8")

    def test_texts_open_right_in_notepad(self):
        for name, bom in [("사용법.txt", True), ("이름목록-예시.txt", True), ("LICENSE.txt", False),
                          ("THIRD-PARTY-NOTICES.txt", True)]:
            with self.subTest(name=name):
                data = (self.folder / name).read_bytes()
                self.assertEqual(data.startswith(b"\xef\xbb\xbf"), bom)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
                self.assertTrue(data.endswith(b"\r\n"))
        usage = (self.folder / "사용법.txt").read_bytes().decode("utf-8-sig")
        for needed in [version, "끌어다", "mission_planner.exe", "이름목록-예시.txt", "UTF-8",
                       "CP949", "UTF-16", "궁수, 도적, 해적, 전사, 법사, 제논"]:
            self.assertIn(needed, usage)
        licence = (SOURCE / "LICENSE").read_bytes().replace(b"\n", b"\r\n")
        self.assertEqual((self.folder / "LICENSE.txt").read_bytes(), licence)

    def test_notices_of_what_is_compiled_in(self):
        """The notices as their authors give them, from the files of the versions
        compiled in: utf8proc's, MinGW-w64's runtime and winpthreads', GCC's runtime
        exception, and the word lists of the encoding guess's tables."""
        notices = (self.folder / "THIRD-PARTY-NOTICES.txt").read_bytes().decode("utf-8-sig")
        notices = notices.replace("\r\n", "\n")
        self.assertIn(f"mission_planner {version}", notices)
        utf8proc = next((SOURCE / "build-deps").glob("utf8proc-*/LICENSE.md"))
        mingw = dep5_paragraphs(Path("/usr/share/doc/mingw-w64-x86-64-dev/copyright")
                                .read_text(encoding="utf-8"))
        project = dep5_paragraphs((SOURCE / "debian" / "copyright")
                                  .read_text(encoding="utf-8"))
        tables = next(p for p in project if p.get("Files") == "src/text/name_model*")
        russian = next(p for p in project if p.get("License", "").startswith("custom-bsd-4"))

        def as_written(field):  # a field's value as the file has it, blanks and all
            return field.replace("\n", "\n ")

        for name, text in [
                ("utf8proc", utf8proc.read_text(encoding="utf-8").strip()),
                ("the runtime", as_written(next(p for p in mingw if p.get("Files") == "*")
                                           ["License"])),
                ("winpthreads", as_written(next(
                    p for p in mingw if p.get("Files") == "mingw-w64-libraries/winpthreads/*")
                    ["Copyright"])),
                ("the exception", "GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1, 31 March 2009"),
                ("the word lists", as_written(tables["Comment"])),
                ("the Russian list's licence", as_written(russian["License"]))]:
            with self.subTest(notice=name):
                self.assertIn(text, notices)

    def test_every_licence_the_notices_name_is_there_in_full_once(self):
        notices = (self.folder / "THIRD-PARTY-NOTICES.txt").read_bytes().decode("utf-8-sig")
        notices = notices.replace("\r\n", "\n")
        self.assertNotIn("/usr/share/common-licenses", notices)
        for name, text in common_licences().items():
            with self.subTest(licence=name):
                self.assertEqual(notices.count(text.strip()), 1)
                self.assertRegex(notices, rf"section \d+ \({re.escape(name)}\) of this file")

    def test_exe_is_small_static_and_without_debug_information(self):
        self.assertLess(self.exe.stat().st_size, 2 * 1024 * 1024)
        headers = checked(["x86_64-w64-mingw32-objdump", "-h", self.exe]).decode()
        self.assertIn(".text", headers)
        self.assertNotIn(".debug", headers)
        imports = checked(["x86_64-w64-mingw32-objdump", "-p", self.exe]).decode()
        dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", imports)}
        self.assertIn("kernel32.dll", dlls)
        for runtime in ["libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"]:
            self.assertNotIn(runtime, dlls)

    def test_exe_plans_the_example_under_wine(self):
        wine64 = shutil.which("wine64", path=os.environ.get("PATH", "") + ":/usr/lib/wine")
        self.assertIsNotNone(wine64, "wine64 is missing: run 'bash scripts/setup.sh test'")
        # As the Windows build's tests run it: without address-space
        # randomisation, which now and then keeps Wine from starting.
        wine = ["setarch", "x86_64", "--addr-no-randomize", wine64]
        result = run([*wine, self.exe, "--version"], cwd=self.folder)
        self.assertEqual(result.stdout, f"mission_planner {version}\r\n".encode())
        # Redirected, it writes CP949 with CR-LF and does not wait.
        result = run([*wine, self.exe, "이름목록-예시.txt"], cwd=self.folder)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        plan = result.stdout.decode("cp949")
        positions = [plan.find(header + "\r\n") for header in DAY_HEADERS]
        self.assertTrue(all(p >= 0 for p in positions) and positions == sorted(positions), plan)
        for name in EXAMPLE_NAMES:
            self.assertIn(":" + name + "\r\n", plan)
        # The same plan as the Linux program's for the same file.
        linux = checked([work / "root" / "usr" / "bin" / "mission_planner",
                         self.folder / "이름목록-예시.txt"]).decode()
        self.assertEqual(plan.replace("\r\n", "\n"), linux)

    def test_version_resource_is_korean_and_says_the_version(self):
        versions = [(name, lang) for kind, name, lang in self.resources() if kind == "16"]
        self.assertEqual(versions, [("1", str(0x0412))])
        (key, fixed, children), _ = version_info_tree(self.resource(16))
        self.assertEqual(key, "VS_VERSION_INFO")
        signature, _struct, file_ms, file_ls, product_ms, product_ls = \
            struct.unpack_from("<6I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        major, minor, patch = (int(n) for n in version.split("."))
        for ms, ls in [(file_ms, file_ls), (product_ms, product_ls)]:
            self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16), (major, minor, patch))
        parts = {child[0]: child[2] for child in children}
        (table_key, _, strings), = parts["StringFileInfo"]
        self.assertEqual(table_key, "041204B0")
        values = {k: v for k, v, _ in strings}
        copyright_line = next(line for line in (SOURCE / "LICENSE").read_text().splitlines()
                              if line.startswith("Copyright"))
        for name, expected in [("ProductName", "mission_planner"), ("FileVersion", version),
                               ("ProductVersion", version),
                               ("CompanyName", "mission_planner contributors"),
                               ("LegalCopyright", copyright_line + ", MIT License; as built "
                                "with the encoding tables, GPL-3.0-or-later"),
                               ("OriginalFilename", "mission_planner.exe")]:
            with self.subTest(value=name):
                self.assertEqual(values.get(name), expected)
        self.assertRegex(values.get("FileDescription", ""), "[가-힣]")
        (_, translation, _), = parts["VarFileInfo"]
        self.assertEqual(struct.unpack("<HH", translation), (0x0412, 1200))

    def test_manifest(self):
        self.assertIn(("24", "1"), [(kind, name) for kind, name, _ in self.resources()])
        root = ET.fromstring(self.resource(24))
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "ws": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(root.find("v3:application/v3:windowsSettings/ws:longPathAware",
                                   ns).text, "true")
        supported = {e.get("Id") for e in root.findall("c:compatibility/c:application/"
                                                       "c:supportedOS", ns)}
        self.assertEqual(supported, {
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
        })
        # The program chooses its code pages itself.
        self.assertNotIn("activeCodePage", ET.tostring(root).decode())


class page_links(html.parser.HTMLParser):
    """Every address a page's tags point to, and the CSS url()s in it."""
    ATTRIBUTES = {"src", "href", "srcset", "action", "poster", "data", "formaction"}

    def __init__(self, text):
        super().__init__()
        self.links = []
        self.lang = None
        self.in_style = False
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        if tag == "html":
            self.lang = dict(attrs).get("lang")
        self.in_style = tag == "style"
        for name, value in attrs:
            if name in self.ATTRIBUTES and value is not None:
                self.links.append((tag, name, value.strip()))
            if name == "style" and value:
                self.links += [(tag, "style", u) for u in css_urls(value)]

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.links += [("style", "url", u) for u in css_urls(data)]


def css_urls(css):
    return [u.strip("'\" ") for u in re.findall(r"url\(\s*([^)]*?)\s*\)", css)]


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", "not a PNG"
    return struct.unpack(">II", data[16:24])


class web_page(unittest.TestCase):
    def test_single_file_needs_nothing_else(self):
        text = page_path.read_text(encoding="utf-8")
        page = page_links(text)
        self.assertEqual(page.lang, "ko")
        # The module is inside it, wasm and all (the page hands the module its wasm, so the
        # file name the module would otherwise load is never asked for): packed with LZMA in
        # base64, beside the decoder's own wasm, in the script that defines MissionPlannerWasm.
        self.assertIn("MissionPlannerCore", text)
        script = re.search(r"(var MissionPlannerWasm=function\(\)\{.*?\{lc:\d,lp:\d,pb:\d\}\)\}\(\);)",
                           text, re.S)
        self.assertIsNotNone(script, "no script defines MissionPlannerWasm")
        blobs = re.findall(r'"([A-Za-z0-9+/]+=*)"', script.group(1))
        self.assertEqual(len(blobs), 2, "the decoder and the packed wasm")
        decoder, packed = sorted((base64.b64decode(b) for b in blobs), key=len)
        self.assertEqual(decoder[:4], b"\0asm")
        settings = re.search(r'\{lc:(\d),lp:(\d),pb:(\d)\}', script.group(1))
        self.assertIsNotNone(settings, "the LZMA settings")
        lc, lp, pb = (int(v) for v in settings.groups())
        wasm = lzma.decompress(packed, format=lzma.FORMAT_RAW, filters=[
            {"id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": 64 << 20}])
        self.assertEqual(wasm[:8], b"\0asm\x01\0\0\0")
        for tag, name, value in page.links:
            with self.subTest(tag=tag, attribute=name, value=value[:80]):
                self.assertNotRegex(value, r"(?i)^(https?:)?//", "a request to the web")
                # Nothing but the page itself, data inline, or a mail address.
                self.assertRegex(value, r"(?i)^(#|data:|mailto:|$)", "a file beside the page")

    def test_both_pages_carry_the_notices_of_what_is_compiled_in(self):
        with zipfile.ZipFile(web_zip_path) as archive:
            hosted = archive.read("index.html").decode("utf-8")
        project = dep5_paragraphs((SOURCE / "debian" / "copyright")
                                  .read_text(encoding="utf-8"))
        tables = next(p for p in project if p.get("Files") == "src/text/name_model*")
        utf8proc = next((SOURCE / "build-deps").glob("utf8proc-*/LICENSE.md"))
        copyright_lines = [line for line in utf8proc.read_text(encoding="utf-8").splitlines()
                           if "Copyright" in line]
        for name, text in [("single file", page_path.read_text(encoding="utf-8")),
                           ("hosting zip", hosted)]:
            with self.subTest(page=name):
                shown = html.unescape(text)
                for needed in ["utf8proc", "emscripten", "musl", "libc++", "mission_planner (MIT)",
                               "mission_planner contributors", "hunspell-ko 0.7.92",
                               "Alexander I. Lebedev", *copyright_lines]:
                    self.assertIn(needed, shown)
                self.assertIn(tables["Comment"].replace("\n", "\n "), shown)

    def test_every_licence_the_page_names_ships_in_full_beside_it(self):
        """The texts would take the single file over its budget (about 40,000
        bytes gzipped for the seven): they are files of the hosting folder, which
        the hosted page links and the single file names."""
        with zipfile.ZipFile(web_zip_path) as archive:
            hosted = archive.read("index.html").decode("utf-8")
            for name, text in common_licences().items():
                with self.subTest(licence=name):
                    self.assertEqual(archive.read(f"licences/{name}.txt").decode("utf-8"), text)
                    self.assertIn(f'<a href="licences/{name}.txt">', hosted)
                    self.assertIn(f"licences/{name}.txt of the page's hosting folder "
                                  f"(mission_planner-{version}-web.zip)",
                                  html.unescape(page_path.read_text(encoding="utf-8")))
        for page, text in [("hosted", hosted), ("single", page_path.read_text(encoding="utf-8"))]:
            with self.subTest(page=page):
                # Only a Reference: line whose text follows it in full may name the folder.
                shown = html.unescape(text)
                for match in re.finditer(r"/usr/share/common-licenses/([A-Za-z0-9.+-]+)", shown):
                    self.assertEqual(shown[match.start() - 11:match.start()], "Reference: ")
                    licence = Path(match.group(0)).read_text(encoding="utf-8").strip()
                    self.assertIn(licence[:2000], shown[match.end():match.end() + 2100])

    def test_hosting_zip_has_the_page_manifest_worker_and_icons(self):
        with zipfile.ZipFile(web_zip_path) as archive:
            names = set(archive.namelist())
            for needed in ["index.html", "manifest.webmanifest", "sw.js"]:
                self.assertIn(needed, names)
            manifest = json.loads(archive.read("manifest.webmanifest").decode("utf-8"))
            icons = manifest.get("icons", [])
            self.assertTrue(icons, "the manifest lists no icon")
            for icon in icons:
                with self.subTest(icon=icon.get("src")):
                    # The manifest's addresses are relative to itself, at the top.
                    name = icon["src"].removeprefix("./")
                    self.assertIn(name, names)
                    if icon.get("type") == "image/png" or name.endswith(".png"):
                        width, height = png_size(archive.read(name))
                        self.assertIn(f"{width}x{height}", icon.get("sizes", "").split())
            index = page_links(archive.read("index.html").decode("utf-8"))
            self.assertEqual(index.lang, "ko")
            # What the hosted page asks for is in the zip, or inline.
            for tag, attribute, value in index.links:
                if re.match(r"(?i)^(#|data:|mailto:|$)", value):
                    continue
                with self.subTest(tag=tag, attribute=attribute, value=value[:80]):
                    self.assertNotRegex(value, r"(?i)^(https?:)?//", "a request to the web")
                    self.assertIn(value.split("#")[0].split("?")[0].removeprefix("./"), names)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
