// The page of `vorrel view`: the settings page drawn from what the plug-in's layout put
// on its property, the host's choices (weights, falloff, direction, axis scale), the
// deformed geometry in a three.js viewport, and the time bar. Everything comes from the
// server's API; the page knows no parameter by name.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

const token = new URLSearchParams(location.search).get('token');

function apiUrl(path, params = {}) {
  const url = new URL(path, location.origin);
  url.searchParams.set('token', token);
  for (const [k, v] of Object.entries(params)) url.searchParams.set(k, v);
  return url;
}

async function answer(response) {
  if (response.ok) return response;
  let message = response.statusText;
  try { message = (await response.json()).error; } catch (e) { /* not JSON */ }
  throw new Error(message);
}

const getJson = async (path, params) => (await answer(await fetch(apiUrl(path, params)))).json();
const getFloats = async (path, params) => new Float32Array(await (await answer(await fetch(apiUrl(path, params)))).arrayBuffer());
const getIndices = async (path, params) => new Uint32Array(await (await answer(await fetch(apiUrl(path, params)))).arrayBuffer());
const postJson = async (path, body) =>
  (await answer(await fetch(apiUrl(path), { method: 'POST', body: JSON.stringify(body), headers: { 'Content-Type': 'application/json' } }))).json();

const $ = (id) => document.getElementById(id);
const view = {
  state: null,        // the last /api/state
  frame: 1,
  range: null,        // the time bar's first and last frame
  playing: false,
  shownVersion: -1,   // the settings version and frame of the geometry in the viewport
  shownFrame: null,
  controls: new Map(), // parameter name -> { set(value), key }
  objects: [],         // per object: { deformed, ghost, offset, count }
  rest: null,
  weights: null,       // each point's composed weight, for the colours by weight
  weightsVersion: -1,
  ready: false,
};
window.vorrel = view;  // for scripts and the page's test

// ---- the settings page ---------------------------------------------------------------

function parameter(name) { return view.state.parameters.find((p) => p.name === name); }

function keyedAt(p, frame) { return p.keys.some((k) => k[0] === frame); }

function numberText(value, type) {
  if (type === 'integer') return String(Math.round(value));
  return String(Number(value.toPrecision(6)));
}

function makeControl(item, p) {
  const row = document.createElement('div');
  row.className = 'control';
  row.dataset.name = p.name;
  const label = document.createElement('label');
  label.textContent = item.label || p.label;
  label.title = p.name;
  row.append(label);
  const key = document.createElement('button');
  key.className = 'key';
  key.textContent = '\u25c6';
  key.title = 'Key ' + p.name + ' at the current frame (shift-click: remove its keys)';
  let value = () => p.value;
  let set;
  if (item.kind === 'combo') {
    row.classList.add('combo');
    const select = document.createElement('select');
    for (const choice of item.choices) {
      const option = document.createElement('option');
      option.value = String(choice.value);
      option.textContent = choice.label;
      select.append(option);
    }
    select.addEventListener('change', () => change(p.name, Number(select.value)));
    set = (v) => { select.value = String(v); };
    value = () => Number(select.value);
    row.append(select);
  } else if (p.type === 'boolean') {
    row.classList.add('bool');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.addEventListener('change', () => change(p.name, box.checked));
    set = (v) => { box.checked = !!v; };
    value = () => box.checked;
    row.append(box);
  } else {
    // The slider spans the soft range; the box takes any value of the hard range.
    const low = p.soft_min ?? p.min, high = p.soft_max ?? p.max;
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = low;
    slider.max = high;
    slider.step = p.type === 'integer' ? 1 : (high - low) / 1000;
    const box = document.createElement('input');
    box.type = 'number';
    if (p.min !== null) box.min = p.min;
    if (p.max !== null) box.max = p.max;
    box.step = p.type === 'integer' ? 1 : 'any';
    slider.addEventListener('input', () => { box.value = numberText(Number(slider.value), p.type); change(p.name, Number(slider.value)); });
    box.addEventListener('change', () => {
      const v = Number(box.value);
      if (box.value === '' || !Number.isFinite(v)) return set(p.value);
      slider.value = v;
      change(p.name, v);
    });
    set = (v) => { slider.value = v; box.value = numberText(v, p.type); };
    value = () => Number(box.value);
    row.append(slider, box);
  }
  key.addEventListener('click', (event) => {
    if (event.shiftKey) send({ unkey: p.name });
    else send({ keys: { [p.name]: [[view.frame, value()]] } });
  });
  row.append(key);
  // The settings checks' warning about this parameter, under its control.
  const warning = document.createElement('p');
  warning.className = 'warning';
  warning.hidden = true;
  row.append(warning);
  view.controls.set(p.name, { set, key, warning });
  return row;
}

