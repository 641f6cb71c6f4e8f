#!/usr/bin/env python3
"""Holds the upward service interfaces to the rule of docs/architecture.md ("Calling upward"):
every interface listed there exists, has no method with a body (in the class or out of line), has
its null implementation beside it, and every class in the code that a ServiceSlot holds or whose
name ends in Services/Senders is listed. The shell (client/app/) implements interfaces, never
their null implementations; where a shell method's whole body is empty or one log line, a comment
says why, and no branch of a shell method only logs. Prints each breach and fails.

check-services.py [ROOT]: the tree to check (default: the one this script is in)."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
os.chdir(root)

doc = open('docs/architecture.md', encoding='utf-8').read()
block = re.search(r'<!-- upward-services -->(.*?)<!-- /upward-services -->', doc, re.S)
if not block:
    sys.exit('check-services: no <!-- upward-services --> list in docs/architecture.md')
listed = {}
for m in re.finditer(r'^- `([\w/.]+\.h)`:\s*(.+)$', block.group(1), re.M):
    for name in re.findall(r'`(\w+)`', m.group(2).split('(')[0]):
        listed[name] = 'client/' + m.group(1)

sources = {}
for top in ('client', 'cshared'):
    for d, _, files in os.walk(top):
        for f in files:
            if f.endswith(('.h', '.cpp')):
                p = os.path.join(d, f)
                sources[p] = open(p, encoding='utf-8', errors='replace').read()


def strip_comments(t):
    t = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), t, flags=re.S)
    return re.sub(r'//[^\n]*', '', t)


code = {p: strip_comments(t) for p, t in sources.items()}
bad = []


def class_body(text, name):
    m = re.search(r'\b(?:class|struct)\s+' + name + r'\b\s*(?:final\s*)?(?::[^{;]*)?\{', text)
    if not m:
        return None
    i = j = m.end()
    depth = 1
    while j < len(text) and depth:
        depth += {'{': 1, '}': -1}.get(text[j], 0)
        j += 1
    return text[i:j - 1]


def top_level_members(body):
    level, start, out = 0, 0, []
    for k, ch in enumerate(body):
        if ch == '{':
            level += 1
        elif ch == '}':
            level -= 1
            if level == 0:
                out.append(body[start:k + 1])
                start = k + 1
        elif ch == ';' and level == 0:
            out.append(body[start:k + 1])
            start = k + 1
    return out


# Every interface in the code is listed.
found = set()
for t in code.values():
    found |= set(re.findall(r'ServiceSlot<\s*(\w+)\s*,', t))
    for m in re.finditer(r'\b(?:class|struct)\s+(\w+(?:Services|Senders))\s*(?:final\s*)?(:[^{;]*)?\{', t):
        if not m.group(2) and re.search(r'\bvirtual\b', class_body(t, m.group(1)) or ''):
            found.add(m.group(1))
for name in sorted(found - set(listed)):
    bad.append(f'{name}: an upward service interface that docs/architecture.md does not list')

for name, header in sorted(listed.items()):
    text = code.get(header)
    body = class_body(text, name) if text else None
    if body is None:
        bad.append(f'{header}: no interface {name} (listed in docs/architecture.md)')
        continue
    for mem in top_level_members(body):
        s = ' '.join(mem.split())
        s = re.sub(r'^(?:(?:public|protected|private)\s*:\s*)+', '', s)
        head = s.split('(')[0]
        if '(' not in s or '~' in head or re.match(r'(?:class|struct|enum|union)\b', s):
            continue
        # A virtual method is pure; any other method has no body, which would do the work of
        # the layer above here.
        if re.search(r'\bvirtual\b', s) and not re.search(r'=\s*0\s*;$', s):
            bad.append(f'{header}: {name}: a method that is not pure: {s[:100]}')
        elif not re.search(r'\bvirtual\b', s) and s.endswith('}'):
            bad.append(f'{header}: {name}: a method with a body: {s[:100]}')
    if not re.search(r'\bclass\s+Null' + name + r'\b[^{;]*\bpublic\s+' + name + r'\b', text):
        bad.append(f'{header}: no Null{name} beside the interface')
    for p, t in code.items():
        for m in re.finditer(r'(?<!\w)' + name + r'::(\w+)\s*\(', t):
            if m.group(1) not in ('Get',) and not re.search(r'\bstatic\b[^;]*\b' + m.group(1) + r'\s*\(', body):
                bad.append(f'{p}: {name}::{m.group(1)} has a body out of line')

# The shell implements the interfaces themselves.
for p, t in code.items():
    if not p.startswith('client/app/'):
        continue
    for m in re.finditer(r'\b(?:class|struct)\s+(\w+)[^{;(]*:[^{;]*\bNull(\w+)\b', t):
        if m.group(2) in listed:
            bad.append(f'{p}: {m.group(1)} derives from Null{m.group(2)}: the shell implements {m.group(2)}')

# --- The shell's own bodies ---------------------------------------------------------------------
# A shell method whose whole body is empty or one log line does nothing in the running client:
# that may be the honest answer, and then a comment (in the body or just above it) says why. A
# branch of a shell method that does nothing but log (a line saying the effect "waits for"
# something) is an effect left unbuilt behind a method that looks implemented: it fails.


def blank(text):
    """The text with comments and the insides of string and character literals turned to blanks,
    every other character (newlines too) where it was, and a mask of the comment characters."""
    out, mask = list(text), [False] * len(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out[i], mask[i] = ' ', True
                i += 1
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if text[k] != '\n':
                    out[k] = ' '
                mask[k] = True
            i = end
        elif c in '"\'':
            i += 1
            while i < n and text[i] != c and text[i] != '\n':
                if text[i] == '\\':
                    out[i] = ' '
                    i += 1
                if i < n:
                    out[i] = ' '
                    i += 1
            i += 1
        else:
            i += 1
    return ''.join(out), mask


def matching(code, i):
    """The index after the bracket that closes the one at i."""
    pairs = {'(': ')', '{': '}', '[': ']'}
    opening, closing = code[i], pairs[code[i]]
    depth = 0
    for k in range(i, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(code)


LOG_CALL = re.compile(r'^VTReport::\w+\s*\(.*\)\s*;$', re.S)
CAST_AWAY = re.compile(r'\(\s*void\s*\)\s*[\w.>-]+\s*;')


def statements(body):
    """The body's text without statements that only cast a parameter away, squeezed."""
    return ' '.join(CAST_AWAY.sub(' ', body).split())


