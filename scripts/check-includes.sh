#!/usr/bin/env bash
# Holds every file under client/ and cshared/ to the include rules of docs/architecture.md: a file
# includes from its own folder and from the folders its rule names. Prints each breach and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

rules=$(sed -n '/<!-- include-rules -->/,/<!-- \/include-rules -->/p' docs/architecture.md |
    grep -E '^[a-z.]+:' | sed 's/(.*)//' || true)
[ -n "$rules" ] || { echo "check-includes: no rules in docs/architecture.md" >&2; exit 1; }
client_dirs=$(find client -mindepth 1 -maxdepth 1 -type d -printf '%f ')
cshared_dirs=$(find cshared -mindepth 1 -maxdepth 1 -type d -printf '%f ')

find client cshared \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
    awk -v rules="$rules" -v cdirs="$client_dirs" -v sdirs="$cshared_dirs" '
    BEGIN {
        n = split(rules, lines, "\n")
        for (i = 1; i <= n; i++) {
            split(lines[i], kv, ":")
            allowed[kv[1]] = " " kv[2] " "
        }
        split(cdirs, a, " "); for (i in a) isClient[a[i]] = 1
        split(sdirs, a, " "); for (i in a) isShared[a[i]] = 1
    }
    {
        file = substr($0, 1, index($0, ":") - 1)
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
        # client/FOLDER/... or client/main.cpp; all of cshared/ is one folder.
        split(file, p, "/")
        from = file ~ /^cshared\// ? "cshared" : p[2]
        if (!(from in allowed)) {
            if (!(from in told)) print file ": folder \x27" from "\x27 has no rule in docs/architecture.md"
            told[from] = 1; bad = 1; next
        }
        top = inc; slash = index(top, "/")
        to = "?"
        if (slash > 0) {
            top = substr(top, 1, slash - 1)
            if (top in isClient) to = top
            else if (top in isShared) to = "cshared"
        }
        if (to == from) next
        if (to == "?") {
            print file ": includes \"" inc "\", which names no folder of client/ or cshared/"
            bad = 1
        } else if (index(allowed[from], " " to " ") == 0) {
            print file ": includes \"" inc "\", which \x27" from "\x27 may not include"
            bad = 1
        }
    }
    END {
        if (bad) exit 1
        print "check-includes: every include follows docs/architecture.md"
    }'
