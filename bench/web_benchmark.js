// The browser program's drag step, first frame and transfer size against a
// hand-written JavaScript page doing the least the same form needs
// (bench/minimal_drag.html), both in one headless Chromium, taking turns:
//   node bench/web_benchmark.js SITE_FOLDER [steps] [rounds]
// SITE_FOLDER is what scripts/build-web leaves (build-web/).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {performance} = require('perf_hooks');
const {launchChromium} = require('./DevToolsPipe.js');
const {serveFiles} = require('./StaticSites.js');
const {decodePng, decodeBmp24} = require('./Pictures.js');
const {snapshot, usageBetween} = require('./ChromiumProcesses.js');

const root = path.resolve(__dirname, '..');
const pictureFile = path.join(root, 'app/resources/Quenstrel0.bmp');
const iconFile = path.join(root, 'app/resources/MAINICON.ico');

// The form, as the page lays it out: client area origin on the page,
// Image1 and Button1 in client coordinates.
const client = {left: 196, top: 137};
const image1 = {left: 368, top: 26};
const button1 = {left: 448, top: 256, width: 121, height: 57};
// A line is read back above the picture copy (rows 120..286): row 105 shows
// the line's colour or the background, nothing of the picture.
const readRow = 105;
const grabRow = 200;
const warmUpSteps = 200;
// V8 compiles a WebAssembly function for its top tier once the function has
// run enough: the program's drag path was still being compiled some 10,000
// steps into a drag (a few milliseconds of a background thread each time).
// Every figure of a drag step is taken after this many, both pages alike.
const jitWarmUpSteps = 12000;
const timeoutMs = 30000;

const now = () => performance.now();
const wallNow = () => performance.timeOrigin + performance.now();
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The red line's column for drag step i: always left of blue (120), never
// the column it stands on already (37 and 91 share no factor).
const redColumn = i => 20 + (i * 37) % 91;

function median(values) {
  return quantile(values, 0.5);
}
function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q, low = Math.floor(at), high = Math.ceil(at);
  return sorted[low] + (sorted[high] - sorted[low]) * (at - low);
}

function loadAverage() {
  return fs.readFileSync('/proc/loadavg', 'latin1').split(' ').slice(0, 3).join(' ');
}

async function waitFor(check, what) {
  const deadline = now() + timeoutMs;
  while (now() < deadline) {
    if (await check()) return;
    await sleep(5);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// One tab: the protocol calls of its session.
async function openTab(chromium) {
  const {targetId} = await chromium.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await chromium.send('Target.attachToTarget', {targetId, flatten: true});
  const call = (method, params) => chromium.send(method, params, sessionId);
  const evaluate = async expression => {
    const {result, exceptionDetails} = await call('Runtime.evaluate', {expression, returnByValue: true});
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  };
  await call('Page.enable');
  return {targetId, sessionId, call, evaluate, close: () => chromium.send('Target.closeTarget', {targetId})};
}

// Whether a screen frame shows the first frame whole: the picture exactly
// at Image1's place, and the button's caption (dark text pixels in the
// middle of Button1, away from its edges and focus ring).
function showsWholeFrame(frame, picture) {
  const left = client.left + image1.left, top = client.top + image1.top;
  if (frame.width < left + picture.width || frame.height < top + picture.height) return false;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x) {
      const a = frame.rgb(left + x, top + y), b = picture.rgb(x, y);
      if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) return false;
    }
  let dark = 0;
  const middleX = client.left + button1.left + button1.width / 2, middleY = client.top + button1.top + button1.height / 2;
  for (let y = Math.round(middleY - 8); y < middleY + 8; ++y)
    for (let x = Math.round(middleX - 40); x < middleX + 40; ++x) {
      const [r, g, b] = frame.rgb(x, y);
      if (r + g + b < 3 * 100) ++dark;
    }
  return dark >= 20;
}

// A load whose whole form the screencast never delivered: now and then,
// on a busy machine, the frame that first shows it is not sent and the
// page, standing still, makes no other.
class UndeliveredFrame extends Error {}

