// The page around the game (loaded by index.html after the shell has made `Module`):
// - loads the game's files itself, counting every file's bytes in the loading bar;
// - opened as a file (file://) says the page must be served, and how;
// - one game per saved store: a second tab on the same store says so and waits, neither playing
//   nor writing, until the first one closes (Web Locks in a secure context, a BroadcastChannel
//   handshake otherwise);
// - ?reset (which empties the saved progress) asks first, on the page;
// - options the game refuses (an unknown one, a bad value) are said on the page, as are ?help
//   and ?version;
// - ?fps shows the game's frame times on the page;
// - a phone held sideways sees "turn your phone upright" over the game, which waits meanwhile;
// - registers the service worker (sw.js) once the game runs, for the page to open offline.
// The build (scripts/web/finish.mjs) puts the files' table in this script's data-files attribute.
(function () {
  'use strict';
  var script = document.currentScript;
  var files = JSON.parse((script && script.getAttribute('data-files')) || '{}');
  var Module = window.Module;
  var status = document.getElementById('status');

  function el(tag, attrs, children) {
    var e = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (k) {
      if (k === 'text') e.textContent = attrs[k]; else e.setAttribute(k, attrs[k]);
    });
    (children || []).forEach(function (c) { e.appendChild(c); });
    return e;
  }

  var style = el('style', { text: [
    '.cr-panel { position: fixed; inset: 0; display: flex; flex-direction: column; align-items: center;',
    '  justify-content: center; gap: 16px; padding: 24px; box-sizing: border-box; background: rgba(0,0,0,0.92);',
    '  color: #eee; font: 18px/1.4 sans-serif; text-align: center; z-index: 10; }',
    '.cr-panel h1 { font-size: 24px; margin: 0; }',
    '.cr-panel p { margin: 0; max-width: 28em; }',
    '.cr-panel pre { text-align: left; font: 13px/1.35 monospace; white-space: pre-wrap; overflow: auto;',
    '  max-height: 60vh; max-width: 100%; margin: 0; color: #ccc; }',
    '.cr-panel button { min-width: 44px; min-height: 48px; padding: 0 24px; font: 18px sans-serif;',
    '  border-radius: 10px; border: 0; color: #fff; background: #444; }',
    '.cr-panel button.cr-danger { background: #b3261e; }',
    '.cr-panel .cr-row { display: flex; gap: 16px; flex-wrap: wrap; justify-content: center; }',
    '#cr-bar { width: 60vw; max-width: 320px; height: 8px; border-radius: 4px; background: #333; overflow: hidden; }',
    '#cr-bar > div { height: 100%; width: 0; background: #e8b830; }',
    '#cr-fps { position: fixed; left: 0; top: 0; z-index: 5; padding: 2px 6px; background: rgba(0,0,0,0.6);',
    '  color: #9f9; font: 11px/1.3 monospace; pointer-events: none; white-space: pre-wrap; max-width: 100vw; }',
  ].join('\n') });
  document.head.appendChild(style);

  function panel(id, parts) {
    var old = document.getElementById(id);
    if (old) old.remove();
    var p = el('div', { id: id, class: 'cr-panel', role: 'dialog' }, parts);
    document.body.appendChild(p);
    return p;
  }
  function hideStatus() { status.style.display = 'none'; }

  // ---- opened as a file ----
  if (location.protocol === 'file:') {
    hideStatus();
    panel('cr-served', [
      el('h1', { text: 'This page must be served' }),
      el('p', { text: 'A browser does not run the game from a file. In the game\'s folder run' }),
      el('pre', { text: 'scripts/web.sh' }),
      el('p', { text: 'and open http://127.0.0.1:8080/ (scripts/web.sh --lan prints the address for a phone).' }),
    ]);
    return;
  }

  var params = new URLSearchParams(location.search);

  // ---- what the game prints: kept for the page's messages; ?fps lines shown on the page ----
  var printed = [];
  var fpsBox = null;
  function said(text) {
    printed.push(text);
    if (printed.length > 200) printed.shift();
  }
  var print = Module.print, printErr = Module.printErr;
  Module.print = function (text) {
    said(text);
    if (/^fps /.test(text) && params.has('fps')) {
      if (!fpsBox) { fpsBox = el('div', { id: 'cr-fps' }); document.body.appendChild(fpsBox); }
      fpsBox.textContent = text;
    }
    print(text);
  };
  Module.printErr = function (text) { said(text); printErr(text); };

  // ---- options the game refused (called by the game's main) ----
  Module.crRefused = function (code) {
    hideStatus();
    var text = printed.join('\n').trim();
    if (code === 0) {  // ?help or ?version: what it printed, the options as the address takes them
      var rows = [], intro = [], row = null;
      text.split('\n').forEach(function (line) {
        var m = /^ {2}(?:-\w,)?--([\w-]+)(?: ([^ ]+))?\s{2,}(.*)$/.exec(line);
        if (m) {
          row = { name: '?' + m[1] + (m[2] ? '=' + m[2] : ''), says: m[3] };
          rows.push(row);
        } else if (row && /^\s{8,}\S/.test(line)) {
          row.says += ' ' + line.trim();
        } else if (!rows.length && line.trim() && !/^(Usage|Options):/.test(line)) {
          intro.push(line.trim());
        }
      });
      var list = el('div', { style: 'text-align: left; overflow: auto; max-height: 75vh; font-size: 15px' });
      rows.forEach(function (r) {
        list.appendChild(el('div', { style: 'margin: 0 0 8px' }, [
          el('code', { text: r.name, style: 'color: #e8b830' }), document.createTextNode(' ' + r.says)]));
      });
      panel('cr-options', rows.length ? [el('p', { text: intro.join(' ') }), list] : [el('pre', { text: text })]);
      return;
    }
    panel('cr-options', [
      el('h1', { text: 'The address has an option the game does not take' }),
      el('pre', { text: text.replace(/Run with --help for more information\.?/, '').trim() }),
      el('p', {}, [document.createTextNode('Options go in the address as on the command line, without the dashes: '),
        el('code', { text: '?seed=7&autoplay', style: 'white-space: nowrap' }),
        document.createTextNode('. '), el('code', { text: '?help' }), document.createTextNode(' lists them.')]),
    ]);
  };

  // ---- one game per saved store ----
  var lockName = 'cardrunner-save';
  function waitingNotice() {
    hideStatus();
    window.cardrunnerWaiting = true;
    panel('cr-other-tab', [
      el('h1', { text: 'cardrunner is open in another tab' }),
      el('p', { text: 'Play on there, or close it: this tab then takes over, with the saved progress.' }),
    ]);
  }
  function granted(go) {
    window.cardrunnerWaiting = false;
    var notice = document.getElementById('cr-other-tab');
    if (notice) { notice.remove(); status.style.display = 'flex'; status.textContent = 'Loading…'; }
    go();
  }
  function holdWithWebLocks(go) {
    window.cardrunnerLock = 'web-locks';
    var forever = function () { return new Promise(function () {}); };
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) { granted(go); return forever(); }
      waitingNotice();
      navigator.locks.request(lockName, function () { granted(go); return forever(); });
      return undefined;
    });
  }
  // Without Web Locks (a page over plain HTTP from another machine): a tab asks who holds the store;
  // the holder answers. Two tabs asking at once: the one that asked first wins. A waiting tab asks
  // again when the holder says it is gone, and every two seconds in case it went without a word.
  function holdWithChannel(go) {
    window.cardrunnerLock = 'channel';
    var channel = new BroadcastChannel(lockName);
    var me = { id: Math.random().toString(36).slice(2), since: Date.now() };
    var state = 'asking', timer = null;
    var earlier = function (m) { return m.since < me.since || (m.since === me.since && m.id < me.id); };
    function ask() {
      state = 'asking';
      channel.postMessage({ type: 'who', id: me.id, since: me.since });
      clearTimeout(timer);
      timer = setTimeout(function () {
        if (state !== 'asking') return;
        state = 'holding';
        window.addEventListener('pagehide', function () { channel.postMessage({ type: 'gone' }); });
        granted(go);
      }, 400);
    }
    function wait() {
      if (state !== 'waiting') waitingNotice();
      state = 'waiting';
      clearTimeout(timer);
      timer = setTimeout(ask, 2000);
    }
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.type === 'who' && state === 'holding') channel.postMessage({ type: 'here' });
      else if (m.type === 'who' && state === 'asking' && earlier(m)) wait();
      else if (m.type === 'here' && state !== 'holding') wait();
      else if (m.type === 'gone' && state === 'waiting') setTimeout(ask, 50 + Math.random() * 100);
    };
    ask();
  }
  function holdStore(go) {
    if (window.isSecureContext && navigator.locks && navigator.locks.request) holdWithWebLocks(go);
    else if (window.BroadcastChannel) holdWithChannel(go);
    else go();
  }

  // ---- ?reset asks first ----
  function dropResetFromAddress() {
    var q = location.search.slice(1).split('&').filter(function (part) {
      return part && decodeURIComponent(part.split('=')[0]) !== 'reset';
    }).join('&');
    history.replaceState(null, '', location.pathname + (q ? '?' + q : '') + location.hash);
  }
  function askReset(answer) {
    hideStatus();
    var remove = el('button', { id: 'cr-reset-delete', class: 'cr-danger', text: 'Delete my progress' });
    var keep = el('button', { id: 'cr-reset-keep', text: 'Keep it' });
    var box = panel('cr-reset', [
      el('h1', { text: 'Start over?' }),
      el('p', { text: 'The address asks to delete the progress this browser keeps for cardrunner: stages, ' +
        'cards and packs. This cannot be undone.' }),
      el('div', { class: 'cr-row' }, [keep, remove]),
    ]);
    function done(erase) {
      box.remove();
      dropResetFromAddress();
      status.style.display = 'flex';
      answer(erase);
    }
    keep.addEventListener('click', function () { done(false); });
    remove.addEventListener('click', function () { done(true); });
  }

  // Called by the game's main: hold the store, read it back from the browser, ask about a reset, start.
  // `kept`: the store is the browser's (not a throw-away one in memory).
  Module.crOpenSave = function (folder, store, kept, reset) {
    var FS = Module.FS || window.FS;
    function load() {
      FS.mkdir(folder);
      FS.mount(Module.IDBFS || window.IDBFS, {}, folder);
      FS.syncfs(true, function (err) {
        if (err) console.warn('cardrunner: the saved game could not be read from this browser: ' + err);
        var start = function (keepProgress) {
          Module.ccall('cr_web_start', null, ['number', 'number'], [err ? 1 : 0, keepProgress ? 1 : 0]);
        };
        if (kept && reset && FS.analyzePath(store).exists) askReset(function (erase) { start(!erase); });
        else start(false);
      });
    }
    if (kept) holdStore(load); else load();
  };

  // ---- sideways on a phone ----
  var upright = el('div', { id: 'cr-upright', class: 'cr-panel', role: 'alert' }, [
    el('div', { style: 'width: 34px; height: 58px; border: 4px solid #eee; border-radius: 8px' }),
    el('h1', { text: 'turn your phone upright' }),
  ]);
  upright.style.display = 'none';
  document.body.appendChild(upright);
  var pausedSideways = false;
  function onPhone() {
    return (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
  }
  function checkUpright() {
    var sideways = onPhone() && window.innerWidth > window.innerHeight;
    upright.style.display = sideways ? 'flex' : 'none';
    window.cardrunnerSideways = sideways;
    if (sideways && !pausedSideways && window.cardrunnerFirstFrame !== undefined && Module.pauseMainLoop) {
      Module.pauseMainLoop();
      pausedSideways = true;
    } else if (!sideways && pausedSideways) {
      Module.resumeMainLoop();
      pausedSideways = false;
    }
  }
  window.addEventListener('resize', checkUpright);
  window.addEventListener('orientationchange', checkUpright);
  checkUpright();

  // ---- offline: the service worker, once the game runs ----
  var firstFrame = Module.onFirstFrame;
  Module.onFirstFrame = function () {
    if (firstFrame) firstFrame();
    checkUpright();
    if ('serviceWorker' in navigator && window.isSecureContext) {
      // (and asks at once whether a new build came out since, for the next opening to have it)
      window.cardrunnerOffline = navigator.serviceWorker.register('sw.js')
        .then(function (r) { r.update().catch(function () {}); return navigator.serviceWorker.ready; })
        .then(function () { return true; }, function (e) { console.warn('cardrunner: no offline copy: ' + e); return false; });
    }
  };

  // ---- loading: every file counted ----
  var bar = el('div', { id: 'cr-bar' }, [el('div')]);
  var label = el('div', { text: 'Loading… 0%' });
  status.textContent = '';
  status.style.flexDirection = 'column';
  status.style.gap = '12px';
  status.appendChild(label);
  status.appendChild(bar);
  var names = ['index.js', 'index.wasm', 'index.data'];
  var total = 0, got = 0;
  names.forEach(function (n) { total += (files[n] && files[n].size) || 0; });
  function progress(bytes) {
    got += bytes;
    var share = total ? Math.min(1, got / total) : 0;
    bar.firstChild.style.width = (100 * share).toFixed(1) + '%';
    label.textContent = 'Loading… ' + Math.round(100 * share) + '%';
    window.cardrunnerLoaded = { bytes: got, of: total };
  }
  function fetchCounted(name) {
    var url = name + (files[name] ? '?v=' + files[name].v : '');
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { progress(b.byteLength); return b; });
      var reader = r.body.getReader(), parts = [], length = 0;
      return (function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var out = new Uint8Array(length), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(step.value);
          length += step.value.length;
          progress(step.value.length);
          return pump();
        });
      })();
    });
  }
  // Once loaded the game reports its own start-up steps; only a message that is not about loading shows.
  Module.setStatus = function (text) {
    if (!text || /^(Downloading|Preparing|Running)/.test(text)) return;
    status.style.display = 'flex';
    label.textContent = text;
  };
  Promise.all(names.map(fetchCounted)).then(function (loaded) {
    Module.wasmBinary = loaded[1];
    Module.getPreloadedPackage = function () { return loaded[2]; };
    label.textContent = 'Starting…';
    var code = el('script');
    code.textContent = new TextDecoder().decode(loaded[0]);
    document.body.appendChild(code);
  }).catch(function (e) {
    label.textContent = 'The game could not be loaded (' + e.message + '). Check the connection and reload.';
    bar.style.display = 'none';
  });
})();
