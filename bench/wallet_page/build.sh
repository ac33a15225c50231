#!/bin/sh
# Builds the benchmark's wallet page into OUTPUT (default: ./out): the page's script bundled
# from the npm packages in package.json, its styles and the web font it uses.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
output=${1:-$here/out}
cd "$here"
[ -d node_modules ] || npm ci --no-audit --no-fund
mkdir -p "$output/fonts"
npx esbuild src/main.js --bundle --format=iife --target=es2020 --minify-identifiers --minify-whitespace \
  --legal-comments=eof --log-level=warning --outfile="$output/app.js"
cp src/index.html src/styles.css "$output/"
cp node_modules/@fontsource/inter/files/inter-latin-400-normal.woff2 \
   node_modules/@fontsource/inter/files/inter-latin-600-normal.woff2 "$output/fonts/"
