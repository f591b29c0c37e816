// The page of `vorrel view` in a real browser: Debian's Chromium, headless, rendering
// WebGL on the CPU, driven by puppeteer-core. It opens the page, finds the tabs, groups
// and labels that the plug-in's layout defines, moves two controls as a person would,
// and checks that the viewport then holds the positions the API reports; then it frames
// a large displacement with F, plays and pauses with Space, goes to frames by the frame
// box and the keys, and, in a view started without --frames, sets the time bar's range;
// in a view of a file with weights, chooses them on the page, sees a bad falloff refused on
// the page, and colours the surface by weight.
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

// The same dome as a PLY with a weight a point, "w", rising from 0 to 1 along x.
function gridPly(n) {
  const vertices = [], faces = [];
  for (let j = 0; j <= n; ++j)
    for (let i = 0; i <= n; ++i) {
      const x = i / n - 0.5, z = j / n - 0.5;
      vertices.push(`${x} ${0.4 - x * x - z * z} ${z} ${i / n}`);
    }
  for (let j = 0; j < n; ++j)
    for (let i = 0; i < n; ++i) {
      const a = j * (n + 1) + i;
      faces.push(`4 ${a} ${a + n + 1} ${a + n + 2} ${a + 1}`);
    }
  return ['ply', 'format ascii 1.0', `element vertex ${vertices.length}`, 'property float x', 'property float y',
    'property float z', 'property float w', `element face ${faces.length}`, 'property list uchar int vertex_indices',
    'end_header', ...vertices, ...faces].join('\n') + '\n';
}

