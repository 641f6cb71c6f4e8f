#!/usr/bin/env python3
"""The shell's mutation check: empties one `override` method of the shell (client/app) at a time and
runs the tests that start the client (the wiring rows, the scripted roads, the login and start-up
roads, the automation tests) until one fails. A method whose emptying no test notices is an effect
of the running client that no test holds.

Emptied means the body does nothing: a void body becomes empty, any other returns `{}` (false, 0,
null, an empty value), a reference returns one to an empty object of its own. A method whose body
already does nothing is not run ("empty"); nor is one that carries a comment
`// no test sees this: reason` in its body or just above it ("excused").

The mutants are built and run in copies of the tree (the tracked and untracked files of the working
tree as they stand, so rows not yet committed count), each with an optimised build folder of its
own, side by side; the compiler cache hands each copy the objects the others built. The real tree is
never written. Each result is appended to the results file as it comes, so a run that was stopped
goes on where it stopped when started again.

  mutate-shell.py --list                     the methods, where they are and what the check does with them
  mutate-shell.py                            every method (hours; too slow for CI)
  mutate-shell.py --sample 20 --seed 7       a random draw of 20
  mutate-shell.py AppMacroServices::sendPickUp AppWorldInput::pressSerial
  mutate-shell.py --methods-file FILE        the methods named first on each line of FILE
  mutate-shell.py --report                   the results file's figures and the unnoticed methods
  mutate-shell.py --show Class::method       the emptied definition, as the check compiles it

--root TREE lists another tree (the self-test's). See --help for the rest."""
import argparse
import datetime
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXCUSE = 'no test sees this:'
# The tests that start the client, as CTest names them: the wiring rows, the scripted roads, the
# login and start-up roads, the world and connection scenarios, the automation tests. The shell's
# unit tests (app_shell_tests) drive its classes without the running client, so they are not asked.
DEFAULT_TESTS = (r'^(app_(wiring|scripted_road|login_road|startup|world_scenario|connection)_tests(/\d+)?'
                 r'|testhook_(tests|session_tests|world_tests))$')

# --- Reading the shell ---------------------------------------------------------------------------


def blank(text):
    """The text with comments and the insides of string and character literals turned to spaces,
    newlines kept, so that every index still names the same character."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out[i] = ' '
                i += 1
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if text[k] != '\n':
                    out[k] = ' '
            i = end
        elif text[i] in '"\'':
            quote = text[i]
            i += 1
            while i < n and text[i] != quote and text[i] != '\n':
                if text[i] == '\\':
                    out[i] = ' '
                    i += 1
                if i < n:
                    out[i] = ' '
                    i += 1
            i += 1
        else:
            i += 1
    return ''.join(out)


def matching(code, i):
    """The index after the bracket that closes the one at i."""
    opening = code[i]
    closing = {'(': ')', '{': '}', '[': ']', '<': '>'}[opening]
    depth = 0
    for k in range(i, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(code)


QUALIFIERS = re.compile(r'\s*(?:(?:const|override|final|noexcept|volatile)\b\s*|&&?\s*|->\s*[\w:<>,\s*&]+?(?=\s*(?:override|final|\{|;)))*')


def after_parameters(code, close):
    """The qualifiers after a parameter list ending at close, and where they end."""
    m = QUALIFIERS.match(code, close)
    return code[close:m.end()], m.end()


class Method:
    """One override of a shell class: where its definition is and what emptying it writes."""

    def __init__(self, cls, name, params, path, start, open_brace, close, rtype, declared):
        self.cls, self.name, self.params = cls, name, params
        self.path = path                # relative to the tree
        self.start = start              # where the definition's text begins (its return type)
        self.open, self.close = open_brace, close  # the body, braces included: [open, close)
        self.rtype = rtype
        self.declared = declared        # (path, start, end) of the declaration in the class
        self.key = f'{cls}::{name}'
        self.line = 0
        self.status = 'run'             # run, empty (already does nothing) or excused
        self.reason = ''

    def where(self):
        return f'{self.path}:{self.line}'


def return_type(code, start, name_at):
    """The return type written between a declaration's start and its name."""
    text = code[start:name_at]
    text = '\n'.join(line for line in text.split('\n') if not line.strip().startswith('#'))
    text = re.sub(r'\[\[.*?\]\]', ' ', text, flags=re.S)
    text = re.sub(r'^\s*(?:(?:public|protected|private)\s*:\s*)+', ' ', text)
    text = re.sub(r'\btemplate\s*<[^>]*>', ' ', text)
    words = [w for w in text.split() if w not in ('virtual', 'static', 'inline', 'constexpr', 'explicit', 'friend')]
    return ' '.join(words)


