// The page's frame figures on a phone-sized viewport (390 x 844 CSS px, pixel ratio 3, touch) in
// Debian's chromium, headless, with the CPU slowed by the DevTools protocol (1x, and 4x for a
// mid-range phone), for each renderer:
//   node scripts/web/measure.mjs [BUILD_DIR] [SECONDS]     (default build-web, 20 s of autopilot play)
// CR_MEASURE_WARMUP=S plays S seconds before measuring; CR_MEASURE_ONLY=gl|soft measures one
// renderer; CR_MEASURE_THROTTLES=4 (default 1,4) chooses the CPU slow-downs; CR_MEASURE_SHOTS=DIR
// saves what the page shows at the end of each case (DIR/RENDERER-THROTTLEx.png).
// Prints one row per case: frames a second, the game's CPU work per frame (the page's tick: game,
// picture, present), frames over 33 ms outside scene loads, the loading of the first stage, and the
// first frame after navigation; then how many of the page's own ticks took over 16 ms and the
// longest (outside scene loads): frames over 33 ms beyond those are the browser's (compositing,
// the GPU process rasterising), not the game's. A measurement, not a test: nothing fails on a
// figure. GL needs chromium's software WebGL here (SwiftShader), which costs the GPU process what a
// phone's GPU does.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { homedir, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServer } from './serve.mjs';

const buildDir = resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 20);
const warmup = Number(process.env.CR_MEASURE_WARMUP || 0);  // seconds of play before measuring
const only = process.env.CR_MEASURE_ONLY;  // "gl" or "soft": one renderer
const throttles = (process.env.CR_MEASURE_THROTTLES || '1,4').split(',').map(Number);
const shots = process.env.CR_MEASURE_SHOTS;  // a folder for a picture of the page after each case
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function chromium() {
  if (process.env.CR_CHROMIUM) return process.env.CR_CHROMIUM;
  const r = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('no chromium on PATH (or set CR_CHROMIUM)');
  return r.stdout.trim();
}
function puppeteer() {
  const cache = process.env.CR_WEB_CACHE || join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'cardrunner-web');
  const dir = process.env.CR_PUPPETEER || join(cache, 'puppeteer-core-23.11.1');
  if (!existsSync(join(dir, 'node_modules', 'puppeteer-core'))) {
    mkdirSync(dir, { recursive: true });
    execFileSync('npm', ['install', '--prefix', dir, '--no-audit', '--no-fund', '--loglevel=error', 'puppeteer-core@23.11.1'],
      { stdio: 'inherit' });
  }
  return createRequire(join(dir, 'node_modules', 'x.js'))('puppeteer-core');
}

const stats = (page) => page.evaluate(() => JSON.parse(Module.ccall('cr_web_stats', 'string', [], [])));
const holds = (page, c) => page.evaluate((x) => JSON.parse(Module.ccall('cr_web_check', 'string', ['string'], [x])).held, c)
  .catch(() => false);

async function measure(browser, base, renderer, throttle) {
  const page = await browser.newPage();
  await page.bringToFront();
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(base + `?reset&save=:memory:&ads=appopen:nofill&ads=interstitial:nofill&seed=7&autoplay&mute` +
    `&renderer=${renderer}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.cardrunnerFirstFrame !== undefined, { timeout: 120000 });
  const firstFrame = await page.evaluate(() => window.cardrunnerFirstFrame);
  for (const end = Date.now() + 60000; Date.now() < end && !(await holds(page, 'scene GameScene')); ) await sleep(100);
  const atStage = await stats(page);
  const stageLoad = atStage.measured.loads.find((l) => l.scene === 'GameScene');
  await sleep(warmup * 1000);
  await page.evaluate(() => Module.ccall('cr_web_stats_reset', null, [], []));
  await sleep(seconds * 1000);
  const s = await stats(page);
  const m = s.measured;
  const line = said.find((t) => /renderer (gl|software)/.test(t)) || '?';
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, `${renderer}-${throttle}x.png`) });
  }
  await page.close();
  return {
    renderer, throttle, size: `${s.width}x${s.height}`, fps: 1000 / m.meanIntervalMs, cpuMs: m.meanWorkMs,
    over33: m.over33, frames: m.frames, stageLoadMs: stageLoad ? stageLoad.ms : NaN,
    workOver16: m.workOver16 ?? '?', worstWorkMs: Number(m.worstWorkMs),  // (a build before these figures: ?)
    loads: m.loads.map((l) => `${l.scene} ${l.ms.toFixed(0)}`).join(', '), firstFrameMs: firstFrame, said: line,
  };
}

const server = await startServer(buildDir, '127.0.0.1', 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'cardrunner-measure-'));
const args = ['--mute-audio', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer().launch({
  executablePath: chromium(), headless: true, userDataDir: profile, args,
  defaultViewport: { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
});
try {
  console.log(`| renderer | CPU | canvas | fps | CPU ms/frame | frames > 33 ms | first stage load ms | first frame ms | ticks > 16 ms | longest tick ms | loads in the ${seconds} s |`);
  console.log('|---|---|---|---|---|---|---|---|---|---|---|');
  for (const throttle of throttles)
    for (const renderer of only ? [only] : ['gl', 'soft']) {
      const r = await measure(browser, base, renderer, throttle);
      console.log(`| ${r.renderer} | ${r.throttle}x | ${r.size} | ${r.fps.toFixed(1)} | ${r.cpuMs.toFixed(2)} | ${r.over33} of ${r.frames} | ` +
        `${r.stageLoadMs.toFixed(0)} | ${r.firstFrameMs.toFixed(0)} | ${r.workOver16} | ${r.worstWorkMs.toFixed(1)} | ${r.loads} |`);
      if (process.env.CR_WEB_VERBOSE) console.log(`  (${r.said})`);
    }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
