#!/usr/bin/env python3
"""scripts/mutate-shell.py's lister and emptier on a small shell of its own: which methods it
finds, which it leaves alone, and that every emptied file still compiles."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'mutate-shell.py')
# The script is loaded as a module; no compiled copy of it is left beside it.
sys.dont_write_bytecode = True
found = importlib.util.spec_from_file_location('mutate_shell', SCRIPT)
mutate = importlib.util.module_from_spec(found)
found.loader.exec_module(mutate)

INTERFACE = """\
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Window {
    virtual ~Window() = default;
    virtual void Draw() = 0;
};

class ThingServices {
public:
    virtual ~ThingServices() = default;
    virtual void moved(int to) = 0;
    virtual bool known(uint32_t serial) const = 0;
    virtual Window* find(int kind) = 0;
    virtual const std::vector<int>& list() = 0;
    virtual const std::string& name() = 0;
    virtual void gone(int serial) = 0;
    virtual int count() = 0;
    virtual void hidden() = 0;
    virtual void put(int value) = 0;
    virtual void put(const std::string& text) = 0;
    virtual std::string title(int kind, const std::string& fallback = {}) = 0;
};
"""

HEADER = """\
// The shell's things.
#pragma once

#include "world/Thing.h"

enum class Mode : uint8_t { Off, On };

class AppThing : public ThingServices {
public:
    ~AppThing() override;
    void moved(int to) override;
    bool known(uint32_t serial) const override;
    Window* find(int kind) override { return kind ? m_windows[0] : nullptr; }
    const std::vector<int>& list() override { return m_list; }
    // The name the server gave it.
    const std::string& name() override
    {
        return m_name;
    }
    // A thing leaves nothing behind in the shell.
    void gone(int /*serial*/) override {}
    int count() override { return 0; }
    void hidden() override;
    void put(int value) override;
    void put(const std::string& text) override;
    std::string title(int kind, const std::string& fallback = {}) override;

private:
    int m_at = Start();
    static int Start() { return 1; }
    Window* m_windows[1] = {};
    std::vector<int> m_list;
    std::string m_name;
};

class NullThing : public ThingServices {
public:
    void moved(int) override {}
    bool known(uint32_t) const override { return false; }
    Window* find(int) override { return nullptr; }
    const std::vector<int>& list() override { static std::vector<int> none; return none; }
    const std::string& name() override { static std::string none; return none; }
    void gone(int) override {}
    int count() override { return 0; }
    void hidden() override {}
    void put(int) override {}
    void put(const std::string&) override {}
    std::string title(int, const std::string&) override { return {}; }
};
"""

SOURCE = """\
#include "app/AppThing.h"

#include <cstdio>

void AppThing::moved(int to)
{
    m_at = to; // where it went
}

AppThing::~AppThing() = default;

bool AppThing::known(uint32_t serial) const
{
    return serial != 0 && m_at > 0;
}

// no test sees this: the thing hides only from a window that no test opens; a row that opens it
// would show it.
void AppThing::hidden()
{
    std::puts("hidden");
}

void AppThing::put(int value)
{
    m_list.push_back(value);
}

void AppThing::put(const std::string& text)
{
    m_name = text;
}