// Navigation to the first frame shown whole, from the frames the
// compositor sends while the page loads (a screencast: every frame with
// its swap time, PNG, lossless). Frames are decoded only after the load,
// so the driver takes no CPU from the page while it loads.
async function timeFirstFrame(chromium, tab, address, picture) {
  const frames = [];
  const onFrame = (params, sessionId) => {
    if (sessionId !== tab.sessionId) return;
    tab.call('Page.screencastFrameAck', {sessionId: params.sessionId}).catch(() => {});
    frames.push({time: params.metadata.timestamp * 1000, data: params.data});
  };
  chromium.on('Page.screencastFrame', onFrame);
  try {
    await tab.call('Page.startScreencast', {format: 'png', everyNthFrame: 1});
    const start = wallNow();
    await tab.call('Page.navigate', {url: address});
    // Evaluating fails while the old document is being replaced: not yet.
    await waitFor(() => tab.evaluate('document.documentElement.dataset.qsPaints !== undefined').catch(() => false),
                  'the first paint');
    // Frames come a little after the paint: wait until one shows the whole form.
    const deadline = now() + timeoutMs;
    for (let checked = 0; now() < deadline; await sleep(20)) {
      for (; checked < frames.length; ++checked) {
        const frame = frames[checked];
        if (frame.time >= start && showsWholeFrame(decodePng(Buffer.from(frame.data, 'base64')), picture)) return frame.time - start;
      }
    }
    const last = frames.length ? `, the last ${(frames[frames.length - 1].time - start).toFixed(0)} ms after the start` : '';
    throw new UndeliveredFrame(`no frame showed the picture and the button caption (${frames.length} frames${last})`);
  } finally {
    chromium.off('Page.screencastFrame', onFrame);
    await tab.call('Page.stopScreencast').catch(() => {});
  }
}

function mouse(tab, type, x, y, held) {
  return tab.call('Input.dispatchMouseEvent', {
    type, x, y, button: held || type !== 'mouseMoved' ? 'left' : 'none', buttons: held ? 1 : 0,
    clickCount: type === 'mouseMoved' ? 0 : 1});
}

const lineAt = (tab, column) =>
  tab.evaluate(`__benchContext.getImageData(${column}, ${readRow}, 1, 1).data.join() === '255,0,0,255'`);

async function drawLinesAndGrabRed(tab) {
  await tab.evaluate(`window.__benchContext =
    document.querySelector('.qs-window .qs-client > canvas.qs-surface').getContext('2d'); true`);
  const origin = await tab.evaluate(`(() => {
    const box = document.querySelector('.qs-window .qs-client > canvas.qs-surface').getBoundingClientRect();
    return {left: box.left, top: box.top}; })()`);
  if (origin.left !== client.left || origin.top !== client.top)
    throw new Error(`the client area is at ${origin.left},${origin.top}, not ${client.left},${client.top}`);
  const bx = client.left + button1.left + button1.width / 2, by = client.top + button1.top + button1.height / 2;
  await mouse(tab, 'mouseMoved', bx, by, false);
  await mouse(tab, 'mousePressed', bx, by, false);
  await mouse(tab, 'mouseReleased', bx, by, false);
  await waitFor(() => lineAt(tab, 100), 'the red line after "Draw Lines"');
  await mouse(tab, 'mouseMoved', client.left + 100, client.top + grabRow, false);
  await mouse(tab, 'mousePressed', client.left + 100, client.top + grabRow, true);
}

const move = (tab, step) => mouse(tab, 'mouseMoved', client.left + redColumn(step), client.top + grabRow, true);

// The JIT warm, both pages alike: moves one at a time, then merged, until
// the drag path's code is compiled for good. Returns the next step and the
// CPU per step of the merged moves meanwhile (what the JIT's work adds).
async function warmUp(chromium, tab, firstStep) {
  let step = firstStep;
  await motionToPixel(tab, step, warmUpSteps);
  step += warmUpSteps;
  const before = snapshot(chromium.pid);
  const start = now();
  const block = 1000;
  for (const end = step + jitWarmUpSteps; step < end; step += block) await sendMovesAtOnce(tab, step, block);
  return {step, usage: perStep(usageBetween(before, snapshot(chromium.pid)), jitWarmUpSteps, now() - start)};
}

// Each move dispatched, then the new column read back until it shows.
async function motionToPixel(tab, firstStep, steps) {
  const latencies = [];
  for (let step = firstStep; step < firstStep + steps; ++step) {
    const start = now();
    await move(tab, step);
    while (!(await lineAt(tab, redColumn(step)))) {
      if (now() - start > timeoutMs) throw new Error(`step ${step} never showed`);
    }
    latencies.push(now() - start);
  }
  return latencies;
}

// CPU of Chromium's processes per drag step over a block of moves, as
// microseconds: the renderer (all its threads, and its main thread alone),
// the GPU process (the display compositor), the browser, all of them.
function perStep(usage, steps, wallMs) {
  const us = ns => (ns || 0) / 1000 / steps;
  return {renderer: us(usage.renderer), rendererMain: us(usage['renderer main']), gpu: us(usage['gpu-process']),
          browser: us(usage.browser), all: us(usage.all), wall: wallMs * 1000 / steps};
}

