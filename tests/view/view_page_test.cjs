// The page of `vorrel view` in a real browser: Debian's Chromium, headless, rendering
// WebGL on the CPU, driven by puppeteer-core. It opens the page, finds the tabs, groups
// and labels that the plug-in's layout defines, moves two controls as a person would,
// and checks that the viewport then holds the positions the API reports.
//   node view_page_test.cjs --vorrel PATH --screenshot FILE.png
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium here).
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const CHROMIUM = '/usr/bin/chromium';
const SKIP = 77;

function option(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error('missing ' + name);
  return process.argv[at + 1];
}

// A 40 x 40 grid of quads, bent into a dome so that the noise has normals to follow.
function gridObj(n) {
  const lines = [];
  for (let j = 0; j <= n; ++j)
    for (let i = 0; i <= n; ++i) {
      const x = i / n - 0.5, z = j / n - 0.5;
      lines.push(`v ${x} ${0.4 - x * x - z * z} ${z}`);
    }
  for (let j = 0; j < n; ++j)
    for (let i = 0; i < n; ++i) {
      const a = j * (n + 1) + i + 1;
      lines.push(`f ${a} ${a + n + 1} ${a + n + 2} ${a + 1}`);
    }
  return lines.join('\n') + '\n';
}

// Starts the server on a free loopback port; resolves with it and its address.
function startView(vorrel, folder) {
  return new Promise((resolve, reject) => {
    const child = spawn(vorrel, ['view', 'dome.obj', '--no-open', '--frames', '1-12', '--jobs', '2'], {
      cwd: folder, stdio: ['ignore', 'pipe', 'inherit'],
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('vorrel view ended with status ' + code)));
    readline.createInterface({ input: child.stdout }).once('line', (line) => resolve({ child, url: line }));
  });
}

