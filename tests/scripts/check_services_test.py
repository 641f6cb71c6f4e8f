#!/usr/bin/env python3
"""scripts/check-services.py on small trees of its own: one interface, its null implementation and
a shell that implements it in the ways the check must tell apart."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-services.py')

ARCHITECTURE = """\
# Architecture rules

<!-- upward-services -->
- `world/Thing.h`: `ThingServices`
<!-- /upward-services -->
"""

INTERFACE = """\
#pragma once

class ThingServices {
public:
    virtual ~ThingServices() = default;
    virtual void moved(int /*to*/) = 0;
    virtual void gone(int /*serial*/) = 0;
};

class NullThingServices : public ThingServices {
public:
    void moved(int /*to*/) override {}
    void gone(int /*serial*/) override {}
};
"""


def shell(gone, moved='void AppThing::moved(int to)\n{\n    Place(to);\n}\n'):
    return ('#include "world/Thing.h"\n\nclass AppThing : public ThingServices {\npublic:\n'
            '    void moved(int to) override;\n    void gone(int serial) override;\n};\n\n'
            + textwrap.dedent(moved) + '\n' + textwrap.dedent(gone))


class CheckServices(unittest.TestCase):
    def check(self, app):
        """The check's exit code and output on a tree whose shell file is `app`."""
        with tempfile.TemporaryDirectory() as root:
            files = {'docs/architecture.md': ARCHITECTURE, 'client/world/Thing.h': INTERFACE,
                     'client/app/AppThing.cpp': app}
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_bodies_that_do_nothing_say_why(self):
        cases = [
            ('a comment above an empty body',
             '// A thing leaves nothing behind in the shell.\nvoid AppThing::gone(int) {}\n', True),
            ('a comment in a body that only logs',
             'void AppThing::gone(int serial)\n{\n    // Only the journal hears of it.\n'
             '    VTReport::message("gone %d\\n", serial);\n}\n', True),
            ('a body that does the work', 'void AppThing::gone(int serial)\n{\n    Forget(serial);\n}\n', True),
            ('an empty body without a comment', 'void AppThing::gone(int serial)\n{\n    (void)serial;\n}\n', False),
            ('a body that only logs, without a comment',
             'void AppThing::gone(int serial)\n{\n    VTReport::message("gone %d\\n", serial);\n}\n', False),
        ]
        for name, gone, passes in cases:
            with self.subTest(name):
                code, out = self.check(shell(gone))
                self.assertEqual(code == 0, passes, out)
                if not passes:
                    self.assertIn('client/app/AppThing.cpp:', out)
                    self.assertIn('AppThing::gone: does nothing but', out)

    def test_a_branch_that_only_logs_fails_even_with_a_comment(self):
        moved = """\
            void AppThing::moved(int to)
            {
                // Far moves come later.
                if (to > 100)
                    VTReport::message("AppThing: the far move waits for the map.\\n");
                else
                    Place(to);
            }
            """
        code, out = self.check(shell('void AppThing::gone(int serial)\n{\n    Forget(serial);\n}\n', moved))
        self.assertNotEqual(code, 0)
        self.assertIn('AppThing::moved: a branch that only logs', out)

    def test_a_branch_that_logs_and_acts_passes(self):
        moved = """\
            void AppThing::moved(int to)
            {
                if (to < 0) {
                    VTReport::warning("AppThing: no place %d.\\n", to);
                    return;
                }
                Place(to);
            }
            """
        code, out = self.check(shell('void AppThing::gone(int serial)\n{\n    Forget(serial);\n}\n', moved))
        self.assertEqual(code, 0, out)

    def test_a_body_in_the_class_is_held_to_the_same_rule(self):
        app = ('class AppThing : public ThingServices {\npublic:\n    void moved(int to) override { Place(to); }\n'
               '    void gone(int) override {}\n};\n')
        code, out = self.check(app)
        self.assertNotEqual(code, 0)
        self.assertIn('AppThing::gone: does nothing but return', out)


if __name__ == '__main__':
    unittest.main()