def log_only(text):
    s = statements(text)
    if s.startswith('{') and s.endswith('}'):
        s = s[1:-1].strip()
    return bool(LOG_CALL.match(s)) and s.count(';') == 1


def branches(body):
    """The statements of each if and else branch of a body (blanked code)."""
    out = []
    for m in re.finditer(r'\b(if\s*\(|else\b)', body):
        k = m.end()
        if m.group(1).startswith('if'):
            k = matching(body, m.end() - 1)
        while k < len(body) and body[k].isspace():
            k += 1
        if body.startswith('if', k) and m.group(1) == 'else':
            continue
        end = matching(body, k) if k < len(body) and body[k] == '{' else body.find(';', k) + 1
        if end > k:
            out.append((k, body[k:end]))
    return out


def comment_near(text, mask, start, end):
    """A comment inside [start, end) or on the lines just above start."""
    if any(mask[start:end]):
        return True
    line_start = text.rfind('\n', 0, start) + 1
    above = text.rfind('\n', 0, max(line_start - 1, 0)) + 1
    previous = text[above:line_start - 1] if line_start > 0 else ''
    return previous.strip().startswith(('//', '/*', '*'))


interface_methods = {}
for name, header in listed.items():
    body = class_body(code.get(header, ''), name) or ''
    methods = set()
    for mem in top_level_members(body):
        flat = ' '.join(mem.split())
        if re.search(r'\bvirtual\b', flat) and re.search(r'=\s*0\s*;$', flat):
            found_name = re.search(r'(\w+)\s*\($', flat.split('(')[0] + '(')
            if found_name:
                methods.add(found_name.group(1))
    interface_methods[name] = methods

shell_files = {p: t for p, t in sources.items() if p.startswith(os.path.join('client', 'app') + os.sep)}
blanked = {p: blank(t) for p, t in shell_files.items()}
shell_classes = {}
for p, (b, _) in blanked.items():
    for m in re.finditer(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{', b):
        methods = set()
        for base in re.findall(r'\w+', m.group(2)):
            methods |= interface_methods.get(base, set())
        # An interface declared here has its null implementation here too: doing nothing is its job.
        if methods and not m.group(1).startswith('Null'):
            shell_classes.setdefault(m.group(1), set()).update(methods)


def definition_body(b, after_paren):
    """Where the body of a function whose parameter list ends at after_paren opens; None for a
    declaration or a call."""
    q = re.compile(r'\s*(?:(?:const|override|final|noexcept)\b\s*)*').match(b, after_paren)
    k = q.end()
    return k if k < len(b) and b[k] == '{' else None


definitions = []
for p, (b, _) in blanked.items():
    # Out of line: Class::method(...) { ... }
    for m in re.finditer(r'\b(\w+)::(\w+)\s*\(', b):
        cls, method = m.group(1), m.group(2)
        if method not in shell_classes.get(cls, ()):
            continue
        k = definition_body(b, matching(b, m.end() - 1))
        if k is not None:
            definitions.append((p, cls, method, m.start(), k, matching(b, k)))
    # In the class: method(...) override { ... }
    for m in re.finditer(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:[^{;]*\{', b):
        cls = m.group(1)
        if cls not in shell_classes:
            continue
        start, end = m.end(), matching(b, m.end() - 1) - 1
        i = start
        while i < end:
            c = b[i]
            if c == '{':
                i = matching(b, i)
                continue
            mm = re.compile(r'(\w+)\s*\(').match(b, i)
            if mm and (i == 0 or not (b[i - 1].isalnum() or b[i - 1] == '_')):
                close = matching(b, mm.end() - 1)
                k = definition_body(b, close)
                if mm.group(1) in shell_classes[cls] and k is not None:
                    definitions.append((p, cls, mm.group(1), i, k, matching(b, k)))
                    i = matching(b, k)
                    continue
                i = close
                continue
            i += 1

for p, cls, method, start, open_brace, close in definitions:
    b, mask = blanked[p]
    text = shell_files[p]
    where = f'{p}:{text.count(chr(10), 0, start) + 1}: {cls}::{method}'
    inner = b[open_brace + 1:close - 1]
    if (not statements(inner) or log_only(inner)) and not comment_near(text, mask, start, close):
        bad.append(f'{where}: does nothing but {"log" if statements(inner) else "return"} and no comment says why')
    for _, branch in branches(inner):
        if log_only(branch):
            bad.append(f'{where}: a branch that only logs: the effect it stands for is not built')

for line in bad:
    print(line)
if bad:
    sys.exit(1)
print(f'check-services: {len(listed)} upward service interfaces, every method pure, each with its null '
      f'implementation; {len(definitions)} shell methods, none doing nothing without saying why')
