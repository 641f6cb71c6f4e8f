#!/usr/bin/env python3
"""check-kept-pointers.py [ROOT]: no window or world object is kept across calls by a raw pointer.

A validated object (ValidatedObject and every class derived from it: every window, every drawn world
object, the effect sequences) may be deleted while others point at it, and the allocator hands its
block to the next object at once; a raw pointer kept across calls then passes an address check for
whatever took its place. So every member or module-level variable that holds such a pointer is a
KeptPtr<T>, which keeps the object's identity beside its address. This check lists the raw ones:
data members of classes and structs, and variables at namespace scope, whose type holds a T* in any
way: T*, an array of T* of any number of dimensions, a template of any name with T* among its
arguments at any depth (a container, a pair, an optional), or a type alias of any of these (or of T
itself), however many lines the declaration takes. Locals inside function bodies are not kept
across calls and are not listed; nor are the parameters of a function type (std::function<void(T*)>).

A raw pointer that is the owner's own structure, kept right by the pointed-at object's destructor
(the sibling and child links of the window lists, the draw lists' links), carries the comment
"kept raw:" with the reason on one of its lines; it is then allowed.

The self-test is tests/scripts/check_kept_pointers_test.py. ROOT defaults to the repository.
"""
import os
import re
import subprocess
import sys

ALLOW = 'kept raw:'

# Words that start a statement that declares no variable.
NOT_A_VARIABLE = {'using', 'typedef', 'friend', 'return', 'static_assert', 'template', 'class', 'struct',
                  'union', 'enum', 'namespace', 'concept', 'requires', 'asm'}
SPECIFIERS = {'static', 'inline', 'mutable', 'thread_local', 'constexpr', 'constinit', 'extern', 'volatile',
              'const'}


def strip_comments_keep_lines(text):
    """Comments, string literals and preprocessor lines blanked out; the line structure stays.
    Returns (code, comments per line) so that an allowance comment can still be read."""
    out = []
    comments = {}
    i, n, line = 0, len(text), 1
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == '#':
            # A directive, with its continuation lines.
            j = i
            while True:
                k = text.find('\n', j)
                k = n if k < 0 else k
                if k > j and text[k - 1] == '\\' and k < n:
                    j = k + 1
                    continue
                break
            chunk = text[i:k]
            line += chunk.count('\n')
            out.append(''.join('\n' if ch == '\n' else ' ' for ch in chunk))
            i = k
            continue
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
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ''))
            i = j + 1 if j < n and text[j] == c else j
            at_line_start = False
            continue
        else:
            if c == '\n':
                line += 1
            out.append(c)
            i += 1
        if c == '\n':
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
    return ''.join(out), comments


def statements(code):
    """Each statement of the code whose scope is a class or struct body or a namespace (kept across
    calls), as (first line, last line, text): the text from the end of the statement before (a ';',
    '{' or '}', or an access specifier's ':') to its own ';' or '{'. A statement inside a function
    body or an initialiser is not kept and not given."""
    out = []
    stack = [True]  # file scope
    line = 1
    start, start_line = 0, 1
    for i, c in enumerate(code):
        if c in ';{':
            if stack[-1]:
                text = code[start:i]
                first = start_line + code[start:start + len(text) - len(text.lstrip())].count('\n')
                out.append((first, line, text))
            if c == '{':
                head = ' '.join(code[start:i].split())
                if re.search(r'\bnamespace\b[^;(){}]*$|\bextern\s*"\s*"$', head):
                    stack.append(True)
                elif re.search(r'\b(class|struct|union)\b[^;(){}=]*$', head) and stack[-1]:
                    stack.append(True)
                else:
                    stack.append(False)
            start, start_line = i + 1, line
        elif c == '}':
            if len(stack) > 1:
                stack.pop()
            start, start_line = i + 1, line
        elif c == ':' and re.search(r'\b(public|private|protected)\s*$', code[start:i]):
            start, start_line = i + 1, line
        if c == '\n':
            line += 1
    return out


def split_top(text, seps):
    """The text cut at each of `seps` that lies outside (), [], <> and {}."""
    parts, depth, begin = [], 0, 0
    for i, c in enumerate(text):
        if c in '([<{':
            depth += 1
        elif c in ')]>}':
            depth -= 1
        elif c in seps and depth == 0:
            parts.append(text[begin:i])
            begin = i + 1
    parts.append(text[begin:])
    return parts