def definition_start(code, at):
    """Where the declaration whose name is at `at` begins: after the last ; { } before it (an
    access label's colon included)."""
    k = at - 1
    while k >= 0 and code[k] not in ';{}':
        k -= 1
    start = k + 1
    label = re.compile(r'\s*(?:(?:public|protected|private)\s*:)').match(code, start)
    while label:
        start = label.end()
        label = re.compile(r'\s*(?:(?:public|protected|private)\s*:)').match(code, start)
    # Past blank lines and preprocessor lines (a file's first definition follows its includes).
    while start < at:
        if code[start].isspace():
            start += 1
        elif code[start] == '#':
            end = code.find('\n', start)
            start = at if end < 0 else end + 1
        else:
            break
    return start


def squeeze(text):
    return ' '.join(text.split())


def parameter_types(params):
    """A parameter list with the names left out, for telling overloads apart."""
    out = []
    for p in squeeze(params).split(','):
        p = p.split('=')[0].strip()
        p = re.sub(r'\s*\b\w+\s*$', '', p) if re.search(r'[\w>*&]\s+\w+$', p) else p
        out.append(p)
    return ','.join(out)


def default_body(rtype):
    """The statements of an emptied body returning rtype."""
    t = squeeze(rtype)
    if t in ('void', ''):
        return ''
    if t.endswith('&') and not t.endswith('&&'):
        return f'static std::remove_cvref_t<{t[:-1].strip()}> vtEmptied{{}}; return vtEmptied;'
    return 'return {};'


NOTHING_RETURNED = ('{}', 'false', 'nullptr', 'NULL', '0', '0u', '0U', '0.0', '0.0f', '0.f', '0.0F', "'\\0'")


def does_nothing(body_text, rtype):
    """Whether a body (its text between the braces, comments included) already does what the
    emptied one does: nothing but casting its parameters away and returning nothing or a zero."""
    code = blank(body_text)
    # blank() hides literals too; a literal in the body means it returns or passes something.
    if re.search(r'"|\'', re.sub(r'//[^\n]*|/\*.*?\*/', '', body_text, flags=re.S)):
        return False
    code = re.sub(r'\(\s*void\s*\)\s*[\w.>-]+\s*;', ' ', code)
    s = squeeze(code)
    if s == '':
        return squeeze(rtype) == 'void'
    m = re.fullmatch(r'return\s*(.*?)\s*;', s)
    if not m:
        return False
    value = m.group(1)
    t = squeeze(rtype)
    if t.endswith('&'):
        return False
    return value in NOTHING_RETURNED or re.fullmatch(re.escape(t) + r'\s*(?:\{\s*\}|\(\s*\))', value) is not None


def comment_block_above(text, start):
    """The comment lines just above the line where start is (a block of // lines, or a /* */)."""
    line_start = text.rfind('\n', 0, start) + 1
    lines = text[:line_start].split('\n')[:-1]
    block = []
    for line in reversed(lines):
        s = line.strip()
        if s.startswith(('//', '/*', '*')) or s.endswith('*/'):
            block.append(s)
        else:
            break
    return '\n'.join(reversed(block))


def comment_words(comments):
    """The words of comments, their markers left out."""
    return squeeze(re.sub(r'//|/\*|\*/|^\s*\*', ' ', comments, flags=re.M))


def comments_in(text):
    return ' '.join(re.findall(r'//[^\n]*|/\*.*?\*/', text, flags=re.S))


def shell_classes(files):
    """Every class with a base in the shell's files, except null implementations: name -> list of
    (path, body start, body end) (a class is defined once; the list is for safety)."""
    out = {}
    for path, (text, code) in files.items():
        for m in re.finditer(r'\b(class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{', code):
            before = code[max(0, m.start() - 6):m.start()]
            if 'enum' in before or m.group(2).startswith('Null'):
                continue
            out.setdefault(m.group(2), []).append((path, m.end(), matching(code, m.end() - 1) - 1))
    return out