// A block of moves, each dispatched once the last was handled: one event,
// one drag step and one frame each, as a pointer moved slower than frames.
async function cpuPerFrameStep(chromium, tab, firstStep, steps) {
  const before = snapshot(chromium.pid);
  const start = now();
  for (let step = firstStep; step < firstStep + steps; ++step) await move(tab, step);
  const wall = now() - start;
  const usage = usageBetween(before, snapshot(chromium.pid));
  const last = firstStep + steps - 1;
  await waitFor(() => lineAt(tab, redColumn(last)), `the last step of a block at column ${redColumn(last)}`);
  return perStep(usage, steps, wall);
}

// A block of moves sent at once: Chromium merges them into a few events,
// and each page makes one drag step for each move of a merged event
// (getCoalescedEvents): the drag step itself, with little frame work.
async function cpuPerMergedStep(chromium, tab, firstStep, steps) {
  const before = snapshot(chromium.pid);
  const start = now();
  await sendMovesAtOnce(tab, firstStep, steps);
  const wall = now() - start;
  return perStep(usageBetween(before, snapshot(chromium.pid)), steps, wall);
}

// A block of moves sent at once, until the last one shows.
async function sendMovesAtOnce(tab, firstStep, steps) {
  const sent = [];
  for (let step = firstStep; step < firstStep + steps; ++step) sent.push(move(tab, step));
  await Promise.all(sent);
  const last = firstStep + steps - 1;
  await waitFor(() => lineAt(tab, redColumn(last)), `the last step of a block at column ${redColumn(last)}`);
}

// Checks (untimed) that every move of a merged block reaches the page as a
// move of its own: counted by a second listener, added for this block only.
async function checkMergedMovesArrive(chromium, tab, firstStep, steps) {
  await tab.evaluate(`window.__benchMoves = 0;
    window.__benchCount = event => { __benchMoves += Math.max(1, event.getCoalescedEvents().length); };
    __benchContext.canvas.addEventListener('pointermove', __benchCount); true`);
  await cpuPerMergedStep(chromium, tab, firstStep, steps);
  const arrived = await tab.evaluate(`__benchContext.canvas.removeEventListener('pointermove', __benchCount);
    __benchMoves`);
  if (arrived !== steps) throw new Error(`${steps} moves sent at once, ${arrived} reached the page`);
}

const mergedBlocks = 5;

// The page's offline copy (a service worker that controls the page), once
// the first visit made it; false for a page without one.
async function waitForOfflineCopy(tab, site) {
  if (!site.worker) return false;
  await waitFor(() => tab.evaluate('!!(navigator.serviceWorker && navigator.serviceWorker.controller)')
                         .catch(() => false), 'the service worker');
  return true;
}

// Opening a tab sets the browser's own interface to work for a while (the
// omnibox popup's page, some 40 to 150 ms of CPU): what a load measures is
// the page's, not that. Waits until Chromium's processes use under 5 % of a
// CPU over 100 ms, for at most 5 s.
async function waitUntilChromiumIsQuiet(chromium) {
  const deadline = now() + 5000;
  while (now() < deadline) {
    const before = snapshot(chromium.pid);
    await sleep(100);
    if (usageBetween(before, snapshot(chromium.pid)).all < 5e6) return;
  }
}

async function measurePage(chromium, site, steps, picture) {
  const tab = await openTab(chromium);
  try {
    await waitUntilChromiumIsQuiet(chromium);
    // A first visit: nothing of the site kept from an earlier round.
    await tab.call('Storage.clearDataForOrigin', {origin: site.address.replace(/\/$/, ''), storageTypes: 'all'});
    const firstFrame = await timeFirstFrame(chromium, tab, site.address, picture);
    // A repeat visit: the program's files from the offline copy, if any.
    await waitForOfflineCopy(tab, site);
    // Away first, so the screen shows none of the first visit's frames.
    await tab.call('Page.navigate', {url: 'about:blank'});
    await waitFor(() => tab.evaluate('location.href === "about:blank" && document.readyState === "complete"')
                           .catch(() => false), 'a blank page');
    const repeatFrame = await timeFirstFrame(chromium, tab, site.address, picture);
    await drawLinesAndGrabRed(tab);
    let {step, usage: warming} = await warmUp(chromium, tab, 1);
    await checkMergedMovesArrive(chromium, tab, step, steps);
    step += steps;
    const latencies = await motionToPixel(tab, step, steps);
    step += steps;
    const perFrame = await cpuPerFrameStep(chromium, tab, step, steps);
    step += steps;
    const merged = [];
    for (let block = 0; block < mergedBlocks; ++block, step += steps)
      merged.push(await cpuPerMergedStep(chromium, tab, step, steps));
    await mouse(tab, 'mouseReleased', client.left + redColumn(step - 1), client.top + grabRow, false);
    return {firstFrame, repeatFrame, latencies, perFrame, merged, warming};
  } finally {
    await tab.close();
  }
}

