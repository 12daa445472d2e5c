#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's headless chromium on a phone-sized
# screen with touch (tests/web/, node's test runner over the pinned playwright-core).
# Screenshots land in build/web-test/. PINBLOOM_WEB_VERBOSE=1 prints the page's console.
set -euo pipefail
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/web.sh"
cd "$root/tests/web"
# The pinned test driver; it never downloads a browser, the system's chromium is used.
pinned="$(node -p "require('./package.json').dependencies['playwright-core']")"
installed="$(node -p "try { require('./node_modules/playwright-core/package.json').version } catch { '' }")"
if [ "$pinned" != "$installed" ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
node --test --test-reporter=tap game.test.mjs