def outside_angles(text):
    """The text without what lies between a template's angle brackets, at any depth."""
    out, depth = [], 0
    for c in text:
        if c == '<':
            depth += 1
        elif c == '>':
            depth = max(depth - 1, 0)
        elif depth == 0:
            out.append(c)
    return ''.join(out)


def without_function_types(text):
    """The text with every function type taken out, its result and parameters with it
    (CGump* (*)(int), void(CGump*)): a function's result or parameter keeps no object."""
    while True:
        shorter = re.sub(r'[^<>,()]*\([^()]*\)', '', text)
        if shorter == text:
            return text
        text = shorter


class Types:
    """The validated classes and every alias of one, and the aliases of types that hold a raw pointer
    to one."""

    def __init__(self, valid):
        self.valid = set(valid)
        self.holders = set()

    def holds_raw(self, type_text):
        type_text = without_function_types(type_text)
        names = '|'.join(sorted(self.valid, key=len, reverse=True))
        if names and re.search(r'\b(?:%s)\s*(?:const\s*)?\*' % names, type_text):
            return True
        return any(re.search(r'\b%s\b' % re.escape(h), type_text) for h in self.holders)

    def learn_aliases(self, all_statements):
        """Aliases (using A = T; typedef T A;) of a validated class, or of a type holding a raw pointer
        to one, until no more are found."""
        aliases = []
        for text in all_statements:
            flat = ' '.join(text.split())
            m = re.match(r'^(?:template\s*<[^;]*>\s*)?using\s+(\w+)\s*=\s*(?:typename\s+)?(.+)$', flat)
            if m:
                aliases.append((m.group(1), m.group(2)))
                continue
            m = re.match(r'^typedef\s+(.+?)\s*\b(\w+)\s*(?:\[[^\]]*\]\s*)*$', flat)
            if m:
                aliases.append((m.group(2), m.group(1)))
        changed = True
        while changed:
            changed = False
            for name, target in aliases:
                if name in self.valid or name in self.holders:
                    continue
                bare = re.sub(r'\b(?:const|volatile)\b|\s', '', target).split('::')[-1]
                if bare in self.valid:
                    self.valid.add(name)
                    changed = True
                elif self.holds_raw(target):
                    self.holders.add(name)
                    changed = True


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


def holds_raw_variable(text, types):
    """Whether a statement declares a variable whose type holds a raw pointer to a validated
    object."""
    flat = ' '.join(text.split())
    flat = re.sub(r'\[\[[^\]]*\]\]', ' ', flat).strip()
    if not flat or flat.split(' ')[0].rstrip(':') in NOT_A_VARIABLE or re.search(r'\boperator\b', flat):
        return False
    declared = split_top(flat, '=')[0]
    # A function, a function pointer or a macro's use: a parenthesis outside a template's arguments.
    if '(' in outside_angles(declared):
        return False
    declarators = split_top(declared, ',')
    words = declarators[0].split(' ')
    while words and words[0] in SPECIFIERS:
        words.pop(0)
    first = ' '.join(words)
    m = re.match(r'^(.*?)\s*\b(\w+)\s*((?:\[[^\]]*\]\s*)*)$', first)
    if not m or not re.search(r'\w', m.group(1)) or m.group(2) in SPECIFIERS:
        return False
    base = m.group(1)
    if types.holds_raw(base):
        return True
    # T a, *b: the pointer may be a later declarator's.
    stem = re.sub(r'[\s*&]+$', '', base)
    return stem.split('::')[-1].strip() in types.valid and any(d.strip().startswith('*') for d in declarators[1:])


def findings(sources):
    parsed = {}
    for path, text in sorted(sources.items()):
        code, comments = strip_comments_keep_lines(text)
        parsed[path] = (text, comments, statements(code))
    types = Types(validated_classes(sources))
    # Aliases at namespace scope and in classes (a class's own alias types its members).
    types.learn_aliases([t for _, _, stmts in parsed.values() for _, _, t in stmts])
    out = []
    for path, (text, comments, stmts) in parsed.items():
        lines = text.splitlines()
        for first, last, stmt in stmts:
            if not holds_raw_variable(stmt, types):
                continue
            if any(ALLOW in c for n in range(first, last + 1) for c in comments.get(n, [])):
                continue
            out.append(f'{path}:{first}: {lines[first - 1].strip()}')
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else subprocess.run(
        ['git', 'rev-parse', '--show-toplevel'], capture_output=True, text=True).stdout.strip()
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