function buildPage() {
  const tabs = $('tabs'), page = $('page');
  tabs.replaceChildren();
  page.replaceChildren();
  view.controls.clear();
  let panel = null;
  let stack = [];
  const container = () => stack[stack.length - 1] || panel;
  const newTab = (title) => {
    panel = document.createElement('div');
    panel.className = 'tab-panel';
    panel.setAttribute('role', 'tabpanel');
    panel.dataset.tab = title;
    const button = document.createElement('button');
    button.textContent = title;
    button.setAttribute('role', 'tab');
    const mine = panel;
    button.addEventListener('click', () => selectTab(mine, button));
    tabs.append(button);
    page.append(panel);
    stack = [];
    if (tabs.children.length === 1) selectTab(panel, button);
    else panel.hidden = true;
  };
  for (const item of view.state.page) {
    if (item.kind === 'tab') { newTab(item.label || ''); continue; }
    if (!panel) newTab('');
    if (item.kind === 'group') {
      const group = document.createElement('fieldset');
      if (!item.border) group.classList.add('borderless');
      if (item.label) {
        const legend = document.createElement('legend');
        legend.textContent = item.label;
        group.append(legend);
      }
      container().append(group);
      stack.push(group);
    } else if (item.kind === 'row') {
      const row = document.createElement('div');
      row.className = 'row';
      container().append(row);
      stack.push(row);
    } else if (item.kind === 'end_group' || item.kind === 'end_row') {
      stack.pop();
    } else if (item.kind === 'text') {
      const text = document.createElement('p');
      text.className = 'static';
      text.textContent = item.name;
      container().append(text);
    } else if (item.kind === 'item' || item.kind === 'combo') {
      const p = parameter(item.name);
      if (p) container().append(makeControl(item, p));
    }
  }
  showValues();
}

function selectTab(panel, button) {
  for (const p of $('page').children) p.hidden = p !== panel;
  for (const b of $('tabs').children) b.setAttribute('aria-selected', String(b === button));
}

function showValues() {
  for (const p of view.state.parameters) {
    const control = view.controls.get(p.name);
    if (!control) continue;
    control.set(p.value);
    control.key.classList.toggle('animated', p.keys.length > 0);
    control.key.classList.toggle('on-key', keyedAt(p, view.frame));
  }
  showWarnings();
  const marks = $('keys');
  marks.replaceChildren();
  const { first, last } = view.range;
  const frames = new Set(view.state.parameters.flatMap((p) => p.keys.map((k) => k[0])));
  for (const f of frames) {
    if (f < first || f > last) continue;
    const mark = document.createElement('span');
    mark.style.left = (last > first ? (100 * (f - first)) / (last - first) : 0) + '%';
    mark.title = 'key at frame ' + f;
    marks.append(mark);
  }
}

// Each warning beside its parameter's control; those of a parameter the page has no
// control for above the page.
function showWarnings() {
  const loose = [];
  for (const control of view.controls.values()) control.warning.hidden = true;
  for (const w of view.state.warnings) {
    const control = view.controls.get(w.parameter);
    if (!control) { loose.push(w.message); continue; }
    control.warning.textContent = control.warning.hidden ? w.message : control.warning.textContent + ' ' + w.message;
    control.warning.hidden = false;
  }
  const list = $('warnings');
  list.replaceChildren(...loose.map((text) => Object.assign(document.createElement('p'), { textContent: text })));
  list.hidden = loose.length === 0;
}

// ---- the host's choices ---------------------------------------------------------------

// The controls show the server's choices, but not over a box being typed in.
function showHost() {
  const host = view.state.host;
  const weights = $('host-weights');
  const names = host.weight_names.slice();
  if (host.weights !== null && !names.includes(host.weights)) names.push(host.weights);
  const options = [['', 'none'], ...names.map((n) => [n, n])];
  if (JSON.stringify(Array.from(weights.options, (o) => o.value)) !== JSON.stringify(options.map((o) => o[0])))
    weights.replaceChildren(...options.map(([value, text]) => Object.assign(document.createElement('option'), { value, textContent: text })));
  weights.value = host.weights ?? '';
  $('host-invert').checked = host.invert_weights;
  $('host-invert').disabled = host.weights === null;
  const typed = (id, text) => { if (document.activeElement !== $(id)) $(id).value = text; };
  typed('host-falloff', host.falloff ?? '');
  typed('host-axis-scale', host.axis_scale ?? '');
  const [kind, ...rest] = host.direction.split(':');
  $('host-direction').value = kind;
  if (kind === 'radial') typed('host-centre', rest.join(':'));
  if (kind === 'attribute') typed('host-attribute', rest.join(':'));
  showDirectionFields();
}

