// The web build in a real browser: Debian's chromium, headless, driven by puppeteer-core.
//   node tests/web/browser_test.mjs [BUILD_DIR]      (scripts/web.sh test builds, then runs this)
// The page is served from BUILD_DIR (default build-web) on 127.0.0.1. The browser is CR_CHROMIUM,
// else chromium on PATH; puppeteer-core comes from CR_PUPPETEER (a folder with node_modules), else
// is installed by npm into the web cache folder. Prints one line per check and "N passed, N failed";
// exit code 1 when a check failed. When the desktop executable is there (CR_NATIVE, default
// build/cardrunner), a picture of the page after 480 frames of exactly 1/60 s with the autopilot
// playing is written to CR_WEB_SHOT (default BUILD_DIR/page-frame.png) and compared with the
// headless game's picture of the same frame, same seed and settings. The page as a phone's app
// (offline, validators, one game per store, the reset question, notices) is tests/web/app_page.mjs.
// CR_WEB_ONLY=gl runs only the renderers' part, CR_WEB_ONLY=app only the app part.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { homedir, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../scripts/web/serve.mjs';
import { pageAsAnApp } from './app_page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
const buildDir = resolve(process.argv[2] || join(repo, 'build-web'));
const puppeteerVersion = '23.11.1';

function findChromium() {
  if (process.env.CR_CHROMIUM) return process.env.CR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CR_CHROMIUM)');
}