def list_methods(root):
    """Every override of a shell class in client/app of the tree at root, with its definition."""
    app = os.path.join(root, 'client', 'app')
    files = {}
    for name in sorted(os.listdir(app)):
        if name.endswith(('.h', '.cpp')):
            with open(os.path.join(app, name), encoding='utf-8') as f:
                text = f.read()
            files['client/app/' + name] = (text, blank(text))
    methods = []
    wanted = {}  # (class, name) -> [(path, declaration span)] declared without a body
    for cls, places in shell_classes(files).items():
        for path, begin, end in places:
            text, code = files[path]
            i = begin
            while i < end:
                if code[i] == '{':
                    i = matching(code, i)
                    continue
                m = re.compile(r'(\w+)\s*\(').match(code, i)
                if not m or (i > 0 and (code[i - 1].isalnum() or code[i - 1] in '_~')):
                    i += 1
                    continue
                close = matching(code, m.end() - 1)
                quals, k = after_parameters(code, close)
                if not re.search(r'\boverride\b', quals):
                    i = close
                    continue
                params = code[m.end():close - 1]
                start = definition_start(code, m.start())
                if k < len(code) and code[k] == '{':
                    body_end = matching(code, k)
                    rtype = return_type(code, start, m.start())
                    methods.append(Method(cls, m.group(1), params, path, start, k, body_end, rtype,
                                          (path, start, k)))
                    i = body_end
                else:
                    wanted.setdefault((cls, m.group(1)), []).append((params, (path, start, k)))
                    i = k + 1
    # Out of line: Class::name(...) qualifiers { ... } in any file of the shell.
    for path, (text, code) in files.items():
        for m in re.finditer(r'\b(\w+)::(\w+)\s*\(', code):
            decls = wanted.get((m.group(1), m.group(2)))
            if not decls:
                continue
            close = matching(code, m.end() - 1)
            _, k = after_parameters(code, close)
            if k >= len(code) or code[k] != '{':
                continue
            params = code[m.end():close - 1]
            # The declaration it defines: the one with the same parameter types.
            decl = next((d for d in decls if parameter_types(d[0]) == parameter_types(params)), decls[0])
            start = definition_start(code, m.start())
            rtype = return_type(code, start, m.start())
            method = Method(m.group(1), m.group(2), params, path, start, k, matching(code, k), rtype, decl[1])
            methods.append(method)
    # Overloads are told apart by their parameter types.
    count = {}
    for method in methods:
        count[method.key] = count.get(method.key, 0) + 1
    for method in methods:
        if count[method.key] > 1:
            method.key += '(' + parameter_types(method.params) + ')'
    for method in methods:
        text, code = files[method.path]
        method.line = text.count('\n', 0, method.start) + 1
        body = text[method.open + 1:method.close - 1]
        dpath, dstart, dend = method.declared
        dtext = files[dpath][0]
        said = [comments_in(body), comment_block_above(text, method.start),
                comment_block_above(dtext, dstart), comments_in(dtext[dstart:dend])]
        excuses = [re.search(re.escape(EXCUSE) + r'\s*(.*)', comment_words(c)) for c in said]
        excuse = next((e for e in excuses if e), None)
        if excuse:
            method.status, method.reason = 'excused', excuse.group(1)
        elif does_nothing(body, method.rtype):
            method.status, method.reason = 'empty', 'already does nothing'
    methods.sort(key=lambda x: (x.path, x.start))
    return methods, {p: t for p, (t, _) in files.items()}


def emptied_body(method):
    statements = default_body(method.rtype)
    return '{ ' + (statements + ' ' if statements else '') + '}'


def emptied(text, method):
    """The file's text with the method's body emptied."""
    return text[:method.open] + emptied_body(method) + text[method.close:]


# --- Copies of the tree and their builds ---------------------------------------------------------


def tree_files(root):
    out = subprocess.run(['git', '-C', root, 'ls-files', '-co', '--exclude-standard', '-z'],
                         check=True, capture_output=True).stdout.decode()
    return [p for p in out.split('\0') if p and os.path.isfile(os.path.join(root, p))]


