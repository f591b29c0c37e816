// The page of `vorrel view` in headless Chromium (WebGL on the CPU, as on a machine
// without a GPU), measured: from a setting's change to the new geometry drawn, and the
// rate at which it plays kept frames. Prints "NAME VALUE" lines for view_bench.cpp.
//   node view_page_bench.cjs URL
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

async function main() {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorrel-chromium-'));
  const flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--user-data-dir=' + profile];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: flags,
    defaultViewport: { width: 1280, height: 800 }, protocolTimeout: 600000 });
  try {
    const page = await browser.newPage();
    await page.goto(process.argv[2]);
    await page.waitForFunction(() => window.vorrel && window.vorrel.ready, { timeout: 600000 });
    // A change typed into the Displacement box, until the viewport shows its version
    // and the browser has drawn it.
    const changes = await page.evaluate(async () => {
      const v = window.vorrel;
      const box = document.querySelector('.control[data-name="Displacement"] input[type="number"]');
      const times = [];
      for (let i = 0; i < 8; ++i) {
        const before = v.shownVersion;
        const start = performance.now();
        box.value = String(0.3 + 0.05 * (i % 2));
        box.dispatchEvent(new Event('change'));
        while (v.shownVersion === before) await new Promise((r) => setTimeout(r, 1));
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return times;
    });
    // Playing kept frames: every frame is asked for first (with look-ahead, so the
    // workers share them), then the page plays a dozen of them.
    const { first, last } = await page.evaluate(() => window.vorrel.state.frames);
    await page.evaluate(async (f, l) => {
      const token = new URLSearchParams(location.search).get('token');
      for (let frame = f; frame <= l; ++frame)
        await (await fetch(`/api/points?format=f32&ahead=1&frame=${frame}&token=${token}`)).arrayBuffer();
    }, first, last);
    const played = Math.min(12, last - first);
    await page.click('#play');
    await page.waitForFunction((f) => window.vorrel.frame >= f, { timeout: 600000, polling: 20 }, first + played);
    const rate = await page.evaluate(() => window.vorrel.playRate);
    await page.click('#play');
    console.log('change_to_drawn_ms_median ' + changes[changes.length >> 1].toFixed(1));
    console.log('change_to_drawn_ms_min ' + changes[0].toFixed(1));
    console.log('played_frames_per_second ' + rate.toFixed(1));
    console.log('frames_played ' + played);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e.message); process.exit(1); });
