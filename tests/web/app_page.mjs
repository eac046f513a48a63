// The page as a phone's app, in the browser test (browser_test.mjs calls pageAsAnApp): manifest and
// icons, the service worker (a reload with no network opens the game), the server's validators and
// precompressed files (a reload's bytes), one game per saved store across two tabs (Web Locks, and
// the BroadcastChannel handshake where the page is not a secure context), the question before ?reset
// empties a saved game, a saved game the browser failed to hand back kept, an unknown option said on
// the page, and the notice of a phone held sideways.
// Each part runs in a browser context of its own (its own storage), at the phone's viewport.
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from '../../scripts/web/serve.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const firstFrame = (page, seconds = 60) =>
  page.waitForFunction(() => window.cardrunnerFirstFrame !== undefined, { timeout: seconds * 1000 });
const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e && getComputedStyle(e).display !== 'none' ? e.innerText.replace(/\s+/g, ' ').trim() : null;
}, id);
const frames = (page) => page.evaluate(() => {
  try { return JSON.parse(Module.ccall('cr_web_stats', 'string', [], [])).frames ?? null; } catch { return null; }
});
const syncs = (page) => page.evaluate(() => JSON.parse(Module.ccall('cr_web_stats', 'string', [], [])).syncs);

async function phonePage(context, url) {
  const page = await context.newPage();
  await page.setViewport(phone);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  if (url) await page.goto(url, { waitUntil: 'load' });
  return page;
}

// t: { browser, base, buildDir, repo, check, until, gameCheck, tapObject } from browser_test.mjs;
// channelBase: the same server under a name the browser does not count as secure.
export async function pageAsAnApp(t, channelBase) {
  await offlineAndValidators(t);
  await newBuildReplacesTheCache(t);
  await httpsServes(t);
  await oneGamePerStore(t, t.base, 'web-locks');
  if (channelBase) await oneGamePerStore(t, channelBase, 'channel');
  await resetAsksFirst(t);
  await unreadStoreIsKept(t);
  await optionsAndSideways(t);
}

// A server of its own (its own origin, so a fresh service worker), stopped for the offline reload.
async function offlineAndValidators(t) {
  const { check, until } = t;
  const server = await startServer(t.buildDir, '127.0.0.1', 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await t.browser.createBrowserContext();
  try {
    // The server: ETags, 304 for what did not change, brotli when taken, a hash-named address kept for good.
    const wasm = await fetch(base + 'index.wasm', { headers: { 'accept-encoding': 'br' } });
    const tag = wasm.headers.get('etag');
    await wasm.arrayBuffer();
    const again = await fetch(base + 'index.wasm', { headers: { 'accept-encoding': 'br', 'if-none-match': tag } });
    check('the server sends the wasm brotli-compressed with an ETag', wasm.headers.get('content-encoding') === 'br' && !!tag,
      `${wasm.headers.get('content-encoding')} ${tag}`);
    check('and answers 304 when it did not change', again.status === 304, String(again.status));
    const hash = JSON.parse(/data-files='([^']*)'/.exec(await (await fetch(base)).text())[1])['index.wasm'].v;
    const named = await fetch(base + 'index.wasm?v=' + hash, { method: 'HEAD' });
    const stale = await fetch(base + 'index.wasm?v=0000', { method: 'HEAD' });
    check('a hash-named address is cached for good, a stale hash is not',
      /immutable/.test(named.headers.get('cache-control')) && stale.headers.get('cache-control') === 'no-cache',
      `${named.headers.get('cache-control')} / ${stale.headers.get('cache-control')}`);

    const page = await phonePage(context);
    let mark = server.sent.bytes;
    await page.goto(base + '?ads=appopen:nofill&seed=7', { waitUntil: 'load' });
    await firstFrame(page);
    const offline = await page.evaluate(() => window.cardrunnerOffline);
    const firstVisit = server.sent.bytes - mark;
    check('the service worker keeps the page', offline === true, String(offline));

    // The manifest and its icons, as a phone reads them.
    const m = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(link.href)).json();
      const size = async (src) => {
        const b = await createImageBitmap(await (await fetch(new URL(src, link.href))).blob());
        return `${b.width}x${b.height}`;
      };
      const icons = await Promise.all(manifest.icons.map(async (i) => `${i.sizes}=${await size(i.src)}`));
      const touch = await size(document.querySelector('link[rel=apple-touch-icon]').href);
      return { name: manifest.name, orientation: manifest.orientation, theme: manifest.theme_color, icons, touch };
    });
    check('the manifest names the game, portrait, a theme colour and icons of 192 and 512 px',
      m.name === 'cardrunner' && m.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(m.theme) &&
        m.icons.includes('192x192=192x192') && m.icons.includes('512x512=512x512') && m.touch === '180x180',
      JSON.stringify(m));

    // A reload: only what changed travels (nothing did).
    await sleep(500);
    mark = server.sent.bytes;
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    const reload = server.sent.bytes - mark;
    console.log(`bytes sent: first visit ${firstVisit}, reload ${reload}`);
    check('a reload transfers under 20 KB', reload < 20 * 1024, `${reload} bytes (first visit ${firstVisit})`);
    // The same without the service worker: the server's validators and the hash-named files alone.
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.setBypassServiceWorker', { bypass: true });
    mark = server.sent.bytes;
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    const bare = server.sent.bytes - mark;
    await cdp.send('Network.setBypassServiceWorker', { bypass: false });
    await cdp.detach();
    check('and under 20 KB without the service worker', bare < 20 * 1024, `${bare} bytes`);

    // No network at all: the server is gone and the browser offline; the page still opens the game,
    // which sees it is offline.
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page).catch(() => {});
    let r = await until(page, 'scene GameScene', 30);
    check('with no network a reload opens the game', r.held, r.found);
    r = await until(page, 'active connectionAlert', 10);
    check('and the game says it is offline', r.held, r.found);
  } finally {
    await context.close();
    server.close();
  }
}