// Starts the server on a free loopback port; resolves with it and its address.
function startView(vorrel, folder, args, file = 'dome.obj') {
  return new Promise((resolve, reject) => {
    const child = spawn(vorrel, ['view', file, '--no-open', '--jobs', '2', ...args], {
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

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A client of one server's API, with its token.
function apiOf(url) {
  const address = new URL(url);
  return async (p, params = {}) => {
    const u = new URL(p, address.origin);
    u.searchParams.set('token', address.searchParams.get('token'));
    for (const [k, v] of Object.entries(params)) u.searchParams.set(k, v);
    const r = await fetch(u);
    check(r.ok, p + ': status ' + r.status);
    return r;
  };
}

// Waits until the viewport shows a server version that no later change has replaced
// (the last key presses may still be reaching the server); that state.
async function settle(page, api) {
  let settled = await (await api('/api/state')).json();
  for (let round = 0; round < 100; ++round) {
    await page.waitForFunction((version) => window.vorrel.shownVersion >= version, { timeout: 60000, polling: 200 }, settled.version);
    const now = await (await api('/api/state')).json();
    if (now.version === settled.version) return now;
    settled = now;
  }
  throw new Error('the settings never settled');
}

// Types a value into a parameter's box, as a person would.
async function typeInto(page, name, text) {
  const box = await page.$(`.control[data-name="${name}"] input[type="number"]`);
  await box.click({ clickCount: 3 });
  await box.type(text);
  await box.press('Enter');
}

async function typeFrameBox(page, id, text) {
  const box = await page.$('#' + id);
  await box.click({ clickCount: 3 });
  await box.type(text);
  await box.press('Enter');
}

// Where the viewport's points fall, projected with the page's camera: whether every one
// is in front of it and inside the canvas, and the larger side of their bounds on the
// canvas as a share of the canvas's shorter side.
async function framing(page) {
  const seen = await page.evaluate(() => {
    const v = window.vorrel, canvas = document.getElementById('viewport');
    return { points: Array.from(v.positions()), view: v.camera.matrixWorldInverse.elements.slice(),
      projection: v.camera.projectionMatrix.elements.slice(), width: canvas.clientWidth, height: canvas.clientHeight };
  });
  const times = (m, x) => [0, 1, 2, 3].map((r) => m[r] * x[0] + m[4 + r] * x[1] + m[8 + r] * x[2] + m[12 + r] * x[3]);
  let inside = true, low = [Infinity, Infinity], high = [-Infinity, -Infinity];
  for (let i = 0; i < seen.points.length; i += 3) {
    const c = times(seen.projection, times(seen.view, [seen.points[i], seen.points[i + 1], seen.points[i + 2], 1]));
    if (!(c[3] > 0)) { inside = false; continue; }
    const ndc = [c[0] / c[3], c[1] / c[3]];
    for (let a = 0; a < 2; ++a) {
      if (Math.abs(ndc[a]) > 1) inside = false;
      low[a] = Math.min(low[a], ndc[a]);
      high[a] = Math.max(high[a], ndc[a]);
    }
  }
  const across = Math.max(((high[0] - low[0]) / 2) * seen.width, ((high[1] - low[1]) / 2) * seen.height);
  return { inside, share: across / Math.min(seen.width, seen.height) };
}

// The viewport's positions are the server's for the frame it shows; those positions.
async function showsServedFrame(page, api, frame) {
  await page.waitForFunction((f) => window.vorrel.shownFrame === f && window.vorrel.frame === f, { timeout: 60000, polling: 100 }, frame);
  const shown = await page.evaluate(() => Array.from(window.vorrel.positions()));
  const served = new Float32Array(await (await api('/api/points', { frame, format: 'f32' })).arrayBuffer());
  check(served.length === shown.length, `frame ${frame}: as many positions as the server has`);
  for (let i = 0; i < served.length; ++i)
    check(served[i] === shown[i], `frame ${frame}, position ${i}: the viewport has ${shown[i]}, the API ${served[i]}`);
  const number = await page.$eval('#frame-number', (b) => b.value);
  check(number === String(frame), `the frame box shows ${number} at frame ${frame}`);
  return shown;
}

const blur = (page) => page.evaluate(() => document.activeElement && document.activeElement.blur());

// The canvas's pixels, r g b a.
const pixels = (page) => page.evaluate(() => {
  const gl = document.getElementById('viewport').getContext('webgl2');
  const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight, out = new Uint8Array(w * h * 4);
  gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, out);
  return Array.from(out);
});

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
  // The time keyed, so that every frame has its own points.
  const { child, url } = await startView(vorrel, folder, ['--frames', '1-12', '--key', 'Perlin_time=1:0', '--key', 'Perlin_time=12:3']);
  let unbounded = null;  // the view started without --frames
  let weighted = null;   // the view of the file with weights
  const api = apiOf(url);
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
    // Framed at the start on the deformed geometry.
    const opening = await framing(page);
    check(opening.inside && opening.share > 0.4, `at the start the geometry is ${opening.inside ? '' : 'not '}inside the canvas, across ${(100 * opening.share).toFixed(0)}% of it`);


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
    await typeInto(page, 'Displacement', '0.45');
    const slider = await page.$('.control[data-name="Perlin_frequency"] input[type="range"]');
    await slider.focus();
    for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowRight');

    // Settled: the server holds both changes and the viewport shows that version.
    await page.waitForFunction(async () => {
      const v = window.vorrel;
      const p = new Map(v.state.parameters.map((x) => [x.name, x.value]));
      return p.get('Displacement') === 0.45 && p.get('Perlin_frequency') > 1 && v.shownVersion === v.state.version;
    }, { timeout: 60000, polling: 200 });
    const settled = await settle(page, api);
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
    await page.select('#colour', 'displacement');
    const drawn = await page.evaluate(() => {
      const gl = document.getElementById('viewport').getContext('webgl2');
      const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight, pixels = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      let lit = 0;
      for (let i = 0; i < pixels.length; i += 4) if (Math.abs(pixels[i] - 0x2b) + Math.abs(pixels[i + 1] - 0x2d) + Math.abs(pixels[i + 2] - 0x31) > 24) ++lit;
      return lit / (w * h);
    });
    check(drawn > 0.05, 'the geometry covers ' + (100 * drawn).toFixed(1) + '% of the viewport');

    // A large displacement outgrows the camera; F frames it again.
    await typeInto(page, 'Displacement', '20');
    await page.waitForFunction(() => window.vorrel.state.parameters.find((p) => p.name === 'Displacement').value === 20, { timeout: 60000, polling: 200 });
    await settle(page, api);
    check(!(await framing(page)).inside, 'Displacement 20 takes the geometry beyond the canvas before F');
    // F typed into a box is the box's.
    const camera = () => page.evaluate(() => window.vorrel.camera.position.toArray());
    const unframed = await camera();
    await page.focus('#output-name');
    await page.keyboard.press('KeyF');
    check(JSON.stringify(await camera()) === JSON.stringify(unframed), 'F typed into a box moved the camera');
    await blur(page);
    await page.keyboard.press('KeyF');
    const framed = await framing(page);
    check(framed.inside && framed.share > 0.4, `after F the geometry is ${framed.inside ? '' : 'not '}inside the canvas, across ${(100 * framed.share).toFixed(0)}% of it`);

    // The button does as F does, from wherever the camera was taken.
    await page.evaluate(() => { window.vorrel.camera.position.multiplyScalar(0.01); });
    await page.click('#frame-all');
    const button = await framing(page);
    check(button.inside && button.share > 0.4, `after Frame all the geometry is across ${(100 * button.share).toFixed(0)}% of the canvas`);

    // --frames was given: the time bar's ends are the command line's.
    check(await page.$eval('#first', (b) => b.disabled && b.value === '1') && await page.$eval('#last', (b) => b.disabled && b.value === '12'),
      'with --frames the range shows 1-12 and cannot be edited');

    // Home, End, Right and Left; Left at the first frame stays there.
    await page.keyboard.press('End');
    const last = await showsServedFrame(page, api, 12);
    await page.keyboard.press('Home');
    const first = await showsServedFrame(page, api, 1);
    check(first.some((v, i) => v !== last[i]), 'the first and last frames differ');
    await page.keyboard.press('ArrowRight');
    await showsServedFrame(page, api, 2);
    await page.keyboard.press('ArrowLeft');
    await showsServedFrame(page, api, 1);
    await page.keyboard.press('ArrowLeft');
    check(await page.evaluate(() => window.vorrel.frame) === 1, 'Left at the first frame stays at it');

    // Space plays: the frame advances; Space again pauses: it stays.
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.vorrel.playing && window.vorrel.shownFrame >= 3, { timeout: 60000, polling: 50 });
    await page.keyboard.press('Space');
    check(!(await page.evaluate(() => window.vorrel.playing)), 'Space paused');
    const paused = await page.evaluate(() => window.vorrel.frame);
    await sleep(1000);
    check(await page.evaluate(() => window.vorrel.frame) === paused, 'the frame moved on after the pause');
    await showsServedFrame(page, api, paused);

    // A frame typed and entered; Home and End typed into the box are the box's.
    const target = paused === 7 ? 9 : 7;
    const entry = await page.$('#frame-number');
    await entry.click({ clickCount: 3 });
    await entry.type(String(target));
    await page.keyboard.press('Home');
    await page.keyboard.press('End');
    check(await page.evaluate(() => window.vorrel.frame) === paused, 'Home or End typed into the frame box moved the time bar');
    await entry.press('Enter');
    const entered = await showsServedFrame(page, api, target);
    check(entered.some((v, i) => v !== first[i]), `frame ${target} has points of its own`);
    check(await page.$eval('#time', (t) => t.value) === String(target), 'the time bar is at the frame entered');
    // A frame beyond the range goes to its end.
    await typeFrameBox(page, 'frame-number', '40');
    await showsServedFrame(page, api, 12);
    check(problems.length === 0, 'the page reported: ' + problems.join('; '));
    await page.screenshot({ path: screenshot });

    // Without --frames the page sets the time bar's range, and writes it.
    unbounded = await startView(vorrel, folder, ['--key', 'Perlin_time=1:0', '--key', 'Perlin_time=30:3']);
    const free = apiOf(unbounded.url);
    const second = await browser.newPage();
    second.on('pageerror', (e) => problems.push(e.message));
    await second.goto(unbounded.url);
    await second.waitForFunction(() => window.vorrel && window.vorrel.ready, { timeout: 60000 });
    check((await (await free('/api/state')).json()).frames_given === false, 'the state says --frames was not given');
    check(await second.$eval('#first', (b) => !b.disabled) && await second.$eval('#last', (b) => !b.disabled), 'the range can be edited');
    await typeFrameBox(second, 'last', '30');
    await typeFrameBox(second, 'first', '28');
    check(await second.evaluate(() => JSON.stringify(window.vorrel.range)) === '{"first":28,"last":30}', 'the range is 28-30');
    await showsServedFrame(second, free, 28);  // frame 1 is outside it now
    await blur(second);
    await second.keyboard.press('End');
    await showsServedFrame(second, free, 30);
    // A first frame after the last is refused: the range stays.
    await typeFrameBox(second, 'first', '31');
    check(await second.$eval('#first', (b) => b.value) === '28', 'a first frame after the last is put back');
    await second.click('#write-range');
    await second.waitForFunction(() => document.getElementById('files-message').textContent !== '', { timeout: 60000, polling: 100 });
    const message = await second.$eval('#files-message', (m) => m.textContent);
    const names = ['dome_deformed_0028.obj', 'dome_deformed_0029.obj', 'dome_deformed_0030.obj'];
    check(message === 'wrote ' + names.join(', '), 'Write range says: ' + message);
    for (const name of names) check(fs.existsSync(path.join(folder, name)), name + ' was written');
    check(problems.length === 0, 'the second page reported: ' + problems.join('; '));

    // Weights chosen on the page: the picture changes, and shows them as colours.
    fs.writeFileSync(path.join(folder, 'dome.ply'), gridPly(40));
    weighted = await startView(vorrel, folder, ['--frames', '1-3', '--set', 'Displacement=0.3'], 'dome.ply');
    const heavy = apiOf(weighted.url);
    const third = await browser.newPage();
    third.on('pageerror', (e) => problems.push(e.message));
    await third.goto(weighted.url);
    await third.waitForFunction(() => window.vorrel && window.vorrel.ready, { timeout: 60000 });
    const offered = await third.$$eval('#host-weights option', (o) => o.map((x) => x.value));
    check(JSON.stringify(offered) === '["","w"]', 'the weights chooser offers none and w: ' + offered);
    check(await third.$eval('#host-invert', (b) => b.disabled), 'no weights to invert: the box is off');
    const unweighted = { points: await third.evaluate(() => Array.from(window.vorrel.positions())), picture: await pixels(third) };
    await third.select('#host-weights', 'w');
    await third.waitForFunction(() => window.vorrel.state.host.weights === 'w', { timeout: 60000, polling: 200 });
    const chosen = await settle(third, heavy);
    check(chosen.host.weights === 'w', 'the server has the weights w');
    const weightedPoints = await showsServedFrame(third, heavy, 1);
    check(weightedPoints.some((v, i) => v !== unweighted.points[i]), 'the weights moved the geometry');
    const picture = await pixels(third);
    check(picture.some((v, i) => v !== unweighted.picture[i]), 'the picture changed with the weights');
    check(!(await third.$eval('#host-invert', (b) => b.disabled)), 'with weights the invert box is on');

    // A box falloff short of numbers: refused on the page, the choices kept.
    const falloff = await third.$('#host-falloff');
    await falloff.click({ clickCount: 3 });
    await falloff.type('box:0,0,0,1,2');
    await falloff.press('Enter');
    await third.waitForFunction(() => !document.getElementById('host-message').hidden, { timeout: 60000, polling: 100 });
    const refusal = await third.$eval('#host-message', (m) => m.textContent);
    check(refusal.includes('host.falloff'), 'the page says why the falloff was refused: ' + refusal);
    check((await (await heavy('/api/state')).json()).host.falloff === null, 'the refused falloff was not taken');

    // Radial, away from a centre typed beside it; the centre shows only then.
    check(await third.$eval('#host-centre', (b) => b.hidden), 'the centre is hidden along the normals');
    await third.select('#host-direction', 'radial');
    await third.waitForFunction(() => window.vorrel.state.host.direction === 'radial:0,0,0', { timeout: 60000, polling: 200 });
    check(!(await third.$eval('#host-centre', (b) => b.hidden)), 'the centre shows for radial');
    const centre = await third.$('#host-centre');
    await centre.click({ clickCount: 3 });
    await centre.type('0,-1,0');
    await centre.press('Enter');
    await third.waitForFunction(() => window.vorrel.state.host.direction === 'radial:0,-1,0', { timeout: 60000, polling: 200 });
    await settle(third, heavy);
    const radial = await showsServedFrame(third, heavy, 1);
    check(radial.some((v, i) => v !== weightedPoints[i]), 'the radial direction moved the geometry');

    // An attribute is named before it is sent; one the file lacks is refused on the page.
    await third.select('#host-direction', 'attribute');
    check(!(await third.$eval('#host-attribute', (b) => b.hidden)) && await third.$eval('#host-centre', (b) => b.hidden),
      'the name shows for attribute, the centre does not');
    const attribute = await third.$('#host-attribute');
    await attribute.type('push');
    await attribute.press('Enter');
    await third.waitForFunction(() => document.getElementById('host-message').textContent.includes('attribute:push'),
      { timeout: 60000, polling: 100 });
    check((await (await heavy('/api/state')).json()).host.direction === 'radial:0,-1,0', 'the refused direction was not taken');

    // Coloured by weight: points of one weight alike, the lightest and heaviest apart.
    await third.select('#colour', 'weights');
    await third.waitForFunction((v) => window.vorrel.weightsVersion >= v, { timeout: 60000, polling: 100 }, chosen.version);
    const weightsServed = new Float32Array(await (await heavy('/api/weights', { format: 'f32' })).arrayBuffer());
    const colours = await third.evaluate(() => window.vorrel.colours());
    check(colours.length === weightsServed.length * 3, 'a colour a point');
    const colourOf = (i) => colours.slice(3 * i, 3 * i + 3).join(',');
    const byWeight = new Map();
    for (let i = 0; i < weightsServed.length; ++i) {
      const seen = byWeight.get(weightsServed[i]);
      if (seen === undefined) byWeight.set(weightsServed[i], colourOf(i));
      else check(seen === colourOf(i), `point ${i} has weight ${weightsServed[i]} and another colour than the others of it`);
    }
    check(byWeight.size === 41, 'the dome has 41 weights: ' + byWeight.size);
    check(byWeight.get(0) !== byWeight.get(1), 'weights 0 and 1 have colours of their own');
    check(await third.$eval('#legend', (l) => !l.hidden && l.textContent.includes('weight')), 'the legend says weight');
    check(problems.length === 0, 'the third page reported: ' + problems.join('; '));
    await third.screenshot({ path: screenshot.replace(/\.png$/, '') + '-weights.png' });
    console.log('page test passed; screenshots in ' + screenshot + ' and beside it');
  } finally {
    await browser.close();
    const status = await stop(child);
    const unboundedStatus = unbounded ? await stop(unbounded.child) : 130;
    const weightedStatus = weighted ? await stop(weighted.child) : 130;
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
    check(status === 130, 'vorrel view ended with status ' + status + ' after Ctrl-C, not 130');
    check(unboundedStatus === 130, 'the second vorrel view ended with status ' + unboundedStatus + ' after Ctrl-C, not 130');
    check(weightedStatus === 130, 'the third vorrel view ended with status ' + weightedStatus + ' after Ctrl-C, not 130');
  }
  return 0;
}

main().then((code) => process.exit(code), (e) => { console.error('FAILED: ' + e.message); process.exit(1); });
