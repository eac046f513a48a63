// The last step of the web build (run by CMake after the page is linked):
//   node scripts/web/finish.mjs BUILD_DIR SOURCE_DIR
// - copies the page's script (app/web/page.js) beside index.html;
// - names each file the page loads with its content's hash (index.js?v=...; the server lets such an
//   address be cached for good, the page's own address is revalidated with its ETag), and writes the
//   table into index.html: the loading bar counts every file's bytes against it;
// - writes the web app manifest (name, portrait, colours, icons) and the service worker (sw.js),
//   whose cache is named after the build: a new build replaces the old cache;
// - writes a brotli (.br) and a gzip (.gz) copy of every file the server sends, for the server to
//   send as they are.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [dir, source] = process.argv.slice(2);
if (!dir || !source) {
  console.error('usage: node finish.mjs BUILD_DIR SOURCE_DIR');
  process.exit(2);
}

function writeIfChanged(file, content) {
  if (existsSync(file) && readFileSync(file).equals(Buffer.from(content))) return;
  writeFileSync(file + '.part', content);
  renameSync(file + '.part', file);
}
const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// The page's script, beside the page.
writeIfChanged(join(dir, 'page.js'), readFileSync(join(source, 'app/web/page.js')));

// What the page loads, in the order the bar fills.
const loaded = ['index.js', 'index.wasm', 'index.data'];
const files = {};
for (const name of loaded) {
  const bytes = readFileSync(join(dir, name));
  files[name] = { v: hashOf(bytes), size: bytes.length };
}
const pageScript = readFileSync(join(dir, 'page.js'));
const htmlFile = join(dir, 'index.html');
let html = readFileSync(htmlFile, 'utf8');
const tag = `<script src="page.js?v=${hashOf(pageScript)}" data-files='${JSON.stringify(files)}'></script>`;
const at = /<script src="page\.js[^"]*"[^>]*><\/script>/;
if (!at.test(html)) {
  console.error('finish.mjs: index.html has no <script src="page.js"></script> (app/web/shell.html)');
  process.exit(1);
}
html = html.replace(at, tag);
writeIfChanged(htmlFile, html);

const icons = [
  { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
  { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
];
const manifest = {
  name: 'cardrunner',
  short_name: 'cardrunner',
  description: 'A one-finger card runner',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'portrait',
  theme_color: '#000000',
  background_color: '#000000',
  icons,
};
writeIfChanged(join(dir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

// Everything the page needs to open with no network, at the addresses it asks for.
const kept = ['./', `page.js?v=${hashOf(pageScript)}`, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
  'apple-touch-icon.png', ...loaded.map((n) => `${n}?v=${files[n].v}`)];
const template = readFileSync(join(source, 'app/web/sw.js'), 'utf8');
const version = hashOf(Buffer.from([...kept, hashOf(Buffer.from(html)), hashOf(Buffer.from(template))].join('\n')));
const worker = template
  .replace(/^const VERSION = .*$/m, `const VERSION = '${version}';`)
  .replace(/^const FILES = .*$/m, `const FILES = ${JSON.stringify(kept)};`);
writeIfChanged(join(dir, 'sw.js'), worker);

// Precompressed copies, made again only when their file changed.
const served = ['index.html', 'page.js', 'sw.js', 'manifest.webmanifest', ...loaded];
for (const name of served) {
  const file = join(dir, name);
  const mtime = statSync(file).mtimeMs;
  const bytes = readFileSync(file);
  for (const [ext, pack] of [
    ['.br', (b) => brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: b.length } })],
    ['.gz', (b) => gzipSync(b, { level: 9 })],
  ]) {
    const out = file + ext;
    if (existsSync(out) && statSync(out).mtimeMs >= mtime) continue;
    writeFileSync(out + '.part', pack(bytes));
    renameSync(out + '.part', out);
  }
}
const sizes = served.map((n) => {
  const s = statSync(join(dir, n)).size, br = statSync(join(dir, n + '.br')).size;
  return `${n} ${s} (br ${br})`;
});
console.log(`finish.mjs: cache ${version}; ${sizes.join(', ')}`);
