"""Runs scripts/release.sh into a temporary folder and checks the files it
makes as a user meets them: the .deb (its fields, its files, the program
unpacked and run, the manual pages rendered, the post-install step), the
Windows zip (its files, the .exe run under Wine, its resources), the web
page's single file (it needs nothing else) and its hosting folder's zip.

Usage: release_test.py. Needs what `scripts/setup.sh test` installs.
"""
import gzip
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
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

work = None  # the temporary folder, with the release in work/dist
deb = zip_path = None
page_path = web_zip_path = None
version = None  # from the packaged program's --version


def run(args, **kwargs):
    kwargs.setdefault("env", ENV)
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    kwargs.setdefault("timeout", 300)
    return subprocess.run([str(a) for a in args], capture_output=True, **kwargs)


def checked(args, **kwargs):
    result = run(args, **kwargs)
    assert result.returncode == 0, f"{args}: {result.returncode}\n{result.stderr.decode()}"
    return result.stdout


def setUpModule():
    global work, deb, zip_path, page_path, web_zip_path, version
    work = Path(tempfile.mkdtemp(prefix="mission_planner-release-"))
    env = dict(ENV, RELEASE_BUILD_DIR=str(work / "build"),
               RELEASE_WIN_BUILD_DIR=str(work / "build-win"),
               RELEASE_WEB_BUILD_DIR=str(work / "build-web"))
    made = checked(["bash", SOURCE / "scripts" / "release.sh", work / "dist"], env=env,
                   timeout=1500).decode().split()
    deb = next(Path(p) for p in made if p.endswith(".deb"))
    zip_path = next(Path(p) for p in made if p.endswith("-windows-x64.zip"))
    page_path = next(Path(p) for p in made if p.endswith(".html"))
    web_zip_path = next(Path(p) for p in made if p.endswith("-web.zip"))
    checked(["dpkg-deb", "-x", deb, work / "root"])
    out = checked([work / "root" / "usr" / "bin" / "mission_planner", "--version"]).decode()
    match = re.fullmatch(r"mission_planner (\d+)\.(\d+)\.(\d+)\n", out)
    assert match, out
    version = ".".join(match.groups())


def tearDownModule():
    if work is not None:
        shutil.rmtree(work, ignore_errors=True)


class release_files(unittest.TestCase):
    def test_all_are_named_with_the_programs_version(self):
        self.assertEqual(sorted(p.name for p in (work / "dist").iterdir()),
                         sorted([f"mission_planner_{version}_amd64.deb",
                                 f"mission_planner-{version}-windows-x64.zip",
                                 f"mission_planner-{version}.html",
                                 f"mission_planner-{version}-web.zip"]))


class debian_package(unittest.TestCase):
    def field(self, name):
        return checked(["dpkg-deb", "--field", deb, name]).decode().rstrip("\n")

    def test_fields(self):
        arch = checked(["dpkg", "--print-architecture"]).decode().strip()
        for name, expected in [("Package", "mission_planner"), ("Version", version),
                               ("Architecture", arch), ("Section", "games")]:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@\s<>]+@[^@\s<>]+>$")
        summary, *more = self.field("Description").split("\n")
        self.assertEqual(len(more), 1, "a summary and one more line")
        self.assertTrue(more[0].startswith(" ") and more[0].strip() not in ("", summary))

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
        doc = "./usr/share/doc/mission_planner/"
        self.assertEqual(files, {
            "./usr/bin/mission_planner": "-rwxr-xr-x",
            "./usr/share/man/man1/mission_planner.1.gz": "-rw-r--r--",
            "./usr/share/man/ko/man1/mission_planner.1.gz": "-rw-r--r--",
            doc + "README.md": "-rw-r--r--",
            doc + "LICENSE": "-rw-r--r--",
            doc + "copyright": "-rw-r--r--",
        })
        licence = (SOURCE / "LICENSE").read_bytes()
        self.assertEqual((work / "root" / doc / "copyright").read_bytes(), licence)
        self.assertIn(b"MIT License", licence)
        self.assertIn(b"mission_planner contributors", licence)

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

    def test_manual_pages_render_without_warnings(self):
        man = work / "root" / "usr" / "share" / "man"
        for page, heading in [(man / "man1" / "mission_planner.1.gz", "OPTIONS"),
                              (man / "ko" / "man1" / "mission_planner.1.gz", "옵션")]:
            with self.subTest(page=page):
                packed = page.read_bytes()
                # gzip -n: no file name, no time stamp.
                self.assertEqual((packed[3] & 0x08, packed[4:8]), (0, b"\0\0\0\0"))
                self.assertTrue(gzip.decompress(packed).startswith(b".\\\""))
                result = run(["man", "--warnings", "-l", page], env=dict(ENV, MANWIDTH="80"))
                self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
                text = result.stdout.decode()
                self.assertIn(f"mission_planner {version}", text.splitlines()[-1])
                self.assertIn(heading, text)
                wide = [line for line in text.splitlines() if columns(line) > 80]
                self.assertEqual(wide, [])

    def test_man_shows_the_page_of_the_users_language(self):
        manpath = work / "root" / "usr" / "share" / "man"
        for locale, heading in [("ko_KR.UTF-8", "옵션"), ("C.UTF-8", "OPTIONS")]:
            with self.subTest(locale=locale):
                env = dict(ENV, LC_ALL=locale, MANPATH=str(manpath), MANWIDTH="80")
                result = run(["man", "mission_planner"], env=env)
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
                                 "LICENSE.txt"]))
        for entry in self.entries:
            if not entry.filename.isascii():
                with self.subTest(name=entry.filename):
                    self.assertTrue(entry.flag_bits & 0x800, "name not marked as UTF-8")

    def test_texts_open_right_in_notepad(self):
        for name, bom in [("사용법.txt", True), ("이름목록-예시.txt", True), ("LICENSE.txt", False)]:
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
        wine = shutil.which("wine64", path=os.environ.get("PATH", "") + ":/usr/lib/wine")
        self.assertIsNotNone(wine, "wine64 is missing: run 'bash scripts/setup.sh test'")
        result = run([wine, self.exe, "--version"], cwd=self.folder)
        self.assertEqual(result.stdout, f"mission_planner {version}\r\n".encode())
        # Redirected, it writes CP949 with CR-LF and does not wait.
        result = run([wine, self.exe, "이름목록-예시.txt"], cwd=self.folder)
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
                               ("LegalCopyright", copyright_line + ", MIT License"),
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
        # file name the module would otherwise load is never asked for).
        self.assertIn("MissionPlannerCore", text)
        self.assertIn('var MissionPlannerWasm="\\x00asm', text)
        for tag, name, value in page.links:
            with self.subTest(tag=tag, attribute=name, value=value[:80]):
                self.assertNotRegex(value, r"(?i)^(https?:)?//", "a request to the web")
                # Nothing but the page itself, data inline, or a mail address.
                self.assertRegex(value, r"(?i)^(#|data:|mailto:|$)", "a file beside the page")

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