// The radial centre and the attribute's name, each only for its kind.
function showDirectionFields() {
  for (const [id, kind] of [['host-centre', 'radial'], ['host-attribute', 'attribute']])
    $(id).hidden = $(id).labels[0].hidden = $('host-direction').value !== kind;
}

function hostMessage(text) {
  $('host-message').textContent = text;
  $('host-message').hidden = text === '';
}

function direction() {
  const kind = $('host-direction').value;
  if (kind === 'radial') return 'radial:' + $('host-centre').value.trim();
  if (kind === 'attribute') return 'attribute:' + $('host-attribute').value.trim();
  return kind;
}

// Weights none takes the inverting back too: there is nothing left to invert.
$('host-weights').addEventListener('change', () =>
  send({ host: $('host-weights').value ? { weights: $('host-weights').value } : { weights: null, invert_weights: null } }));
$('host-invert').addEventListener('change', () => send({ host: { invert_weights: $('host-invert').checked } }));
$('host-falloff').addEventListener('change', () => send({ host: { falloff: $('host-falloff').value.trim() || null } }));
$('host-axis-scale').addEventListener('change', () => send({ host: { axis_scale: $('host-axis-scale').value.trim() || null } }));
// An attribute is sent once it is named.
$('host-direction').addEventListener('change', () => {
  showDirectionFields();
  if ($('host-direction').value !== 'attribute' || $('host-attribute').value.trim()) send({ host: { direction: direction() } });
});
for (const id of ['host-centre', 'host-attribute']) $(id).addEventListener('change', () => send({ host: { direction: direction() } }));
for (const id of ['host-falloff', 'host-axis-scale', 'host-centre', 'host-attribute'])
  $(id).addEventListener('keydown', (event) => { if (event.key === 'Enter') $(id).blur(); });

// ---- changes ----------------------------------------------------------------------------

// Changes go one at a time, in order; those that wait for the one under way merge, so
// that a dragged slider sends its latest value rather than every step.
const queue = [];
let sending = false;

function change(name, value) {
  const p = parameter(name);
  // An animated parameter takes its value from its keys: a change keys it here.
  if (p && p.keys.length > 0) send({ keys: { [name]: [[view.frame, value]] } });
  else send({ set: { [name]: value } });
}

// A change of the host's choices goes alone: a refused one takes no setting with it.
function send(body) {
  const last = queue[queue.length - 1];
  if (last && !last.unkey && !body.unkey && !last.host && !body.host) {
    Object.assign(last.set ??= {}, body.set);
    for (const [name, keys] of Object.entries(body.keys ?? {})) {
      const frames = new Set(keys.map((k) => k[0]));
      (last.keys ??= {})[name] = (last.keys[name] ?? []).filter((k) => !frames.has(k[0])).concat(keys);
    }
  } else {
    queue.push(body);
  }
  if (!sending) drain();
}

async function drain() {
  sending = true;
  while (queue.length) {
    const body = queue.shift();
    try {
      if (body.unkey) await postJson('/api/unkey', { name: body.unkey });
      else await postJson('/api/set', body);
      status('');
      if (body.host) hostMessage('');
    } catch (e) {
      if (body.host) hostMessage(e.message);
      else status(e.message);
    }
    if (!queue.length) await refresh().catch((e) => status(e.message));
  }
  sending = false;
}

function status(text) { $('status').textContent = text; }

// ---- the viewport -------------------------------------------------------------------------

