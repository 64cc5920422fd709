// Bundles the formula engine: node bundle-mathjax.js ENTRY OUTFILE (with NODE_PATH pointing at the
// npm packages). The same as `esbuild ENTRY --bundle --format=iife --target=es2016 --minify`, plus
// one source change: MathJax's ES5 build loops with TypeScript's __values/__read helpers, which
// step through arrays by the iterator protocol; that costs QJSEngine ~20% of typesetting time, so
// those helpers are pointed at array-aware versions the entry defines (engine-helpers.js).
const fs = require('fs');
const path = require('path');
const esbuild = require('esbuild');

const [entry, outfile] = process.argv.slice(2);
if (!entry || !outfile) {
  console.error('usage: node bundle-mathjax.js ENTRY OUTFILE');
  process.exit(2);
}

const fastHelpers = {
  name: 'fast-helpers',
  setup(build) {
    build.onLoad({filter: /mathjax-full[\\/]js[\\/].*\.js$/}, async (args) => {
      const text = await fs.promises.readFile(args.path, 'utf8');
      return {
        contents: text
          .replace(/\(this && this\.__values\) \|\|/g, 'globalThis.__cardloomHelpers.values ||')
          .replace(/\(this && this\.__read\) \|\|/g, 'globalThis.__cardloomHelpers.read ||'),
        loader: 'js',
      };
    });
  },
};

esbuild
  .build({
    entryPoints: [entry],
    outfile,
    bundle: true,
    format: 'iife',
    target: 'es2016',
    minify: true,
    logLevel: 'warning',
    plugins: [fastHelpers],
    nodePaths: (process.env.NODE_PATH || '').split(path.delimiter).filter(Boolean),
  })
  .catch(() => process.exit(1));
