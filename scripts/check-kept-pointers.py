#!/usr/bin/env python3
"""check-kept-pointers.py [--self-test]: no window or world object is kept across calls by a raw pointer.

A validated object (ValidatedObject and every class derived from it: every window, every drawn world
object, the effect sequences) may be deleted while others point at it, and the allocator hands its
block to the next object at once; a raw pointer kept across calls then passes an address check for
whatever took its place. So every member or module-level variable that holds such a pointer is a
KeptPtr<T>, which keeps the object's identity beside its address. This check lists the raw ones:
data members of classes and structs, and variables at namespace scope, of type T*, T*[N] or a
standard container of T*. Locals inside function bodies are not kept across calls and are not listed.

A raw pointer that is the owner's own structure, kept right by the pointed-at object's destructor
(the sibling and child links of the window lists, the draw lists' links), carries the comment
"kept raw:" with the reason on its line; it is then allowed.
"""
import os
import re
import subprocess
import sys

ALLOW = 'kept raw:'


def strip_comments_keep_lines(text):
    """Comments and string literals blanked out; the line structure stays. Returns (code, comments
    per line) so that an allowance comment can still be read."""
    out = []
    comments = {}
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            comments.setdefault(line, []).append(text[i:j])
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            chunk = text[i:j]
            comments.setdefault(line, []).append(chunk)
            line += chunk.count('\n')
            out.append(''.join('\n' if ch == '\n' else ' ' for ch in chunk))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n else ''))
            i = j + 1
        else:
            if c == '\n':
                line += 1
            out.append(c)
            i += 1
    return ''.join(out), comments


def validated_classes(sources):
    bases = {}
    for text in sources.values():
        for m in re.finditer(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{', text):
            names = re.findall(r'(\w+)(?:<[^>]*>)?', m.group(2))
            bases.setdefault(m.group(1), set()).update(
                b for b in names if b not in ('public', 'private', 'protected', 'virtual'))
    valid = {'ValidatedObject'}
    changed = True
    while changed:
        changed = False
        for name, bs in bases.items():
            if name not in valid and bs & valid:
                valid.add(name)
                changed = True
    return valid


def kept_scopes(code):
    """For each line, whether its statements lie in a class/struct body or at namespace scope (True),
    or inside a function body or an initialiser (False)."""
    line_kept = {}
    stack = [True]  # file scope
    line = 1
    i, n = 0, len(code)
    last_stmt_start = 0
    while i < n:
        c = code[i]
        if c == '\n':
            line += 1
        elif c == '{':
            head = code[last_stmt_start:i]
            head_flat = ' '.join(head.split())
            if re.search(r'\b(namespace)\b[^;(){}]*$', head_flat) or head_flat.endswith('extern "C"'):
                stack.append(True)
            elif re.search(r'\b(class|struct|union)\b[^;(){}=]*$', head_flat) and stack[-1]:
                stack.append(True)
            else:
                stack.append(False)
            last_stmt_start = i + 1
        elif c == '}':
            if len(stack) > 1:
                stack.pop()
            last_stmt_start = i + 1
        elif c == ';' or (c == ':' and re.search(r'\b(public|private|protected)\s*$', code[last_stmt_start:i])):
            last_stmt_start = i + 1
        line_kept.setdefault(line, stack[-1])
        if c == '\n':
            line_kept[line] = stack[-1]
        i += 1
    return line_kept


def findings(sources):
    valid = validated_classes(sources)
    names = '|'.join(sorted(valid, key=len, reverse=True))
    decl = re.compile(
        r'^\s*(?:(?:static|inline|mutable|thread_local)\s+)*(?:const\s+)?'
        r'(?:std::(?:vector|array|list|deque|map|unordered_map|set|unordered_set|pair)<[^;]*?\b(?:%s)\s*(?:const\s*)?\*[^;]*>'
        r'|(?:%s)\s*(?:const\s*)?\*+)\s*(?:const\s+)?\w+\s*(?:\[[^\]]*\])?\s*(?:=\s*(?:nullptr|\{[^}]*\}|\w+))?\s*;'
        % (names, names))
    out = []
    for path, text in sorted(sources.items()):
        code, comments = strip_comments_keep_lines(text)
        scopes = kept_scopes(code)
        for number, line in enumerate(code.split('\n'), 1):
            if not decl.match(line) or not scopes.get(number, False):
                continue
            if any(ALLOW in c for c in comments.get(number, [])):
                continue
            out.append(f'{path}:{number}: {text.splitlines()[number - 1].strip()}')
    return out


def self_test():
    fixture = {
        'a.h': (
            'class ValidatedObject {};\n'
            'class CGump : public ValidatedObject {\n'
            '    CGump* next = nullptr; // kept raw: the list link\n'
            '    CGump* owner = nullptr;\n'
            '    KeptPtr<CGump> fine;\n'
            '    void f() { CGump* local = nullptr; (void)local; }\n'
            '};\n'
            'struct State {\n'
            '    std::vector<CGump*> windows;\n'
            '    int count = 0;\n'
            '};\n'
            'namespace n {\n'
            'CGump* current = nullptr;\n'
            'void g()\n'
            '{\n'
            '    CGump* walk = nullptr;\n'
            '    struct Local { int x; };\n'
            '}\n'
            '}\n'),
    }
    got = [f.split(': ', 1)[0] for f in findings(fixture)]
    want = ['a.h:4', 'a.h:9', 'a.h:13']
    if got != want:
        sys.exit(f'check-kept-pointers: self-test found {got}, expected {want}')
    print('check-kept-pointers: self-test passed')


def main():
    if '--self-test' in sys.argv:
        self_test()
        return
    root = subprocess.run(['git', 'rev-parse', '--show-toplevel'], capture_output=True, text=True).stdout.strip()
    files = subprocess.run(['git', '-C', root, 'ls-files', 'client', 'cshared'], capture_output=True,
                           text=True).stdout.split()
    sources = {f: open(os.path.join(root, f), errors='replace').read() for f in files if f.endswith(('.h', '.cpp'))}
    found = findings(sources)
    if found:
        print('check-kept-pointers: windows or world objects kept by a raw pointer (keep a KeptPtr, or say '
              'why it is the owner\'s own structure with a "kept raw:" comment):')
        print('\n'.join(found))
        sys.exit(1)
    print('check-kept-pointers: every window and world object kept across calls is kept with its identity')


if __name__ == '__main__':
    main()
