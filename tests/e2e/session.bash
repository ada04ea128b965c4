# The start of the end-to-end scripts; sourced by them, not a test of its own.

# Sets build (the build folder $1, absolute), top (the project) and shots (the screenshot
# folder <build>/e2e), and prepares the build's Wine prefix with a display and its
# wineserver (scripts/env.sh).
e2e_session() {  # build-dir
    build=$(cd "$1" && pwd)
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    # shellcheck source=../../scripts/env.sh
    . "$top/scripts/env.sh"
    horalign_wine_session "$build"
    shots="$build/e2e"
    mkdir -p "$shots"
}

# The window inspector (tests/e2e/inspect.bash).
. "$(dirname "${BASH_SOURCE[0]}")/inspect.bash"

# The field `name` of an inspector record: name="text" or name=value.
field() {  # name record
    sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p; t; s/.* $1=\\([^ ]*\\).*/\\1/p" <<<"$2"
}

# A failed check: reported, and the script goes on (its end status is $fail).
problem() { echo "FAIL: $*" >&2; fail=1; }
