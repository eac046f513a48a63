// Serves the web build's folder: node scripts/web/serve.mjs DIR [HOST] [PORT]
// Files only from DIR (no listing, nothing outside it), gzip when the browser takes it, and no
// caching so that a rebuilt game is what a reload gets. Also used by the browser test (startServer).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json', '.ico': 'image/x-icon',
};

export function startServer(dir, host = '127.0.0.1', port = 0) {
  const root = resolve(dir);
  const gzipped = new Map();  // path -> { mtime, body }
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405).end(); return; }
      let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (path.endsWith('/')) path += 'index.html';
      if (path === '/favicon.ico') { res.writeHead(204).end(); return; }
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n'); return; }
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      let body;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let hit = gzipped.get(file);
        if (!hit || hit.mtime !== info.mtimeMs) {
          hit = { mtime: info.mtimeMs, body: gzipSync(await readFile(file), { level: 9 }) };
          gzipped.set(file, hit);
        }
        body = hit.body;
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(e));
    }
  });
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
  const [dir = 'build-web', host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  const server = await startServer(dir, host, Number(port));
  const p = server.address().port;
  if (host === '0.0.0.0') {
    console.log(`cardrunner: serving ${dir} on every interface, port ${p}`);
    const lan = lanAddresses();
    for (const a of lan) console.log(`  on a phone on the same network, open http://${a}:${p}/`);
    if (!lan.length) console.log('  (this machine has no network address besides loopback)');
    console.log(`  here: http://127.0.0.1:${p}/`);
  } else {
    console.log(`cardrunner: playing at http://${host}:${p}/ (Ctrl-C stops)`);
    console.log('  for a phone on the same network: scripts/web.sh --lan, then open the address it prints');
  }
}