def sync(root, dest, files):
    """Makes dest a copy of the files of root, writing only what differs, so that the build folder
    inside dest rebuilds only what changed (a rewritten file gets a new time, never an old one, so a
    file that held a mutant is compiled again)."""
    keep = set(files)
    for rel in files:
        src, dst = os.path.join(root, rel), os.path.join(dest, rel)
        with open(src, 'rb') as f:
            data = f.read()
        try:
            with open(dst, 'rb') as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, 'wb') as f:
                f.write(data)
            shutil.copymode(src, dst)
    for folder, dirs, names in os.walk(dest):
        rel_folder = os.path.relpath(folder, dest)
        if rel_folder == '.':
            dirs[:] = [d for d in dirs if d not in ('build', '.git')]
        for name in names:
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if rel not in keep:
                os.remove(os.path.join(folder, name))


CONFIGURE = ['-G', 'Ninja', '-DCMAKE_C_COMPILER=clang', '-DCMAKE_CXX_COMPILER=clang++',
             '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG',
             '-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG', '-DVT_TESTS=all']


class Test:
    def __init__(self, name, command, cwd, env):
        self.name, self.command, self.cwd, self.env = name, command, cwd, env
        self.target = os.path.basename(command[0])
        self.seconds = 60.0  # how long it runs unmutated (measured before the run)


def test_commands(build):
    """CTest name -> command line, read from the build folder's test files (CTest itself names a
    command only once its executable is built)."""
    out = {}
    for folder, _, names in os.walk(build):
        if 'CTestTestfile.cmake' not in names:
            continue
        with open(os.path.join(folder, 'CTestTestfile.cmake'), encoding='utf-8') as f:
            for m in re.finditer(r'^add_test\(\[=\[(.*?)\]=\]((?: "(?:[^"\\]|\\.)*")+)\)$', f.read(), re.M):
                out[m.group(1)] = [a.replace('\\"', '"') for a in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))]
    return out


def read_tests(build, pattern):
    out = subprocess.run(['ctest', '--test-dir', build, '--show-only=json-v1'], check=True,
                         capture_output=True, text=True).stdout
    commands = test_commands(build)
    tests = []
    for t in json.loads(out)['tests']:
        if not re.search(pattern, t['name']) or t['name'] not in commands:
            continue
        props = {p['name']: p['value'] for p in t.get('properties', [])}
        env = dict(v.split('=', 1) for v in props.get('ENVIRONMENT', []))
        command = [c for c in commands[t['name']] if not c.startswith('--gtest_output=')]
        tests.append(Test(t['name'], command, props.get('WORKING_DIRECTORY', build), env))
    return tests