const renderer = new THREE.WebGLRenderer({ canvas: $('viewport'), antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(window.devicePixelRatio);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0x2b2d31);
const camera = new THREE.PerspectiveCamera(45, 1, 0.01, 1000);
const orbit = new OrbitControls(camera, renderer.domElement);
orbit.addEventListener('change', render);
scene.add(new THREE.HemisphereLight(0xdde4ff, 0x303038, 0.9));
const sun = new THREE.DirectionalLight(0xffffff, 1.6);
sun.position.set(3, 5, 4);
scene.add(sun);

function resize() {
  const canvas = renderer.domElement;
  const w = canvas.clientWidth, h = canvas.clientHeight;
  renderer.setSize(w, h, false);
  camera.aspect = w / Math.max(1, h);
  camera.updateProjectionMatrix();
  render();
}
window.addEventListener('resize', resize);

function render() { renderer.render(scene, camera); }

function makeObject(kind, positions, indices, ghost) {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  if (!ghost) geometry.setAttribute('color', new THREE.BufferAttribute(new Float32Array(positions.length).fill(1), 3));
  if (indices.length) geometry.setIndex(new THREE.BufferAttribute(indices, 1));
  const look = ghost ? { color: 0x9fb4ff, transparent: true, opacity: 0.15, depthWrite: false } : { color: 0xffffff, vertexColors: true };
  let object;
  if (kind === 'mesh') {
    object = new THREE.Mesh(geometry, ghost ? new THREE.MeshBasicMaterial({ ...look, wireframe: true })
      : new THREE.MeshStandardMaterial({ ...look, flatShading: true, side: THREE.DoubleSide, roughness: 0.7 }));
  } else if (kind === 'curves') {
    object = new THREE.LineSegments(geometry, new THREE.LineBasicMaterial(look));
  } else {
    object = new THREE.Points(geometry, new THREE.PointsMaterial({ ...look, size: 2, sizeAttenuation: false }));
  }
  object.frustumCulled = false;  // the bounds change with every frame
  return object;
}

async function buildScene() {
  view.rest = await getFloats('/api/rest', { format: 'f32' });
  for (let i = 0; i < view.state.objects.length; ++i) {
    const o = view.state.objects[i];
    const indices = await getIndices('/api/indices', { object: i });
    const rest = view.rest.subarray(o.offset * 3, (o.offset + o.points) * 3);
    const deformed = makeObject(o.kind, rest.slice(), indices, false);
    const ghost = makeObject(o.kind, rest, indices, true);
    ghost.visible = false;
    scene.add(deformed, ghost);
    view.objects.push({ deformed, ghost, offset: o.offset, count: o.points });
  }
}

// The camera looks at the geometry as the viewport shows it, deformed, from the side it
// looks from now: the bounds' sphere fits the narrower angle of view, with a margin.
function frameAll() {
  const box = new THREE.Box3();
  for (const o of view.objects) { o.deformed.geometry.computeBoundingBox(); box.union(o.deformed.geometry.boundingBox); }
  if (box.isEmpty()) return;
  const sphere = box.getBoundingSphere(new THREE.Sphere());
  const radius = sphere.radius || 1;
  const vertical = THREE.MathUtils.degToRad(camera.fov) / 2;
  const horizontal = Math.atan(Math.tan(vertical) * camera.aspect);
  const distance = (1.1 * radius) / Math.sin(Math.min(vertical, horizontal));
  const direction = camera.position.clone().sub(orbit.target);
  if (direction.lengthSq() === 0) direction.set(0.6, 0.45, 0.9);
  direction.normalize();
  orbit.target.copy(sphere.center);
  camera.position.copy(sphere.center).addScaledVector(direction, distance);
  camera.near = radius / 1000;
  camera.far = (distance + radius) * 100;
  camera.updateProjectionMatrix();
  orbit.update();
  render();
}
view.camera = camera;  // for the page's test: where the viewport looks from

// Turbo-like colours from 0 to 1.
function ramp(t, out, at) {
  const stops = [[0.19, 0.07, 0.23], [0.27, 0.53, 0.98], [0.1, 0.89, 0.71], [0.64, 0.99, 0.24], [0.98, 0.73, 0.22], [0.89, 0.27, 0.04], [0.48, 0.02, 0.01]];
  const x = Math.min(0.999999, Math.max(0, t)) * (stops.length - 1), i = Math.floor(x), u = x - i;
  for (let c = 0; c < 3; ++c) out[at + c] = stops[i][c] + (stops[i + 1][c] - stops[i][c]) * u;
}

const PLAIN = [0.79, 0.81, 0.85];  // the surface's colour when not coloured
let coloured = null;                // the colour mode last put (null: never put)

// Each point's value to colour by in the mode, and the ends of the ramp; null: plain.
function colourValues(mode, points) {
  if (mode === 'weights') return view.weights && { values: view.weights, low: 0, high: 1, unit: 'weight' };
  if (mode !== 'displacement') return null;
  let low = Infinity, high = -Infinity;
  const moved = new Float32Array(points.length / 3);
  for (let i = 0; i < moved.length; ++i) {
    const dx = points[3 * i] - view.rest[3 * i], dy = points[3 * i + 1] - view.rest[3 * i + 1], dz = points[3 * i + 2] - view.rest[3 * i + 2];
    moved[i] = Math.sqrt(dx * dx + dy * dy + dz * dz);
    low = Math.min(low, moved[i]);
    high = Math.max(high, moved[i]);
  }
  return { values: moved, low, high, unit: 'scene units moved' };
}

// The colours by displacement or by weight, or plain; plain colours are put once, not
// every frame.
function paint(points) {
  const mode = $('colour').value;
  if (mode === 'plain' && coloured === 'plain') return;
  const by = colourValues(mode, points);
  $('legend').hidden = !by;
  if (by) {
    $('legend-low').textContent = numberText(by.low, 'number');
    $('legend-high').textContent = numberText(by.high, 'number');
    $('legend-unit').textContent = by.unit;
  }
  for (const o of view.objects) {
    const colours = o.deformed.geometry.attributes.color;
    for (let i = 0; i < o.count; ++i) {
      if (!by) colours.array.set(PLAIN, 3 * i);
      else ramp(by.high > by.low ? (by.values[o.offset + i] - by.low) / (by.high - by.low) : 0, colours.array, 3 * i);
    }
    colours.needsUpdate = true;
  }
  coloured = mode;
}

// The composed weights of the settings' version, when the colours show them.
async function fetchWeights(version) {
  if ($('colour').value !== 'weights' || view.weightsVersion === version) return;
  const response = await answer(await fetch(apiUrl('/api/weights', { format: 'f32' })));
  view.weightsVersion = Number(response.headers.get('X-Vorrel-Version'));
  view.weights = new Float32Array(await response.arrayBuffer());
}

// Every object's colours as the viewport holds them, r g b of each point.
view.colours = () => view.objects.flatMap((o) => Array.from(o.deformed.geometry.attributes.color.array));

function show(points, version, frame) {
  for (const o of view.objects) {
    const position = o.deformed.geometry.attributes.position;
    position.array.set(points.subarray(o.offset * 3, (o.offset + o.count) * 3));
    position.needsUpdate = true;
  }
  view.shown = points;
  paint(points);
  render();
  view.shownVersion = version;
  view.shownFrame = frame;
}

// The geometry at the frame, under the current settings.
async function fetchFrame(frame, ahead) {
  const response = await answer(await fetch(apiUrl('/api/points', { frame, format: 'f32', ahead: ahead ? 1 : 0 })));
  const version = Number(response.headers.get('X-Vorrel-Version'));
  return { points: new Float32Array(await response.arrayBuffer()), version, frame };
}

async function refresh() {
  const frame = view.frame;
  const state = await getJson('/api/state', { frame });
  const got = await fetchFrame(frame, view.playing);
  await fetchWeights(got.version);
  // A later frame asked for meanwhile (a scrubbed time bar) shows instead of this one.
  if (frame !== view.frame) return;
  view.state = state;
  showValues();
  showHost();
  show(got.points, got.version, got.frame);
}

// Every object's positions as the viewport holds them.
view.positions = () => view.shown;

// ---- the time bar -------------------------------------------------------------------------

function setFrame(frame) {
  view.frame = frame;
  $('time').value = frame;
  // Not over a frame being typed.
  if (document.activeElement !== $('frame-number')) $('frame-number').value = frame;
}

function goTo(frame) {
  const { first, last } = view.range;
  setFrame(Math.min(last, Math.max(first, Math.round(frame))));
  refresh().catch((e) => status(e.message));
}

// The time bar's ends; editable only when the command line gave no --frames.
function setRange(first, last) {
  view.range = { first, last };
  $('time').min = first;
  $('time').max = last;
  $('first').value = first;
  $('last').value = last;
  showValues();
  if (view.ready && (view.frame < first || view.frame > last)) goTo(view.frame);
}

function rangeEdited() {
  const first = Number($('first').value), last = Number($('last').value);
  if (Number.isInteger(first) && Number.isInteger(last) && first <= last && $('first').value !== '' && $('last').value !== '') setRange(first, last);
  else setRange(view.range.first, view.range.last);
}

let played = 0, playStart = 0;
async function playLoop() {
  let next = performance.now();
  played = 0;
  playStart = next;
  while (view.playing) {
    const { first, last } = view.range;
    const frame = view.frame >= last || view.frame < first ? first : view.frame + 1;
    const got = await fetchFrame(frame, true);
    if (!view.playing) break;
    setFrame(frame);
    show(got.points, got.version, got.frame);
    ++played;
    view.playRate = (1000 * played) / (performance.now() - playStart);
    status('playing at ' + view.playRate.toFixed(1) + ' fps');
    next += 1000 / view.state.fps;
    const wait = next - performance.now();
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
    else next = performance.now();
  }
  status('');
  view.state = await getJson('/api/state', { frame: view.frame });
  showValues();
}

function playOrPause() {
  view.playing = !view.playing;
  $('play').innerHTML = view.playing ? '&#10074;&#10074;' : '&#9654;';
  if (view.playing) playLoop().catch((e) => status(e.message));
}

$('play').addEventListener('click', playOrPause);
$('frame-all').addEventListener('click', frameAll);
$('time').addEventListener('input', () => { setFrame(Number($('time').value)); refresh(); });
$('frame-number').addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    const typed = $('frame-number').value;
    $('frame-number').blur();
    if (typed !== '' && Number.isFinite(Number(typed))) goTo(Number(typed));
  } else if (event.key === 'Escape') {
    $('frame-number').blur();
  }
});
// Whatever was typed and not entered gives way to the frame shown.
$('frame-number').addEventListener('blur', () => { $('frame-number').value = view.frame; });
for (const box of [$('first'), $('last')]) {
  box.addEventListener('change', rangeEdited);
  box.addEventListener('keydown', (event) => { if (event.key === 'Enter') box.blur(); });
}

