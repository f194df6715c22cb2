#!/usr/bin/env bash
# Lighthouse's audit of the built page (scripts/web.sh first), mobile defaults, with the
# precompressed files served as such (Content-Encoding: br): the four category scores and the
# largest contentful paint. A measurement, not a test. Lighthouse is large, so it is installed
# with npm into a cache outside the checkout rather than pinned in tests/web/package-lock.json.
#
#   scripts/lighthouse.sh [RUNS]   RUNS audits one after another (default 3), each one's figures
#                                  and the report of the last in build-web/lighthouse/
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
readonly version=12.2.3
runs=${1:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS]" >&2; exit 2; }
web_dir=$repo/build-web/web
[[ -f $web_dir/index.html ]] || { echo "$0: no $web_dir/index.html: run scripts/web.sh" >&2; exit 2; }
tools=${KVONDACI_LIGHTHOUSE_DIR:-$HOME/.cache/kvondaci-lighthouse-$version}
port=${KVONDACI_LIGHTHOUSE_PORT:-8614}
out=$repo/build-web/lighthouse

if [[ ! -x $tools/node_modules/.bin/lighthouse ]]; then
  npm install --no-audit --no-fund --prefix "$tools" "lighthouse@$version" >&2
fi
mkdir -p "$out"
node tests/web/serve_precompressed.mjs "$web_dir" "$port" &
server=$!
trap 'kill "$server"' EXIT
sleep 1

for ((run = 1; run <= runs; ++run)); do
  "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" --quiet \
    --chrome-path=/usr/bin/chromium --chrome-flags="--headless=new --no-sandbox" \
    --only-categories=performance,accessibility,best-practices,seo \
    --output=json --output-path="$out/report.json"
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const c = r.categories, a = r.audits;
    console.log(`run ${process.argv[2]}: performance ${c.performance.score}, ` +
      `accessibility ${c.accessibility.score}, best practices ${c["best-practices"].score}, ` +
      `SEO ${c.seo.score}; LCP ${a["largest-contentful-paint"].displayValue}, ` +
      `FCP ${a["first-contentful-paint"].displayValue}, TBT ${a["total-blocking-time"].displayValue}, ` +
      `CLS ${a["cumulative-layout-shift"].displayValue}, SI ${a["speed-index"].displayValue}`);
  ' "$out/report.json" "$run" | tee -a "$out/figures.txt"
done