// A page measured again, in a new tab, when the frame that showed it was
// not delivered (at most twice, and said).
async function measureWithRetries(chromium, site, steps, picture) {
  for (let retries = 0; ; ++retries) {
    try {
      return await measurePage(chromium, site, steps, picture);
    } catch (error) {
      if (!(error instanceof UndeliveredFrame) || retries === 2) throw error;
      console.log(`${site.name}: ${error.message}; measured again`);
    }
  }
}

// Both pages, each served on a port of its own: the program's whole site
// (with its manifest, icons and worker, where the build makes them).
// `files` are what the transfer counts.
async function sitesFor(siteFolder) {
  const programFiles = {
    '/index.html': path.join(siteFolder, 'index.html'), '/Quenstrel.js': path.join(siteFolder, 'Quenstrel.js'),
    '/Quenstrel.wasm': path.join(siteFolder, 'Quenstrel.wasm'), '/Quenstrel.ico': path.join(siteFolder, 'Quenstrel.ico')};
  const wholeSite = {};
  for (const name of fs.readdirSync(siteFolder)) wholeSite['/' + name] = path.join(siteFolder, name);
  const javascriptFiles = {
    '/index.html': path.join(__dirname, 'minimal_drag.html'), '/minimal_drag.js': path.join(__dirname, 'minimal_drag.js'),
    '/Quenstrel0.bmp': pictureFile, '/Quenstrel.ico': iconFile};
  return [{name: 'Quenstrel', files: programFiles, worker: '/service-worker.js' in wholeSite,
           ...(await serveFiles(wholeSite))},
          {name: 'hand-written JS', files: javascriptFiles, worker: false, ...(await serveFiles(javascriptFiles))}];
}

