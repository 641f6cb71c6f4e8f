#!/usr/bin/env python3
"""Compiles every source of the build alone, and every header of the tree alone, with clang, GCC or
both, and reports each one that does not compile cleanly.

The build compiles its sources in unity batches (cmake/UnityBatches.cmake), where a file that
forgets an include, or uses a type its own headers only declare, still compiles because a file
before it in its batch brought what it needs. Here each source is checked on its own, with the
options the build gives it, and each header as the only include of an empty file: a header says
what it needs.

For each compiler a build folder without batches is configured (build-alone-clang, build-alone-gcc;
nothing is built in it), and its compile_commands.json gives the options. clang's folder also
holds the fuzz targets, which only clang builds. The compiles check syntax and meaning only
(-fsyntax-only): warnings that come from the optimiser are the real build's to report. A compile
fails when the compiler fails or prints anything.

    scripts/compile-alone.py [--compiler clang|gcc|both] [--jobs N] [--no-headers] [REGEX...]

REGEX picks the files to check by their path in the tree (all of them by default). VT_JOBS sets
the default for --jobs (the processors, at most 4, as in scripts/test.sh). Exits 1 when any file
failed.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ("client", "cshared", "tools", "tests", "bench")
COMPILERS = {"clang": ("clang", "clang++"), "gcc": ("gcc", "g++")}
# Lines of a failure's diagnostics shown, unless --all-lines.
SHOWN_LINES = 25


def configure(name):
    """Configures the compiler's folder without unity batches and returns its compile commands."""
    cc, cxx = COMPILERS[name]
    folder = ROOT / f"build-alone-{name}"
    cache = folder / "CMakeCache.txt"
    # CMake cannot change a folder's compiler in place.
    if cache.exists() and not re.search(rf"^CMAKE_CXX_COMPILER:FILEPATH=.*/{re.escape(cxx)}$",
                                        cache.read_text(), re.M):
        subprocess.run(["rm", "-rf", str(folder)], check=True)
    args = ["cmake", "-S", str(ROOT), "-B", str(folder), "-G", "Ninja", f"-DCMAKE_C_COMPILER={cc}",
            f"-DCMAKE_CXX_COMPILER={cxx}", "-DVT_UNITY=OFF", "-DVT_CCACHE=OFF", "-DVT_CLANG_PCH=OFF",
            "-DVT_TESTS=all", "-DVT_BUILD_BENCH=ON", "-DVT_BUILD_SDL=ON",
            f"-DVT_FUZZ={'ON' if name == 'clang' else 'OFF'}"]
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"compile-alone: configuring {folder} failed:\n{done.stderr}")
    return json.loads((folder / "compile_commands.json").read_text())


def checking_args(entry):
    """The entry's compile as a syntax check: no object, no dependency file, no input of its own."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    # A launcher (ccache) before the compiler would only be handed the check on.
    while words and not re.search(r"(clang\+\+|g\+\+|c\+\+)(-[0-9.]+)?$", words[0]):
        words.pop(0)
    args = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
        elif word in ("-c", "-MD", "-MMD") or word == entry["file"]:
            pass
        else:
            args.append(word)
    return args + ["-fsyntax-only"]


def relative(path):
    return os.path.relpath(path, ROOT)


def plan(entries, headers, patterns):
    """The checks to run: (shown name, arguments, folder, standard input or None)."""
    chosen = lambda rel: not patterns or any(re.search(p, rel) for p in patterns)
    checks = []
    seen = set()
    # Options of a source in each folder, for the headers there: the one with the most options,
    # which names the most include folders (a folder's sources may belong to several targets).
    folder_args = {}
    for entry in sorted(entries, key=lambda e: e["file"]):
        path = Path(entry["directory"], entry["file"]).resolve()
        rel = relative(path)
        if not rel.split(os.sep)[0] in FOLDERS:
            continue
        args = checking_args(entry)
        if len(args) > len(folder_args.get(path.parent, ([], ""))[0]):
            folder_args[path.parent] = (args, entry["directory"])
        key = (rel, tuple(args))
        # A test file joined into several executables with the same options is checked once.
        if key in seen or not chosen(rel):
            continue
        seen.add(key)
        checks.append((rel, args + [str(path)], entry["directory"], None))
    skipped = []
    for header in headers:
        rel = relative(header)
        if not chosen(rel):
            continue
        # The options of a source beside it; none means that this build does not compile the
        # folder (the fuzz targets under GCC).
        found = folder_args.get(header.parent)
        if not found:
            skipped.append(rel)
            continue
        args, directory = found
        checks.append((rel, args + ["-x", "c++", "-"], directory, f'#include "{header}"\n'))
    return checks, skipped


def run(check):
    name, args, directory, stdin = check
    done = subprocess.run(args, cwd=directory, input=stdin, capture_output=True, text=True)
    output = (done.stdout + done.stderr).strip()
    return name, done.returncode == 0 and not output, output


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--compiler", choices=("clang", "gcc", "both"), default="both")
    default_jobs = int(os.environ.get("VT_JOBS") or min(os.cpu_count() or 1, 4))
    parser.add_argument("--jobs", type=int, default=default_jobs)
    parser.add_argument("--no-headers", action="store_true", help="check the sources only")
    parser.add_argument("--all-lines", action="store_true", help="show every line of a failure")
    parser.add_argument("patterns", nargs="*", metavar="REGEX")
    options = parser.parse_args()

    headers = [] if options.no_headers else sorted(
        p for folder in FOLDERS for p in (ROOT / folder).rglob("*.h"))
    names = ("clang", "gcc") if options.compiler == "both" else (options.compiler,)
    failed_in_all = 0
    for name in names:
        checks, skipped = plan(configure(name), headers, options.patterns)
        failures = []
        # Each failure is shown as it comes, and all of them again, in order, at the end.
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            for future in concurrent.futures.as_completed([pool.submit(run, c) for c in checks]):
                file, ok, output = future.result()
                if ok:
                    continue
                failures.append(file)
                lines = output.splitlines()
                shown = lines if options.all_lines else lines[:SHOWN_LINES]
                print(f"-- {name}: {file}")
                print("\n".join(shown))
                if len(shown) < len(lines):
                    print(f"   ... {len(lines) - len(shown)} more lines (--all-lines shows them)")
                sys.stdout.flush()
        sources = sum(1 for c in checks if c[3] is None)
        print(f"== {name}: {sources} sources and {len(checks) - sources} headers compiled alone, "
              f"{len(failures)} failed")
        for file in sorted(failures):
            print(f"   failed: {file}")
        if skipped:
            print(f"   not in this build: {len(skipped)} headers ({', '.join(sorted(skipped)[:3])}"
                  f"{', ...' if len(skipped) > 3 else ''})")
        failed_in_all += len(failures)
    return 1 if failed_in_all else 0


if __name__ == "__main__":
    sys.exit(main())
