#!/usr/bin/env python3
"""Holds the upward service interfaces to the rule of docs/architecture.md ("Calling upward"):
every interface listed there exists, has no method with a body (in the class or out of line), has
its null implementation beside it, and every class in the code that a ServiceSlot holds or whose
name ends in Services/Senders is listed. The shell (client/app/) implements interfaces, never
their null implementations. Prints each breach and fails."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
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

for line in bad:
    print(line)
if bad:
    sys.exit(1)
print(f'check-services: {len(listed)} upward service interfaces, every method pure, each with its null implementation')