function transferSizes(files) {
  const rows = Object.entries(files).map(([name, file]) => {
    const bytes = fs.readFileSync(file);
    return {name, plain: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
  });
  const counted = rows.filter(r => !r.name.endsWith('.ico'));  // the tab's icon, the same on both
  return {rows, plain: counted.reduce((s, r) => s + r.plain, 0), gzip: counted.reduce((s, r) => s + r.gzip, 0)};
}

const kb = bytes => `${(bytes / 1024).toFixed(1)} KB`;
const us = value => `${value.toFixed(1)} µs`;
const ms = value => `${value.toFixed(2)} ms`;

async function main() {
  const [siteFolder, stepsArgument, roundsArgument] = process.argv.slice(2);
  if (!siteFolder) {
    console.error('usage: web_benchmark.js SITE_FOLDER [steps] [rounds]');
    process.exit(2);
  }
  const steps = Number(stepsArgument || 1000), rounds = Number(roundsArgument || 10);
  if (!(steps > 0 && rounds > 0)) throw new Error('steps and rounds must be positive numbers');
  const sites = await sitesFor(siteFolder);
  const picture = decodeBmp24(fs.readFileSync(pictureFile));
  const loadAtStart = loadAverage();
  console.log(`${steps} steps a block, ${rounds} rounds, load average at the start: ${loadAtStart}`);

  const chromium = launchChromium(['--disable-frame-rate-limit']);
  // Each page's figures by round: the two pages of a round ran minutes
  // apart at most, so their ratio leaves out how the machine drifts.
  const byRound = sites.map(() => []);
  try {
    for (let round = 0; round < rounds; ++round) {
      const order = round % 2 ? [1, 0] : [0, 1];
      for (const index of order) {
        const result = await measureWithRetries(chromium, sites[index], steps, picture);
        byRound[index].push(result);
        console.log(`round ${round + 1} ${sites[index].name.padEnd(15)} renderer per step: merged` +
                    ` ${us(median(result.merged.map(c => c.renderer)))}, one a frame ${us(result.perFrame.renderer)};` +
                    ` motion to pixel median ${ms(median(result.latencies))}; first frame ${ms(result.firstFrame)},` +
                    ` repeat visit ${ms(result.repeatFrame)};` +
                    ` load ${loadAverage()}`);
      }
    }
  } finally {
    await chromium.close();
    for (const site of sites) site.server.close();
  }

  const sizes = sites.map(site => transferSizes(site.files));
  // The figures of some rounds of a page, all of them together.
  const together = results => ({
    firstFrames: results.map(r => r.firstFrame), repeatFrames: results.map(r => r.repeatFrame),
    latencies: results.flatMap(r => r.latencies), perFrame: results.map(r => r.perFrame),
    merged: results.flatMap(r => r.merged), warming: results.map(r => r.warming)});
  const figure = (index, pick) => pick(together(byRound[index]));
  const cpu = (mode, key) => r => median(r[mode].map(c => c[key]));
  const rows = [
    ['merged moves: renderer CPU per drag step', cpu('merged', 'renderer'), us, 1.1],
    ['merged moves: renderer main thread', cpu('merged', 'rendererMain'), us, null],
    ['merged moves: all of Chromium', cpu('merged', 'all'), us, null],
    ['merged moves: wall time per step', cpu('merged', 'wall'), us, null],
    [`merged moves while the JIT warms (the first ${jitWarmUpSteps}): renderer CPU per step`, cpu('warming', 'renderer'), us,
     null],
    ['one move a frame: renderer CPU per drag step', cpu('perFrame', 'renderer'), us, 1.1],
    ['one move a frame: renderer main thread', cpu('perFrame', 'rendererMain'), us, null],
    ['one move a frame: GPU process', cpu('perFrame', 'gpu'), us, null],
    ['one move a frame: browser process', cpu('perFrame', 'browser'), us, null],
    ['one move a frame: all of Chromium', cpu('perFrame', 'all'), us, null],
    ['one move a frame: wall time per step', cpu('perFrame', 'wall'), us, null],
    ['motion to pixel, median', r => median(r.latencies), ms, 1.1],
    ['motion to pixel, p95', r => quantile(r.latencies, 0.95), ms, 1.2],
    ['navigation to first whole frame, median', r => median(r.firstFrames), ms, 1.2],
    ['the same, repeat visit (offline copy), median', r => median(r.repeatFrames), ms, null],
  ];
  console.log('');
  // The ratio of each round, median and range.
  const roundRatios = pick => {
    const ratios = byRound[0].map((result, i) => pick(together([result])) / pick(together([byRound[1][i]])));
    return `${median(ratios).toFixed(2)} (${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)})`;
  };
  console.log(`| | ${sites[0].name} | ${sites[1].name} | ratio | ratio by round | target |`);
  console.log('|---|---|---|---|---|---|');
  for (const [label, pick, format, target] of rows) {
    const a = figure(0, pick), b = figure(1, pick);
    console.log(`| ${label} | ${format(a)} | ${format(b)} | ${(a / b).toFixed(2)} | ${roundRatios(pick)} |` +
                ` ${target ? target : ''} |`);
  }
  console.log(`| transfer, plain | ${kb(sizes[0].plain)} | ${kb(sizes[1].plain)} | | | |`);
  console.log(`| transfer, gzip -9 | ${kb(sizes[0].gzip)} | ${kb(sizes[1].gzip)} | | | under 120 KB |`);
  console.log('');
  for (const [index, site] of sites.entries()) {
    console.log(`${site.name} files (plain / gzip -9): ` +
                sizes[index].rows.map(r => `${r.name.slice(1)} ${kb(r.plain)} / ${kb(r.gzip)}`).join(', '));
  }
  console.log(`Transfer counts the page, its script and the program or picture; the icon (both pages) is listed apart.`);
  const spread = index => {
    const values = together(byRound[index]).merged.map(c => c.renderer);
    return `${us(Math.min(...values))} .. ${us(Math.max(...values))}`;
  };
  console.log(`Renderer CPU per merged step, lowest .. highest block: ${sites[0].name} ${spread(0)}, ${sites[1].name} ${spread(1)}`);
  console.log(`Load average at the start: ${loadAtStart}, at the end: ${loadAverage()}`);
}

module.exports = {launchChromium, serveFiles, decodeBmp24, openTab, timeFirstFrame, drawLinesAndGrabRed,
                  motionToPixel, cpuPerMergedStep, cpuPerFrameStep, mouse, client, redColumn, grabRow,
                  pictureFile, iconFile, sitesFor, warmUp};

if (require.main === module) {
  main().catch(error => {
    console.error(`web benchmark: ${error.stack || error.message}`);
    process.exit(1);
  });
}