// A button clicked with the mouse lets go of the focus, so that Space then plays rather
// than clicking it again; one reached with Tab keeps Space as its own.
document.addEventListener('click', (event) => {
  const button = event.target.closest?.('button');
  if (button && event.detail > 0) button.blur();
});

const keyActions = {
  f: frameAll,
  F: frameAll,
  ' ': playOrPause,
  ArrowLeft: () => goTo(view.frame - 1),
  ArrowRight: () => goTo(view.frame + 1),
  Home: () => goTo(view.range.first),
  End: () => goTo(view.range.last),
};
document.addEventListener('keydown', (event) => {
  const action = keyActions[event.key];
  if (!action || !view.ready || event.ctrlKey || event.metaKey || event.altKey) return;
  // Keys typed into a box, a slider or a list are theirs.
  const target = event.target;
  if (target.isContentEditable || target.closest?.('input, select, textarea')) return;
  if (event.key === ' ' && target.closest?.('button')) return;
  event.preventDefault();
  action();
});
$('colour').addEventListener('change', () => {
  fetchWeights(view.shownVersion).then(() => { if (view.shown) { paint(view.shown); render(); } }, (e) => status(e.message));
});
$('ghost').addEventListener('change', () => { for (const o of view.objects) o.ghost.visible = $('ghost').checked; render(); });