// A new build (here: the page's script changed, the build's last step run again on a copy of the
// build) is what the next online opening gets, and its cache replaces the old one.
async function newBuildReplacesTheCache(t) {
  const { check } = t;
  const root = mkdtempSync(join(tmpdir(), 'cardrunner-rebuild-'));
  const dir = join(root, 'build'), source = join(root, 'source');
  execFileSync('cp', ['-a', t.buildDir, dir]);
  mkdirSync(join(source, 'app/web'), { recursive: true });
  for (const f of ['page.js', 'sw.js']) copyFileSync(join(t.repo, 'app/web', f), join(source, 'app/web', f));
  const server = await startServer(dir, '127.0.0.1', 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await t.browser.createBrowserContext();
  const caches = (page) => page.evaluate(() => caches.keys());
  try {
    const page = await phonePage(context, base + '?save=:memory:&ads=appopen:nofill');
    await firstFrame(page);
    await page.evaluate(() => window.cardrunnerOffline);
    const before = await caches(page);
    appendFileSync(join(source, 'app/web/page.js'), '\n// a new build\n');
    execFileSync(process.execPath, [join(t.repo, 'scripts/web/finish.mjs'), dir, source], { stdio: 'ignore' });
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    const loaded = await page.evaluate(() => document.querySelector('script[src^="page.js"]').getAttribute('src'));
    const fresh = /v=([0-9a-f]+)/.exec(readFileSync(join(dir, 'index.html'), 'utf8').match(/page\.js\?v=[0-9a-f]+/)[0])[1];
    let after = before;
    const replaced = (keys) => keys.length === 1 && keys[0] !== before[0];
    for (const end = Date.now() + 15000; Date.now() < end && !replaced(after); await sleep(200)) after = await caches(page);
    check('a new build is what the next opening gets, and its cache replaces the old one',
      loaded.endsWith(fresh) && before.length === 1 && replaced(after),
      `page.js ${loaded}; caches ${before} -> ${after}`);
  } finally {
    await context.close();
    server.close();
    rmSync(root, { recursive: true, force: true });
  }
}

// --lan --https: scripts/web/cert.sh makes the authority and a certificate for this machine's
// addresses (keys owner-only), and the server answers over TLS to a client that trusts that authority
// only, and offers the authority's certificate.
async function httpsServes(t) {
  const { check } = t;
  const dir = mkdtempSync(join(tmpdir(), 'cardrunner-https-'));
  try {
    execFileSync(join(t.repo, 'scripts/web/cert.sh'), [join(dir, 'https')], { stdio: 'ignore' });
    const file = (n) => join(dir, 'https', n);
    const tls = { key: readFileSync(file('server.key')), cert: readFileSync(file('server.crt')), ca: readFileSync(file('ca.crt')) };
    const server = await startServer(t.buildDir, '127.0.0.1', 0, tls);
    const get = (path) => new Promise((ok, fail) => {
      https.get({ host: '127.0.0.1', port: server.address().port, path, ca: tls.ca }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => ok({ status: res.statusCode, body: Buffer.concat(parts) }));
      }).on('error', fail);
    });
    try {
      const page = await get('/');
      const ca = await get('/cardrunner-ca.crt');
      const modes = ['ca.key', 'server.key'].map((n) => (statSync(file(n)).mode & 0o777).toString(8));
      check('--https serves the page with a certificate the machine\'s own authority signed',
        page.status === 200 && /page\.js/.test(page.body) && ca.body.equals(tls.ca) && modes.every((m) => m === '600'),
        `page ${page.status}, authority ${ca.status}, key modes ${modes}`);
    } finally {
      server.close();
    }
  } catch (e) {
    check('--https serves the page with a certificate the machine\'s own authority signed', false, String(e));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function oneGamePerStore(t, base, kind) {
  const { check } = t;
  const context = await t.browser.createBrowserContext();
  try {
    const url = base + '?ads=appopen:nofill&seed=7';
    const first = await phonePage(context, url);
    await firstFrame(first);
    const second = await phonePage(context, url);
    await second.waitForFunction(() => window.cardrunnerWaiting === true, { timeout: 30000 }).catch(() => {});
    const how = await first.evaluate(() => window.cardrunnerLock);
    const notice = await shown(second, 'cr-other-tab');
    check(`a second tab says the game is open in another tab (${kind})`, how === kind &&
      !!notice && notice.includes('cardrunner is open in another tab'), `${how}: ${notice}`);
    await sleep(1500);
    check(`and neither plays nor writes (${kind})`, (await frames(second)) === null && (await syncs(second)) === 0,
      `frames ${await frames(second)}, syncs ${await syncs(second)}`);
    await first.bringToFront();
    const before = await frames(first);
    await sleep(500);
    const after = await frames(first);
    check(`the first tab goes on (${kind})`, after > before, `frames ${before} -> ${after}`);
    await first.close();
    await second.bringToFront();
    const took = await firstFrame(second, 30).then(() => true, () => false);
    check(`once the first tab closes the second one plays (${kind})`, took && !(await shown(second, 'cr-other-tab')));
  } finally {
    await context.close();
  }
}

async function resetAsksFirst(t) {
  const { check, until, gameCheck, tapObject } = t;
  const context = await t.browser.createBrowserContext();
  try {
    const page = await phonePage(context, t.base + '?ads=appopen:nofill&seed=7');
    await firstFrame(page);
    let r = await until(page, 'dialog ConsentForm', 15);
    if (r.held) await tapObject(page, 'ConsentForm/Consent');
    r = await until(page, 'log "Consent Status: Obtained"', 10);
    for (const end = Date.now() + 5000; Date.now() < end && (await syncs(page)) < 1;) await sleep(100);
    // The answers, each on a fresh load of ?reset: keep leaves the saved consent, delete empties it.
    for (const [button, kept] of [['cr-reset-keep', true], ['cr-reset-delete', false]]) {
      await sleep(300);
      await page.goto(t.base + '?reset&ads=appopen:nofill&seed=7', { waitUntil: 'load' });
      await page.waitForFunction(() => !!document.getElementById('cr-reset'), { timeout: 30000 }).catch(() => {});
      const question = await shown(page, 'cr-reset');
      check(`?reset asks first on the page (then ${kept ? 'keep' : 'delete'})`, !!question && /Start over/.test(question) &&
        (await frames(page)) === null, String(question));
      await page.tap('#' + button);
      await firstFrame(page);
      r = await gameCheck(page, 'nosave consentService');
      const address = await page.evaluate(() => location.search);
      check(kept ? 'keeping it starts the game on the saved progress' : 'deleting it starts the game afresh',
        r.held === !kept && !/reset/.test(address), `${r.found}; address ${address}`);
    }
  } finally {
    await context.close();
  }
}

// A saved game the browser fails to hand back at start is not written over by the empty store the
// game then plays on: the next opening finds it again.
async function unreadStoreIsKept(t) {
  const { check, until, gameCheck, tapObject } = t;
  const context = await t.browser.createBrowserContext();
  try {
    const url = t.base + '?ads=appopen:nofill&seed=7';
    const page = await phonePage(context, url);
    await firstFrame(page);
    let r = await until(page, 'dialog ConsentForm', 15);
    if (r.held) await tapObject(page, 'ConsentForm/Consent');
    await until(page, 'log "Consent Status: Obtained"', 10);
    for (const end = Date.now() + 5000; Date.now() < end && (await syncs(page)) < 1;) await sleep(100);
    await sleep(300);

    // The first read of the kept folder fails; later writes would go through.
    const { identifier } = await page.evaluateOnNewDocument(() => {
      let fs;
      Object.defineProperty(window, 'FS', {
        configurable: true,
        get: () => fs,
        set: (v) => {
          fs = v;
          const syncfs = v.syncfs.bind(v);
          let first = true;
          v.syncfs = (populate, done) => {
            if (populate && first) { first = false; setTimeout(() => done(new Error('the browser said no')), 0); return; }
            syncfs(populate, done);
          };
        },
      });
    });
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    r = await until(page, 'log "Saved progress could not be read in this browser"', 10);
    await sleep(2000);  // the game saves its first values meanwhile
    check('a store the browser could not hand back is said and never written over',
      r.held && (await syncs(page)) === 0, `${r.found}; write-backs ${await syncs(page)}`);

    await page.removeScriptToEvaluateOnNewDocument(identifier);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    r = await gameCheck(page, 'nosave consentService');  // found: the saved answer
    check('and the next opening finds the saved game', !r.held && /Obtained/.test(r.found), r.found);
  } finally {
    await context.close();
  }
}

async function optionsAndSideways(t) {
  const { check } = t;
  const context = await t.browser.createBrowserContext();
  try {
    const page = await phonePage(context);
    for (const [query, says] of [['?bogus', 'bogus'], ['?seed=many', 'seed']]) {
      await page.goto(t.base + query, { waitUntil: 'load' });
      await page.waitForFunction(() => !!document.getElementById('cr-options'), { timeout: 30000 }).catch(() => {});
      const text = await shown(page, 'cr-options');
      check(`the address ${query} is refused on the page`, !!text && text.includes(says) && /\?help/.test(text),
        String(text));
    }
    await page.goto(t.base + '?save=:memory:&ads=appopen:nofill&seed=7', { waitUntil: 'load' });
    await firstFrame(page);
    await page.setViewport({ ...phone, width: phone.height, height: phone.width });
    await sleep(300);
    const sideways = await shown(page, 'cr-upright');
    const held = await frames(page);
    await sleep(500);
    check('a phone held sideways says to turn it upright, and the game waits',
      !!sideways && sideways.includes('turn your phone upright') && (await frames(page)) === held, String(sideways));
    await page.setViewport(phone);
    await sleep(500);
    const on = await frames(page);
    await sleep(300);
    check('upright again the notice goes and the game goes on', !(await shown(page, 'cr-upright')) && (await frames(page)) > on);
  } finally {
    await context.close();
  }
}