function loadPuppeteer() {
  let dir = process.env.CR_PUPPETEER;
  if (!dir) {
    const cache = process.env.CR_WEB_CACHE || join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'cardrunner-web');
    dir = join(cache, `puppeteer-core-${puppeteerVersion}`);
    if (!existsSync(join(dir, 'node_modules', 'puppeteer-core'))) {
      mkdirSync(dir, { recursive: true });
      execFileSync('npm', ['install', '--prefix', dir, '--no-audit', '--no-fund', '--loglevel=error',
        `puppeteer-core@${puppeteerVersion}`], { stdio: 'inherit' });
    }
  }
  return createRequire(join(dir, 'node_modules', 'x.js'))('puppeteer-core');
}

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' — ' + detail : ''}`);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's exported calls.
const gameCheck = (page, condition) =>
  page.evaluate((c) => JSON.parse(Module.ccall('cr_web_check', 'string', ['string'], [c])), condition);
const gameLocate = (page, name) =>
  page.evaluate((n) => JSON.parse(Module.ccall('cr_web_locate', 'string', ['string'], [n])), name);
const gameStats = (page) => page.evaluate(() => JSON.parse(Module.ccall('cr_web_stats', 'string', [], [])));
const autopilot = (page, on) => page.evaluate((v) => Module.ccall('cr_web_autopilot', null, ['number'], [v]), on ? 1 : 0);

async function until(page, condition, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await gameCheck(page, condition).catch((e) => ({ error: String(e) }));
    if (last.held) return { held: true, found: last.found };
    if (last.error && !/Module|ccall|not defined|ABORT/.test(last.error)) return last;
    await sleep(100);
  }
  return { held: false, found: last ? last.found || last.error : 'nothing' };
}

// A finger's tap on the middle of an object (or of a choice of the dialog up now).
async function tapObject(page, name) {
  const box = await gameLocate(page, name);
  if (box.error) throw new Error(box.error);
  const at = await toPage(page, box.x + box.w / 2, box.y + box.h / 2);
  await page.touchscreen.tap(at.x, at.y);
}

// Canvas pixels (origin top-left) to page coordinates.
async function toPage(page, x, y) {
  return page.evaluate((px, py) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + px * r.width / c.width, y: r.top + py * r.height / c.height };
  }, x, y);
}

async function readyPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const said = [];
  page.on('console', (m) => { said.push(m.text()); if (process.env.CR_WEB_VERBOSE) console.log(`console: ${m.text()}`); });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.cardrunnerFirstFrame !== undefined, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.cardrunnerFirstFrame);
  return { page, said, loadMs: Date.now() - t0, firstFrameMs: firstFrame };
}

// Mean absolute difference per colour channel, and the share of pixels that differ by more than 48
// in some channel; both pictures are decoded by the browser.
async function comparePictures(page, a, b) {
  return page.evaluate(async (pa, pb) => {
    const decode = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const x = await decode(pa), y = await decode(pb);
    if (x.width !== y.width || x.height !== y.height) return { sameSize: false };
    let sum = 0, off = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(x.data[i + k] - y.data[i + k]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > 48) off++;
    }
    const n = x.width * x.height;
    return { sameSize: true, mean: sum / (n * 3), offShare: off / n };
  }, a.toString('base64'), b.toString('base64'));
}

// ---- the GL renderer (WebGL 2) against the software one, at the same frame and seed ----
// A browser of its own, with chromium's software WebGL (SwiftShader) switched on: each renderer's
// page saves its picture of frame 480 (autopilot, fixed 1/60 s steps) through the game's own
// --screenshot, read back from the page's file system, and says on start which renderer runs.
// The page's WebGL context taken away and given back (WEBGL_lose_context): the game goes on and
// draws again — a picture saved afterwards (F12) is not blank.
async function contextLossIsSurvived(page, said) {
  const lost = await page.evaluate(() => {
    const x = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    if (!x) return false;
    x.loseContext();
    setTimeout(() => x.restoreContext(), 300);
    return true;
  });
  if (!check('the page can lose its WebGL context (for the test)', lost)) return;
  let back = false;
  for (const end = Date.now() + 10000; !back && Date.now() < end; await sleep(100))
    back = said.some((t) => t.includes('WebGL context came back'));
  check('a lost WebGL context is made again', back);
  await sleep(500);
  await page.keyboard.press('F12');
  let file = null;
  for (const end = Date.now() + 10000; !file && Date.now() < end; await sleep(100)) {
    const line = said.find((t) => t.startsWith('cardrunner: saved the picture '));
    if (line) file = line.slice('cardrunner: saved the picture '.length).trim();
  }
  // A blank 720 x 1280 picture packs into a few KB; the game's into tens of KB.
  const bytes = file ? await page.evaluate((f) => FS.readFile(f).length, file).catch(() => 0) : 0;
  check('and draws again: the picture after it is not blank', bytes > 20000,
    file ? `${file}: ${bytes} bytes` : 'no picture saved');
}

// The software renderer on a phone's viewport with the CPU slowed 8x: the canvas steps down, not
// below its CSS size, and back up once the CPU is fast again.
async function softwareCanvasFollowsWork(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.bringToFront();
  const cdp = await page.target().createCDPSession();
  await page.goto(base + '?reset&save=:memory:&ads=appopen:nofill&seed=7&autoplay&mute&renderer=soft', { waitUntil: 'load' });
  await page.waitForFunction(() => window.cardrunnerFirstFrame !== undefined, { timeout: 60000 });
  const size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  const full = await size();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 8 });
  let now = full;
  for (const end = Date.now() + 40000; Date.now() < end && now.h >= full.h; await sleep(250)) now = await size();
  check('with the CPU slowed the software canvas steps down', now.h < full.h, `${full.w}x${full.h} -> ${now.w}x${now.h}`);
  let least = now;
  for (let i = 0; i < 20; i++, await sleep(250)) { now = await size(); if (now.h < least.h) least = now; }
  check('but not below its CSS size', least.w >= least.cssW - 1 && least.h >= least.cssH - 1,
    `${least.w}x${least.h} on ${least.cssW}x${least.cssH} CSS px`);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  for (const end = Date.now() + 40000; Date.now() < end && now.h < full.h; await sleep(250)) now = await size();
  check('and back up when there is room', now.h === full.h, `${now.w}x${now.h}`);
  await page.close();
}

async function glAgreesWithSoftware(puppeteer, base) {
  const profile = mkdtempSync(join(tmpdir(), 'cardrunner-gl-'));
  const args = ['--mute-audio', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--enable-webgl',
    '--ignore-gpu-blocklist', '--window-size=720,1280'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    defaultViewport: { width: 720, height: 1280, deviceScaleFactor: 1 },
  });
  try {
    const pictures = {};
    for (const renderer of ['gl', 'soft']) {
      const page = await browser.newPage();
      const said = [];
      page.on('console', (m) => { said.push(m.text()); if (process.env.CR_WEB_VERBOSE) console.log(`console: ${m.text()}`); });
      page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
      await page.bringToFront();
      const file = `/shot-${renderer}.png`;
      await page.goto(base + `?reset&save=:memory:&ads=appopen:nofill&seed=3&size=720x1280&fixed-step&mute&autoplay` +
        `&renderer=${renderer}&screenshot=${file}&at=480f`, { waitUntil: 'load' });
      let b64 = null;
      for (const end = Date.now() + 120000; !b64 && Date.now() < end; await sleep(100)) {
        b64 = await page.evaluate((f) => {
          if (!window.FS || !FS.analyzePath(f).exists) return null;
          let s = '';
          for (const b of FS.readFile(f)) s += String.fromCharCode(b);
          return btoa(s);
        }, file).catch(() => null);
      }
      const line = said.find((t) => /renderer (gl|software)/.test(t)) || 'nothing said';
      check(`the page with ?renderer=${renderer} says so on start`, line.includes(renderer === 'gl' ? 'renderer gl' : 'renderer software'), line);
      if (b64) pictures[renderer] = Buffer.from(b64, 'base64');
      else check(`the ${renderer} page saved its picture`, false, 'no picture in 120 s');
      if (renderer === 'gl' && b64) {
        writeFileSync(join(buildDir, 'page-gl.png'), pictures.gl);
        await contextLossIsSurvived(page, said);
      }
      await page.close();
    }
    await softwareCanvasFollowsWork(browser, base);
    if (pictures.gl && pictures.soft) {
      const page = await browser.newPage();
      const d = await comparePictures(page, pictures.gl, pictures.soft);
      check('the page\'s GL picture matches its software picture', d.sameSize && d.mean < 2 && d.offShare < 0.02,
        `mean difference ${d.mean?.toFixed(3)} per channel, ${(100 * (d.offShare || 0)).toFixed(3)}% of pixels off`);
      await page.close();
    }
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  if (!existsSync(join(buildDir, 'index.html'))) throw new Error(`no web build in ${buildDir} (scripts/web.sh build)`);
  const puppeteer = loadPuppeteer();
  const server = await startServer(buildDir, '127.0.0.1', 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'cardrunner-browser-'));
  // cardrunner.lan: the same server under a name that is not a secure context (no Web Locks there)
  const args = ['--mute-audio', '--autoplay-policy=no-user-gesture-required', '--window-size=540,960',
    '--host-resolver-rules=MAP cardrunner.lan 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    defaultViewport: { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
  });
  try {
    if (process.env.CR_WEB_ONLY !== 'app') await glAgreesWithSoftware(puppeteer, base);
    if (process.env.CR_WEB_ONLY === 'gl') return;  // only the renderers' part
    if (process.env.CR_WEB_ONLY === 'app') {  // only the page-as-an-app part
      await pageAsAnApp({ browser, base, buildDir, repo, check, until, gameCheck, tapObject },
        `http://cardrunner.lan:${server.address().port}/`);
      return;
    }
    // ---- a fresh store: load, the stage, steering by drag ----
    const query = '?reset&ads=appopen:nofill&ads=interstitial:nofill&seed=7&size=540x960';
    const { page, said, loadMs, firstFrameMs } = await readyPage(browser, base + query);
    console.log(`page load ${loadMs} ms, first frame ${Math.round(firstFrameMs)} ms after navigation start`);
    let r = await until(page, 'scene GameScene', 30);
    check('the stage loads', r.held, r.found);
    // The page's store has no WAL by design: it says nothing about its journal.
    r = await gameCheck(page, 'nolog "cannot use a WAL journal"');
    check('the store opens without a journal warning', r.held, r.found);
    // A fresh install asks for consent first: the finger answers the form.
    r = await until(page, 'dialog ConsentForm', 15);
    if (check('the consent form asks first', r.held, r.found)) {
      await tapObject(page, 'ConsentForm/Consent');
      r = await until(page, 'log "Consent Status: Obtained"', 10);
      check('tapping Consent answers it', r.held, r.found);
    }
    await sleep(1000);
    // Drag sideways with a finger (touch) from the screen's middle; the runner starts and moves.
    const mid = await toPage(page, 270, 600);
    const client = await page.target().createCDPSession();
    const touch = (type, x, y) => client.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    await touch('touchStart', mid.x, mid.y);
    for (let i = 1; i <= 20; i++) { await touch('touchMove', mid.x + i * 6, mid.y); await sleep(16); }
    await sleep(300);
    const side = async () => {
      const r = await gameCheck(page, 'Player.movePos = 0');  // reads as [x, y, z]
      try { return JSON.parse(r.found)[0]; } catch { return NaN; }
    };
    const right = await side();
    for (let i = 19; i >= -20; i--) { await touch('touchMove', mid.x + i * 6, mid.y); await sleep(16); }
    await sleep(300);
    const left = await side();
    await touch('touchEnd', mid.x - 120, mid.y);
    check('a drag steers the runner sideways', Math.abs(right) > 0.01, `sideways ${right}`);
    check('a drag the other way steers it back across', left * right < 0, `sideways ${left} after ${right}`);
    r = await until(page, 'Player.follower.distance > 5', 5);
    check('the runner runs along the track', r.held, r.found);

    // ---- the autopilot finishes the stage; a finger taps the result screen's button ----
    await autopilot(page, true);
    r = await until(page, 'Player.IsStart = false', 90);
    await autopilot(page, false);  // the finger answers the result screen, not the bot
    check('the autopilot runs the stage to its finish', r.held, r.found);
    let screen = null;
    for (const end = Date.now() + 15000; !screen && Date.now() < end; await sleep(100))
      for (const name of ['EngindUI', 'EndingUITwo'])
        if ((await gameCheck(page, `active ${name}/Continue`)).held) screen = name;
    check('a result screen shows', screen !== null);
    let tapped = false;
    if (screen) {
      await sleep(1000);  // the screen settles
      await tapObject(page, `${screen}/Continue`);
      // The stage's share of the next free card pack fills, then its button goes on.
      r = await until(page, 'active CardPackPanel/NextBtn', 10);
      if (check(`tapping ${screen}'s Continue shows the card pack's progress`, r.held, r.found)) {
        await sleep(500);
        await tapObject(page, 'CardPackPanel/NextBtn');
        r = await until(page, 'save StageNum = 1', 10);
        tapped = check('tapping its Next Stage saves the next stage', r.held, r.found);
      }
    }
    r = await until(page, 'scene TradeScene', 15);
    check('and the trading table opens', r.held, r.found);
    // The fonts are cut to the characters the game draws: none of those it drew on the way here
    // (loading, consent, stage, result, pack, trade) is missing from them.
    const lacking = said.filter((t) => t.includes('has no glyph'));
    check('the page drew no character its cut fonts lack', said.length > 0 && lacking.length === 0,
      lacking[0] || `${said.length} lines said`);
    const stats = await gameStats(page);
    check('the store was written back to the browser', stats.syncs > 0 && stats.syncFailures === 0, JSON.stringify(stats));
    console.log(`frame work in the page: ${stats.meanWorkMs.toFixed(2)} ms mean, ${stats.worstWorkMs.toFixed(2)} ms worst over ${stats.frames} frames at ${stats.width}x${stats.height}`);

    // ---- a reload finds the saved stage ----
    await sleep(500);
    await page.goto(base + '?ads=appopen:nofill&seed=7&size=540x960', { waitUntil: 'load' });
    await page.waitForFunction(() => window.cardrunnerFirstFrame !== undefined, { timeout: 60000 });
    r = await until(page, 'scene GameScene', 30);
    const saved = await gameCheck(page, 'save StageNum = 1');
    check('after a reload the saved stage is there', tapped && saved.held, saved.found);
    r = await until(page, 'text StageText = "Stage 2"', 10);
    check('and the game shows it', r.held, r.found);

    // ---- a write-back the browser refuses is said on screen ----
    await page.evaluate(() => { window.FS.syncfs = (populate, done) => setTimeout(() => done(new Error('QuotaExceededError')), 0); });
    await page.evaluate(() => Module.ccall('cr_web_autopilot', null, ['number'], [1]));
    r = await until(page, 'log "Progress could not be saved in this browser"', 120);
    check('a refused write-back is reported', r.held, r.found);
    await page.close();

    // ---- the page as a phone's app: offline, validators, one game per store, questions, notices ----
    await pageAsAnApp({ browser, base, buildDir, repo, check, until, gameCheck, tapObject },
      `http://cardrunner.lan:${server.address().port}/`);

    // ---- the page's picture against the desktop game's picture of the same moment ----
    const native = process.env.CR_NATIVE || join(repo, 'build', 'cardrunner');
    const shot = process.env.CR_WEB_SHOT || (existsSync(native) ? join(buildDir, 'page-frame.png') : '');
    if (shot) {
      const frames = 480;  // eight seconds: the stage is on
      // (the bot that never steers: the picture shows the engine, not a steering choice that a
      // near-tie of two maths libraries could tip one way in the page and the other on the desktop)
      const fixed = await browser.newPage();
      await fixed.bringToFront();  // a tab in the background gets no animation frames
      // (the software renderer: its canvas keeps the picture for toDataURL, a WebGL one clears it)
      await fixed.goto(base + `?reset&save=:memory:&ads=appopen:nofill&seed=3&size=720x1280&fixed-step&mute&autoplay&bot=idle&renderer=soft`, { waitUntil: 'load' });
      // Polled from here, not by a timer in the page (a page's timers may be throttled); the loop
      // is stopped in the same call that sees the frame, and the canvas read as it was drawn.
      let png = null;
      for (const end = Date.now() + 120000; !png && Date.now() < end; await sleep(20)) {
        png = await fixed.evaluate((n) => {
          if (!window.Module || !Module.ccall || !(JSON.parse(Module.ccall('cr_web_stats', 'string', [], [])).frames >= n)) return null;
          Module.pauseMainLoop();
          return document.getElementById('canvas').toDataURL('image/png');
        }, frames).catch(() => null);
      }
      if (!png) throw new Error(`no frame ${frames} in 120 s; the page: ${JSON.stringify(await gameStats(fixed).catch((x) => String(x)))}`);
      const at = await gameStats(fixed);
      writeFileSync(shot, Buffer.from(png.split(',')[1], 'base64'));
      const nativeShot = shot.replace(/\.png$/, '') + '.native.png';
      const env = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' };
      execFileSync('sh', ['-c', `"${native}" --headless --reset --save :memory: --ads appopen:nofill --seed 3 --autoplay --bot idle --screenshot "${nativeShot}" --at ${at.frames}f --stages 1 >/dev/null 2>&1 || true`], { env });
      const d = existsSync(nativeShot) ? await comparePictures(fixed, readFileSync(shot), readFileSync(nativeShot)) : null;
      check(`the page's picture at frame ${at.frames} matches the desktop's`, d && d.sameSize && d.mean < 3 && d.offShare < 0.01,
        d ? `mean difference ${d.mean?.toFixed(3)} per channel, ${(100 * (d.offShare || 0)).toFixed(3)}% of pixels off` : 'no desktop picture');
      await fixed.close();
    }
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (e) {
  check('the browser test ran', false, e.stack || String(e));
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