std::string AppThing::title(int kind, const std::string& fallback)
{
    return kind ? "a thing" : fallback;
}
"""

# Each method: its status, the line its definition starts on, and its emptied body.
EXPECTED = {
    'AppThing::moved': ('run', 'client/app/AppThing.cpp:5', '{ }'),
    'AppThing::known': ('run', 'client/app/AppThing.cpp:12', '{ return {}; }'),
    'AppThing::find': ('run', 'client/app/AppThing.h:13', '{ return {}; }'),
    'AppThing::list': ('run', 'client/app/AppThing.h:14',
                       '{ static std::remove_cvref_t<const std::vector<int>> vtEmptied{}; return vtEmptied; }'),
    'AppThing::name': ('run', 'client/app/AppThing.h:16',
                       '{ static std::remove_cvref_t<const std::string> vtEmptied{}; return vtEmptied; }'),
    'AppThing::gone': ('empty', 'client/app/AppThing.h:21', '{ }'),
    'AppThing::count': ('empty', 'client/app/AppThing.h:22', '{ return {}; }'),
    'AppThing::hidden': ('excused', 'client/app/AppThing.cpp:19', '{ }'),
    'AppThing::put(int)': ('run', 'client/app/AppThing.cpp:24', '{ }'),
    'AppThing::put(const std::string&)': ('run', 'client/app/AppThing.cpp:29', '{ }'),
    'AppThing::title': ('run', 'client/app/AppThing.cpp:34', '{ return {}; }'),
}


class MutateShell(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp()
        for path, text in {'client/world/Thing.h': INTERFACE, 'client/app/AppThing.h': HEADER,
                           'client/app/AppThing.cpp': SOURCE}.items():
            os.makedirs(os.path.join(cls.root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(cls.root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        cls.methods, cls.texts = mutate.list_methods(cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def test_finds_every_override_of_the_shell_and_what_to_do_with_it(self):
        # Not the destructor, not the null implementation, not a member's initialiser.
        self.assertEqual(sorted(m.key for m in self.methods), sorted(EXPECTED))
        for m in self.methods:
            status, where, body = EXPECTED[m.key]
            with self.subTest(m.key):
                self.assertEqual((m.status, m.where(), mutate.emptied_body(m)), (status, where, body))
        hidden = next(m for m in self.methods if m.key == 'AppThing::hidden')
        self.assertTrue(hidden.reason.startswith('the thing hides only'), hidden.reason)

    def test_an_excuse_or_an_empty_body_is_only_where_the_check_finds_it(self):
        cases = [
            ('an excuse above the declaration in the class',
             HEADER.replace('    void moved(int to) override;',
                            '    // no test sees this: only a log reads it\n    void moved(int to) override;'),
             SOURCE, 'AppThing::moved', 'excused'),
            ('an excuse in the body', HEADER,
             SOURCE.replace('m_at = to; // where it went', 'm_at = to; // no test sees this: nothing reads it'),
             'AppThing::moved', 'excused'),
            ('an excuse above another method does not reach this one', HEADER,
             SOURCE.replace('// no test sees this', '// no test sees this').replace(
                 'void AppThing::put(int value)', '// no test sees this: x\nvoid AppThing::put(int value)'),
             'AppThing::put(const std::string&)', 'run'),
            ('a body returning a string literal does something', HEADER,
             SOURCE.replace('return kind ? "a thing" : fallback;', 'return "";'), 'AppThing::title', 'run'),
            ('a body that only casts its parameters away is empty', HEADER,
             SOURCE.replace('m_at = to; // where it went', '(void)to;'), 'AppThing::moved', 'empty'),
            ('returning false is already empty', HEADER,
             SOURCE.replace('return serial != 0 && m_at > 0;', '(void)serial;\n    return false;'),
             'AppThing::known', 'empty'),
        ]
        for name, header, source, key, status in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {'client/world/Thing.h': INTERFACE, 'client/app/AppThing.h': header,
                                   'client/app/AppThing.cpp': source}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                        f.write(text)
                methods, _ = mutate.list_methods(root)
                self.assertEqual(next(m.status for m in methods if m.key == key), status)

    @unittest.skipUnless(shutil.which('clang++'), 'no clang++')
    def test_every_emptied_file_compiles(self):
        # A body left without its return, or returning a reference to a temporary, compiles with
        # no more than a warning and runs into undefined behaviour instead of doing nothing.
        compiler = [shutil.which('clang++'), '-std=c++20', '-fsyntax-only', '-Werror=return-type',
                    '-Werror=return-stack-address']
        for m in self.methods:
            with self.subTest(m.key):
                path = os.path.join(self.root, m.path)
                original = self.texts[m.path]
                try:
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(mutate.emptied(original, m))
                    unit = os.path.join(self.root, 'client/app/AppThing.cpp')
                    run = subprocess.run(compiler + ['-I', os.path.join(self.root, 'client'), unit],
                                         capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stderr)
                finally:
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(original)

    def test_the_list_names_each_method_once_with_its_place(self):
        run = subprocess.run([sys.executable, SCRIPT, '--root', self.root, '--list'], capture_output=True,
                             text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = [line.split('\t') for line in run.stdout.splitlines()]
        self.assertEqual({r[0]: (r[2], r[1]) for r in rows}, {k: v[:2] for k, v in EXPECTED.items()})
        self.assertIn('11 methods: 8 to run, 2 already empty, 1 excused', run.stderr)


if __name__ == '__main__':
    unittest.main()