// ---- files ---------------------------------------------------------------------------------

async function files(action) {
  try {
    const done = await action();
    $('files-message').textContent = 'wrote ' + done.written.join(', ');
  } catch (e) {
    $('files-message').textContent = e.message;
  }
}
$('save-preset').addEventListener('click', () => files(() => postJson('/api/preset', { file: $('preset-name').value })));
$('write-frame').addEventListener('click', () => files(() => postJson('/api/write', { output: $('output-name').value, first: view.frame, last: view.frame })));
$('write-range').addEventListener('click', () => files(() => postJson('/api/write', { output: $('output-name').value, first: view.range.first, last: view.range.last })));

// ---- start ---------------------------------------------------------------------------------

async function start() {
  view.state = await getJson('/api/state');
  const { first, last } = view.state.frames;
  setRange(first, last);
  $('first').disabled = $('last').disabled = view.state.frames_given;
  setFrame(first);
  $('input-name').textContent = view.state.input;
  const dot = view.state.input.lastIndexOf('.');
  $('output-name').value = view.state.input.slice(0, dot) + '_deformed_####' + view.state.input.slice(dot);
  buildPage();
  showHost();
  await buildScene();
  resize();
  await refresh();
  frameAll();
  view.ready = true;
}
start().catch((e) => status(e.message));