function stop(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) return resolve(child.exitCode);
    child.removeAllListeners('exit');
    child.once('exit', (code, signal) => resolve(signal ? signal : code));
    process.kill(child.pid, 'SIGINT');
  });
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.log('SKIPPED: no Chromium at ' + CHROMIUM + ' (apt-get install chromium)');
    return SKIP;
  }
  const puppeteer = require('puppeteer-core');
  const vorrel = option('--vorrel'), screenshot = option('--screenshot');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorrel-page-'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorrel-chromium-'));
  fs.writeFileSync(path.join(folder, 'dome.obj'), gridObj(40));
  const { child, url } = await startView(vorrel, folder);
  const address = new URL(url);
  const api = async (p, params = {}) => {
    const u = new URL(p, address.origin);
    u.searchParams.set('token', address.searchParams.get('token'));
    for (const [k, v] of Object.entries(params)) u.searchParams.set(k, v);
    const r = await fetch(u);
    check(r.ok, p + ': status ' + r.status);
    return r;
  };
  const flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--user-data-dir=' + profile, '--window-size=1400,900'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: flags, defaultViewport: { width: 1400, height: 900 } });
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    await page.goto(url);
    await page.waitForFunction(() => window.vorrel && window.vorrel.ready, { timeout: 60000 });

    // The tabs, groups and labels of the page, as the plug-in's layout gives them.
    const state = await (await api('/api/state')).json();
    const tabs = state.page.filter((i) => i.kind === 'tab').map((i) => i.label);
    check(tabs.length === 3, 'the layout has three tabs: ' + tabs);
    check(JSON.stringify(await page.$$eval('#tabs button', (b) => b.map((x) => x.textContent))) === JSON.stringify(tabs),
      'the page shows the tabs ' + tabs);
    const groups = state.page.filter((i) => i.kind === 'group' && i.label).map((i) => i.label);
    const legends = await page.$$eval('#page legend', (l) => l.map((x) => x.textContent));
    check(JSON.stringify(legends) === JSON.stringify(groups), 'the groups ' + groups + ', shown: ' + legends);
    const labelOf = (item) => item.label || state.parameters.find((p) => p.name === item.name).label;
    const items = state.page.filter((i) => i.kind === 'item' || i.kind === 'combo');
    const labels = await page.$$eval('#page .control', (c) => c.map((x) => [x.dataset.name, x.querySelector('label').textContent]));
    check(JSON.stringify(labels) === JSON.stringify(items.map((i) => [i.name, labelOf(i)])), 'the labels of every control');
    check(labels.some(([n, l]) => n === 'Displacement' && l === 'Displacement') && labels.some(([n, l]) => n === 'Perlin_frequency' && l === 'Frequency'),
      'Displacement and Frequency are on the page');
    const texts = await page.$$eval('#page p.static', (p) => p.map((x) => x.textContent));
    check(JSON.stringify(texts) === JSON.stringify(state.page.filter((i) => i.kind === 'text').map((i) => i.name)), 'the About tab\'s texts');
    const combo = await page.$$eval('.control[data-name="Perlin_rot_order"] option', (o) => o.map((x) => x.textContent));
    check(JSON.stringify(combo) === JSON.stringify(state.page.find((i) => i.name === 'Perlin_rot_order').choices.map((c) => c.label)), 'a combo\'s labels');

    // Displacement typed into its box, Frequency moved with the keyboard on its slider.
    const before = await page.evaluate(() => Array.from(window.vorrel.positions()));
    const box = await page.$('.control[data-name="Displacement"] input[type="number"]');
    await box.click({ clickCount: 3 });
    await box.type('0.45');
    await box.press('Enter');
    const slider = await page.$('.control[data-name="Perlin_frequency"] input[type="range"]');
    await slider.focus();
    for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowRight');

    // Settled: the server holds both changes and the viewport shows that version.
    await page.waitForFunction(async () => {
      const v = window.vorrel;
      const p = new Map(v.state.parameters.map((x) => [x.name, x.value]));
      return p.get('Displacement') === 0.45 && p.get('Perlin_frequency') > 1 && v.shownVersion === v.state.version;
    }, { timeout: 60000, polling: 200 });
    // The last key presses may still be reaching the server: settled is a server version
    // that the viewport shows and that no later change has replaced.
    let settled = await (await api('/api/state')).json();
    for (let round = 0; round < 100; ++round) {
      await page.waitForFunction((version) => window.vorrel.shownVersion >= version, { timeout: 60000, polling: 200 }, settled.version);
      const now = await (await api('/api/state')).json();
      if (now.version === settled.version) break;
      settled = now;
    }
    const value = (name) => settled.parameters.find((p) => p.name === name).value;
    check(value('Displacement') === 0.45, 'the server has Displacement 0.45, not ' + value('Displacement'));
    check(value('Perlin_frequency') > 1, 'the server has a higher Frequency: ' + value('Perlin_frequency'));
    const shown = await page.evaluate(() => ({ version: window.vorrel.shownVersion, frame: window.vorrel.shownFrame, points: Array.from(window.vorrel.positions()) }));
    check(shown.version === settled.version, `the viewport shows version ${shown.version}, the server has ${settled.version}`);
    const served = new Float32Array(await (await api('/api/points', { frame: shown.frame, format: 'f32' })).arrayBuffer());
    check(served.length === shown.points.length, 'as many positions as the server has');
    for (let i = 0; i < served.length; ++i)
      check(served[i] === shown.points[i], `position ${i}: the viewport has ${shown.points[i]}, the API ${served[i]}`);
    check(before.some((v, i) => v !== shown.points[i]), 'the change moved the geometry');

    // The viewport drew something other than its background.
    await page.click('#colour');
    const drawn = await page.evaluate(() => {
      const gl = document.getElementById('viewport').getContext('webgl2');
      const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight, pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) if (Math.abs(pixels[i] - 0x2b) + Math.abs(pixels[i + 1] - 0x2d) + Math.abs(pixels[i + 2] - 0x31) > 24) ++lit;
      return lit / (w * h);
    });
    check(drawn > 0.05, 'the geometry covers ' + (100 * drawn).toFixed(1) + '% of the viewport');
    check(problems.length === 0, 'the page reported: ' + problems.join('; '));
    await page.screenshot({ path: screenshot });
    console.log('page test passed; screenshot in ' + screenshot);
  } finally {
    await browser.close();
    const status = await stop(child);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
    check(status === 130, 'vorrel view ended with status ' + status + ' after Ctrl-C, not 130');
  }
  return 0;
}

main().then((code) => process.exit(code), (e) => { console.error('FAILED: ' + e.message); process.exit(1); });
