#!/usr/bin/env python3
"""scripts/check-kept-pointers.py on small sources of its own: every shape a raw pointer to a window
or world object can be kept in, and the shapes that keep none. In each source the lines the check
must list end with the marker comment `// listed`."""
import importlib.util
import os
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-kept-pointers.py')
_spec = importlib.util.spec_from_file_location('check_kept_pointers', SCRIPT)
check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check)

# Validated through two generations of bases, over two lines.
CLASSES = """\
class ValidatedObject {};
class CGump : public ValidatedObject {};
class CWindow
    : public CGump {};
class Plain {};
"""

CASES = [
    ('a raw member and a namespace variable are listed; a KeptPtr, a local and an allowed link are not', """\
        class CList : public CWindow {
            CGump* next = nullptr; // kept raw: the list link
            CGump* owner = nullptr; // listed
            KeptPtr<CGump> fine;
            Plain* plain = nullptr;
            CWindow shown, *behind; // listed
            void f() { CGump* local = nullptr; (void)local; }
        };
        namespace n {
        CWindow* current = nullptr; // listed
        void g()
        {
            CGump* walk = nullptr;
            struct Local { CGump* inside; };
        }
        }
        """),
    ('functions returning or taking a pointer keep none', """\
        struct Finder {
            CGump* Find(int id);
            virtual CGump* Parent() const = 0;
            CGump* Head() { return nullptr; }
            Finder(CGump* g) : seen{g} {}
            std::function<void(CGump*)> onClose;
            std::function<CGump*(int)> maker;
            CGump* (*pick)(int) = nullptr;
            int seen;
        };
        """),
    ('arrays of any number of dimensions', """\
        struct Tables {
            CGump* row[4]; // listed
            CGump* table[SIZE][SIZE]; // listed
            CWindow* cube[2][2][2] = {}; // listed
            CGump* links[SIZE][SIZE]; // kept raw: each unlinks itself
            int counts[SIZE][SIZE];
        };
        """),
    ('templates of any name, at any depth', """\
        struct Held {
            std::unordered_multimap<const CGump*, uint32_t> byAnchor; // listed
            std::optional<CWindow*> maybe; // listed
            std::vector<std::pair<int, CGump* const>> nested; // listed
            boost::small_set<CGump *> ownSet; // listed
            std::map<int, CGump*> kept; // kept raw: each takes itself out
            std::unique_ptr<CGump> owned;
            std::vector<KeptPtr<CGump>> identities;
            std::vector<Plain*> plains;
        };
        """),
    ('declarations over several lines, listed at their first line and allowed on any', """\
        struct Long {
            std::map<uint32_t, // listed
                     CGump*>
                byId;
            static inline CWindow* // listed
                shown = nullptr;
            std::vector<
                CGump*> ordered; // kept raw: each takes itself out
            std::map<int, int>
                plain;
            CGump* braced{nullptr}; // listed
            std::vector<CGump*> filled = { // listed
                nullptr,
            };
        };
        """),
    ('type aliases of a pointer, of a container, of the class itself, and chains of them', """\
        using GumpList = std::vector<CGump*>;
        typedef CGump* GumpRef;
        typedef CGump* GumpRow[4];
        using Window = CWindow;
        using ByKind = std::map<int, GumpList>;
        using Maker = CGump* (*)(int);
        struct Aliased {
            GumpList open; // listed
            GumpRef current = nullptr; // listed
            Window* shown; // listed
            ByKind kinds; // listed
            std::vector<GumpRef> refs; // listed
            Maker make = nullptr;
            using Own = std::set<Window*>;
            Own own; // listed
            GumpRow row; // listed
            KeptPtr<Window> fine;
        };
        """),
]


class CheckKeptPointers(unittest.TestCase):
    def test_shapes(self):
        for name, source in CASES:
            with self.subTest(name):
                text = CLASSES + textwrap.dedent(source)
                want = [n for n, line in enumerate(text.splitlines(), 1) if line.endswith('// listed')]
                got = [int(f.split(':')[1]) for f in check.findings({'a.h': text})]
                self.assertEqual(got, want, '\n'.join(check.findings({'a.h': text})))

    def test_a_class_is_validated_by_a_base_in_another_file(self):
        sources = {'base.h': CLASSES, 'user.h': 'struct User {\n    CWindow* kept;\n};\n'}
        self.assertEqual(check.findings(sources), ['user.h:2: CWindow* kept;'])


if __name__ == '__main__':
    unittest.main()