class Slot:
    """One copy of the tree with its build folder."""

    def __init__(self, work, index, jobs):
        self.index = index
        self.src = os.path.join(work, f'slot-{index}')
        self.build = os.path.join(self.src, 'build')
        self.jobs = jobs
        self.current = None  # (path, original text) while a mutant is in the copy
        self.proc = None
        self.tests = {}      # CTest name -> Test, in this copy's build folder

    def prepare(self, root, files, log):
        os.makedirs(self.src, exist_ok=True)
        sync(root, self.src, files)
        # Configured every time: the tests' filters are read from the test files' suites then, and
        # a suite added since would not run.
        run = subprocess.run(['cmake', '-S', self.src, '-B', self.build] + CONFIGURE, capture_output=True, text=True)
        if run.returncode:
            raise RuntimeError(f'slot {self.index}: configure failed:\n{run.stdout}{run.stderr}')
        log(f'slot {self.index}: copy of the tree ready')

    def build_target(self, target, jobs=None):
        """Builds target; None when it built, else the compiler's first error lines."""
        run = subprocess.run(['ninja', '-C', self.build, f'-j{jobs or self.jobs}', target],
                             capture_output=True, text=True)
        if run.returncode == 0:
            return None
        lines = [line for line in run.stdout.split('\n') if 'error' in line]
        return '; '.join(lines[:3]) or run.stdout[-500:]

    def run_test(self, test, timeout, fail_fast=True):
        """Runs a test: (passed, what failed, seconds)."""
        env = dict(os.environ)
        env.update(test.env)
        env['VT_REUSE_ADDRESSES'] = '1'
        command = list(test.command) + (['--gtest_fail_fast'] if fail_fast else [])
        started = time.time()
        self.proc = subprocess.Popen(command, cwd=test.cwd, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        try:
            out, _ = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.stop()
            self.proc.communicate()
            return False, f'time-out after {timeout:.0f} s', time.time() - started
        finally:
            code = self.proc.returncode
            self.proc = None
        seconds = time.time() - started
        if code == 0:
            return True, '', seconds
        text = out.decode(errors='replace')
        failed = re.findall(r'^\[  FAILED  \] ([^\s,]+)', text, re.M)
        if failed:
            return False, failed[0], seconds
        return False, f'exit {code}' if code > 0 else f'signal {-code}', seconds

    def stop(self):
        proc = self.proc
        if proc and proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def mutate(self, method, text):
        path = os.path.join(self.src, method.path)
        self.current = (path, text)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(emptied(text, method))

    def restore(self):
        if self.current:
            path, text = self.current
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
            self.current = None


# --- Results -------------------------------------------------------------------------------------

HEADER = 'method\twhere\tstatus\ttest\twhat\tseconds\twhen\n'


def read_results(path):
    """method -> the last result line's fields."""
    out = {}
    if not os.path.isfile(path):
        return out
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if len(fields) >= 6 and fields[0] != 'method':
                out[fields[0]] = fields
    return out


class Results:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        if not os.path.isfile(path):
            with open(path, 'w', encoding='utf-8') as f:
                f.write(HEADER)

    def add(self, method, status, test='', what='', seconds=0.0):
        fields = [method.key, method.where(), status, test, what.replace('\t', ' '), f'{seconds:.0f}',
                  datetime.datetime.now().isoformat(timespec='seconds')]
        with self.lock, open(self.path, 'a', encoding='utf-8') as f:
            f.write('\t'.join(fields) + '\n')
        return fields


class Odds:
    """Which test to ask first about a method of a class: the one with the least expected time to
    a notice, its time over its chance, the chance learned from the methods of the class run so far
    (a test that noticed methods of a class is likely to notice the next one)."""

    def __init__(self, seconds, earlier):
        self.seconds = seconds  # test name -> how long it runs unmutated
        self.lock = threading.Lock()
        self.asked = {}    # (class, test) -> times asked
        self.noticed = {}  # (class, test) -> times it noticed
        for fields in earlier.values():
            cls = fields[0].split('::')[0]
            if fields[2] == 'noticed' and fields[3] in seconds:
                self.note(cls, fields[3], True)
            elif fields[2] == 'unnoticed':
                for name in seconds:
                    self.note(cls, name, False)

    def note(self, cls, test, noticed):
        with self.lock:
            self.asked[(cls, test)] = self.asked.get((cls, test), 0) + 1
            if noticed:
                self.noticed[(cls, test)] = self.noticed.get((cls, test), 0) + 1

    def order(self, cls):
        """The test names, the one to ask first first."""
        with self.lock:
            def expected(name):
                chance = (self.noticed.get((cls, name), 0) + 1) / (self.asked.get((cls, name), 0) + 2)
                return self.seconds[name] / chance
            return sorted(self.seconds, key=expected)


# --- The run -------------------------------------------------------------------------------------


def check(slot, method, text, odds, stopping):
    """Empties the method in the slot's copy and asks the tests until one fails: (status, test,
    what), or None when the run was stopped meanwhile."""
    slot.mutate(method, text)
    try:
        built = set()
        for name in odds.order(method.cls):
            test = slot.tests[name]
            if test.target not in built:
                error = slot.build_target(test.target)
                if stopping.is_set():
                    return None
                if error:
                    return 'uncompilable', '', error
                built.add(test.target)
            passed, what, _ = slot.run_test(test, timeout_of(test))
            if stopping.is_set():
                return None
            odds.note(method.cls, name, not passed)
            if not passed:
                return 'noticed', name, what
        return 'unnoticed', '', ''
    finally:
        slot.restore()


def timeout_of(test):
    # Side by side the copies slow each other down; a mutant that hangs a test is noticed.
    return 3 * test.seconds + 60


def summary(results, methods):
    """The figures and the unnoticed methods, grouped by class, from the results of `methods`."""
    keys = {m.key for m in methods}
    rows = [f for k, f in results.items() if k in keys]
    counts = {}
    for f in rows:
        counts[f[2]] = counts.get(f[2], 0) + 1
    lines = [f'{len(methods)} methods, {len(rows)} with a result: ' +
             ', '.join(f'{counts.get(s, 0)} {s}' for s in ('noticed', 'unnoticed', 'excused', 'empty', 'uncompilable'))]
    by_test = {}
    for f in rows:
        if f[2] == 'noticed':
            by_test[f[3]] = by_test.get(f[3], 0) + 1
    if by_test:
        lines.append('noticed by: ' + ', '.join(f'{t} {n}' for t, n in sorted(by_test.items(), key=lambda x: -x[1])))
    left = [f for f in rows if f[2] in ('unnoticed', 'uncompilable')]
    if left:
        lines.append('no test noticed:')
        group = None
        for f in sorted(left, key=lambda f: f[0]):
            cls = f[0].split('::')[0]
            if cls != group:
                lines.append(f'  {cls}')
                group = cls
            lines.append(f'    {f[0]}  {f[1]}' + ('  (did not compile emptied)' if f[2] == 'uncompilable' else ''))
    return '\n'.join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('methods', nargs='*', help='Class::method names to run (default: all)')
    parser.add_argument('--root', default=os.path.join(HERE, '..'), help='the tree (default: this script\'s)')
    parser.add_argument('--list', action='store_true', help='list the methods and what the check does with each')
    parser.add_argument('--show', metavar='METHOD', help='print the emptied definition of a method')
    parser.add_argument('--report', action='store_true', help='print the results file\'s figures and stop')
    parser.add_argument('--methods-file', help='a file naming a method first on each line')
    parser.add_argument('--sample', type=int, help='draw this many methods at random')
    parser.add_argument('--seed', type=int, default=1, help='the draw\'s seed (default 1)')
    parser.add_argument('--work', help='where the copies go (default: build-mutation/ in the tree, which git ignores)')
    parser.add_argument('--results', help='the results file (default: WORK/results.tsv)')
    parser.add_argument('--again', action='store_true', help='run methods that already have a result')
    parser.add_argument('--slots', type=int, default=4, help='copies run side by side (default 4)')
    parser.add_argument('--jobs', type=int, default=1, help='build jobs per copy while mutants run (default 1)')
    parser.add_argument('--tests', default=DEFAULT_TESTS, help='CTest names to ask (a regular expression)')
    parser.add_argument('--unnoticed-out', help='also write the unnoticed methods there, one a line with its file')
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    methods, texts = list_methods(root)
    if args.list:
        for m in methods:
            print(f'{m.key}\t{m.where()}\t{m.status}\t{m.rtype}' + (f'\t{m.reason}' if m.reason else ''))
        counts = {s: sum(1 for m in methods if m.status == s) for s in ('run', 'empty', 'excused')}
        print(f'{len(methods)} methods: {counts["run"]} to run, {counts["empty"]} already empty, '
              f'{counts["excused"]} excused', file=sys.stderr)
        return 0
    if args.show:
        found = [m for m in methods if m.key == args.show]
        if not found:
            sys.exit(f'mutate-shell: no method {args.show}')
        m = found[0]
        print(texts[m.path][m.start:m.open] + emptied_body(m))
        return 0

    work = os.path.abspath(args.work or os.path.join(root, 'build-mutation'))
    results_path = os.path.abspath(args.results or os.path.join(work, 'results.tsv'))
    chosen = methods
    names = list(args.methods)
    if args.methods_file:
        with open(args.methods_file, encoding='utf-8') as f:
            names += [line.split()[0] for line in f if line.strip() and not line.startswith('#')]
    if names:
        by_key = {m.key: m for m in methods}
        unknown = [n for n in names if n not in by_key]
        if unknown:
            sys.exit('mutate-shell: no such method: ' + ', '.join(unknown))
        chosen = [by_key[n] for n in dict.fromkeys(names)]
    if args.sample:
        chosen = random.Random(args.seed).sample(chosen, min(args.sample, len(chosen)))

    earlier = read_results(results_path)
    if args.report:
        print(summary(earlier, chosen))
        write_unnoticed(args.unnoticed_out, earlier, chosen)
        return 0

    results = Results(results_path)
    started = time.time()
    lock = threading.Lock()

    def log(line):
        with lock:
            print(f'[{time.strftime("%H:%M:%S")}] {line}', flush=True)

    todo = []
    for m in chosen:
        if m.key in earlier and not args.again:
            continue
        if m.status != 'run':
            earlier[m.key] = results.add(m, m.status, what=m.reason)
        else:
            todo.append(m)
    log(f'{len(chosen)} methods chosen, {len(todo)} to run in {min(args.slots, len(todo))} copies under {work}; '
        f'results in {results_path}')
    if todo:
        run_mutants(args, root, work, todo, texts, results, earlier, log)
    final = read_results(results_path)
    print(summary(final, chosen))
    print(f'wall time {datetime.timedelta(seconds=round(time.time() - started))}')
    write_unnoticed(args.unnoticed_out, final, chosen)
    return 0


def run_mutants(args, root, work, todo, texts, results, earlier, log):
    files = tree_files(root)
    slots = [Slot(work, i, args.jobs) for i in range(min(args.slots, len(todo)))]
    setup_jobs = max(1, 4 // len(slots))
    stopping = threading.Event()
    lock = threading.Lock()

    def each_slot(fn):
        """Runs fn(slot) for every slot side by side; a stop (Ctrl-C, SIGTERM) ends the running
        tests and lets each slot put its copy back before it returns."""
        errors = []

        def guarded(slot):
            try:
                fn(slot)
            except Exception as e:
                errors.append(f'slot {slot.index}: {e}')
                stopping.set()
                for other in slots:
                    other.stop()
        threads = [threading.Thread(target=guarded, args=(s,)) for s in slots]
        for t in threads:
            t.start()
        try:
            for t in threads:
                while t.is_alive():
                    t.join(1)
        except KeyboardInterrupt:
            log('stopping; the results so far are kept')
            stopping.set()
            for slot in slots:
                slot.stop()
            for t in threads:
                t.join()
            raise
        if errors:
            sys.exit('mutate-shell: ' + '\n'.join(errors))

    # The copies are made, built and run unmutated side by side: a test that fails on the tree as
    # it stands would notice every method, and the times it takes set the time-outs.
    measured = {}

    def setup(slot):
        slot.prepare(root, files, log)
        slot.tests = {t.name: t for t in read_tests(slot.build, args.tests)}
        for target in dict.fromkeys(t.target for t in slot.tests.values()):
            error = slot.build_target(target, setup_jobs)
            if error:
                raise RuntimeError(f'{target} does not build: {error}')
        for t in slot.tests.values():
            if stopping.is_set():
                return
            passed, what, seconds = slot.run_test(t, 900, fail_fast=False)
            if not passed:
                raise RuntimeError(f'{t.name} fails on the tree as it stands: {what}')
            with lock:
                measured[t.name] = max(measured.get(t.name, 0), seconds)
        log(f'slot {slot.index}: built, {len(slot.tests)} tests pass unmutated')

    each_slot(setup)
    names = sorted(slots[0].tests)
    if not names:
        sys.exit(f'mutate-shell: no test is named like {args.tests}')
    for slot in slots:
        for name, t in slot.tests.items():
            t.seconds = measured[name]
    log('tests, unmutated: ' + ', '.join(f'{n} {measured[n]:.0f} s' for n in names))
    odds = Odds({n: measured[n] for n in names}, earlier)
    queue = list(todo)
    done = [0]

    def worker(slot):
        while not stopping.is_set():
            with lock:
                if not queue:
                    return
                method = queue.pop(0)
            began = time.time()
            outcome = check(slot, method, texts[method.path], odds, stopping)
            if outcome is None:
                return
            status, test, what = outcome
            seconds = time.time() - began
            results.add(method, status, test, what, seconds)
            with lock:
                done[0] += 1
                n = done[0]
            said = f' by {test} ({what})' if test else f' ({what})' if what else ''
            log(f'{n}/{len(todo)} {method.key}: {status}{said}, {seconds:.0f} s')

    each_slot(worker)


def write_unnoticed(path, results, methods):
    if not path:
        return
    keys = {m.key for m in methods}
    with open(path, 'w', encoding='utf-8') as f:
        for k, fields in sorted(results.items()):
            if k in keys and fields[2] in ('unnoticed', 'uncompilable'):
                f.write(f'{k}\t{fields[1]}\n')


def interrupted(signum, frame):
    raise KeyboardInterrupt


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, interrupted)
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
