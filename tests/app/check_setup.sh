# Sourced by the app's check scripts (SCRIPT CHECK PINBLOOM): names the check and the program,
# gives the run a data folder of its own that is removed at exit, and `fail` to end a check.
set -uo pipefail
check="$1"
pinbloom="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
