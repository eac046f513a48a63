// Serves the web build's folder:
//   node scripts/web/serve.mjs DIR [HOST] [PORT] [--https KEY CERT [CA]]
// Files only from DIR (no listing, nothing outside it). Every answer carries an ETag (the content's
// hash) and is revalidated ("no-cache"), so a reload costs a 304 for what did not change; an address
// naming its file's hash (index.wasm?v=HASH, as the page asks for them) may be kept for good. The
// build's brotli and gzip copies (FILE.br, FILE.gz, scripts/web/finish.mjs) are sent as they are when
// the browser takes them; other files are gzipped here once. With --https the page is served over
// TLS with the given key and certificate (scripts/web.sh makes them), and CA, the certificate that
// signed it, is offered at /cardrunner-ca.crt for a phone to trust.
// Also used by the browser test (startServer); server.sent counts the answers and their bytes.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { readFile, stat } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// tls: { key, cert, ca } as file contents, or null for plain HTTP.
export function startServer(dir, host = '127.0.0.1', port = 0, tls = null) {
  const root = resolve(dir);
  const known = new Map();  // path -> { mtime, size, hash, gzip }
  const sent = { answers: 0, bytes: 0 };

  async function describe(file, info) {
    let d = known.get(file);
    if (!d || d.mtime !== info.mtimeMs || d.size !== info.size) {
      d = { mtime: info.mtimeMs, size: info.size, hash: hashOf(await readFile(file)), gzip: null };
      known.set(file, d);
    }
    return d;
  }

  // The build's own copy FILE.ext when it is there and not older than the file.
  async function packed(file, info, ext) {
    const p = await stat(file + ext).catch(() => null);
    return p && p.isFile() && p.mtimeMs >= info.mtimeMs ? file + ext : null;
  }

  const handler = async (req, res) => {
    const answer = (status, headers, body) => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      sent.answers++;
      sent.bytes += (body ? body.length : 0) + JSON.stringify(headers).length + 20;
    };
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') { answer(405, {}); return; }
      const url = new URL(req.url, 'http://x');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      if (path === '/favicon.ico') { answer(204, {}); return; }
      if (path === '/cardrunner-ca.crt' && tls && tls.ca) {
        answer(200, { 'Content-Type': 'application/x-x509-ca-cert', 'Cache-Control': 'no-cache' }, tls.ca);
        return;
      }
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) { answer(403, {}); return; }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) { answer(404, { 'Content-Type': 'text/plain' }, 'not found\n'); return; }
      const d = await describe(file, info);
      const accepts = req.headers['accept-encoding'] || '';
      let encoding = null, source = file;
      if (/\bbr\b/.test(accepts) && (source = await packed(file, info, '.br'))) encoding = 'br';
      else if (/\bgzip\b/.test(accepts)) { encoding = 'gzip'; source = await packed(file, info, '.gz'); }
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        // A hash-named address is that file for good; anything else is asked again each time.
        'Cache-Control': url.searchParams.get('v') === d.hash ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: `"${d.hash}${encoding ? '-' + encoding : ''}"`,
        Vary: 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      const tags = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (tags.includes(headers.ETag) || tags.includes('*')) { answer(304, headers); return; }
      let body;
      if (source) {
        body = await readFile(source);
      } else if (encoding === 'gzip') {
        if (!d.gzip) d.gzip = gzipSync(await readFile(file), { level: 9 });
        body = d.gzip;
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      answer(200, headers, body);
    } catch (e) {
      answer(500, { 'Content-Type': 'text/plain' }, String(e));
    }
  };
  const server = tls ? createTlsServer({ key: tls.key, cert: tls.cert }, handler) : createServer(handler);
  server.sent = sent;
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let tls = null;
  const at = args.indexOf('--https');
  if (at >= 0) {
    const [key, cert, ca] = args.splice(at, 4).slice(1);
    if (!key || !cert) { console.error('serve.mjs: --https wants KEY CERT [CA]'); process.exit(2); }
    tls = { key: readFileSync(key), cert: readFileSync(cert), ca: ca ? readFileSync(ca) : null };
  }
  const [dir = 'build-web', host = '127.0.0.1', port = '8080'] = args;
  const server = await startServer(dir, host, Number(port), tls);
  const p = server.address().port;
  const scheme = tls ? 'https' : 'http';
  if (host === '0.0.0.0') {
    console.log(`cardrunner: serving ${dir} on every interface, port ${p}${tls ? ', over HTTPS' : ''}`);
    const lan = lanAddresses();
    for (const a of lan) console.log(`  on a phone on the same network, open ${scheme}://${a}:${p}/`);
    if (!lan.length) console.log('  (this machine has no network address besides loopback)');
    if (tls && tls.ca) {
      console.log(`  the phone trusts the page once it trusts this machine's certificate authority:`);
      console.log(`  open ${scheme}://ADDRESS:${p}/cardrunner-ca.crt on it and install it (README, "Playing on a phone")`);
    } else {
      console.log('  (the page installs as an app and opens offline only over HTTPS: scripts/web.sh --lan --https)');
    }
    console.log(`  here: ${scheme}://127.0.0.1:${p}/`);
  } else {
    console.log(`cardrunner: playing at ${scheme}://${host}:${p}/ (Ctrl-C stops)`);
    console.log('  for a phone on the same network: scripts/web.sh --lan, then open the address it prints');
  }
}
