// Where each page's renderer main thread spends a drag step: V8's sampling
// profiler (the DevTools protocol's Profiler) over blocks of merged moves,
// and over a page load, each function's own time, most first:
//   node bench/web_profile.js SITE_FOLDER [steps] [blocks]
'use strict';
const fs = require('fs');
const bench = require('./web_benchmark.js');

// Self time per function of a profile, in milliseconds, most first.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map(node => [node.id, node]));
  const totals = new Map();
  profile.samples.forEach((id, i) => {
    const {functionName, url, lineNumber, columnNumber} = byId.get(id).callFrame;
    const file = url ? url.slice(url.lastIndexOf('/') + 1) : '';
    const where = file ? `${file}:${lineNumber + 1}:${columnNumber + 1}` : '';
    const key = `${functionName || '(anonymous)'} ${where}`.trim();
    totals.set(key, (totals.get(key) || 0) + (profile.timeDeltas[i] || 0) / 1000);
  });
  return [...totals.entries()].sort((a, b) => b[1] - a[1]);
}

function print(title, profile, perStepOf, rows = 18) {
  const times = selfTimes(profile);
  const total = times.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`${title}: ${total.toFixed(1)} ms sampled`);
  for (const [name, ms] of times.slice(0, rows))
    console.log(`  ${ms.toFixed(1).padStart(8)} ms ${perStepOf(ms)} ${name}`);
}

async function profilePage(chromium, site, steps, blocks, picture) {
  const tab = await bench.openTab(chromium);
  try {
    await tab.call('Profiler.enable');
    await tab.call('Profiler.setSamplingInterval', {interval: 50});
    await tab.call('Profiler.start');
    await bench.timeFirstFrame(chromium, tab, site.address, picture);
    print(`${site.name}, page load`, (await tab.call('Profiler.stop')).profile, () => '', 12);
    await bench.drawLinesAndGrabRed(tab);
    let {step} = await bench.warmUp(chromium, tab, 1);
    await tab.call('Profiler.start');
    for (let block = 0; block < blocks; ++block, step += steps)
      await bench.cpuPerMergedStep(chromium, tab, step, steps);
    const perStep = ms => `(${(ms * 1000 / (steps * blocks)).toFixed(2).padStart(6)} µs a step)`;
    print(`${site.name}, ${blocks} blocks of ${steps} merged moves`, (await tab.call('Profiler.stop')).profile, perStep);
  } finally {
    await tab.close();
  }
}

async function main() {
  const [siteFolder, steps = '1000', blocks = '10'] = process.argv.slice(2);
  if (!siteFolder) {
    console.error('usage: web_profile.js SITE_FOLDER [steps] [blocks]');
    process.exit(2);
  }
  const sites = await bench.sitesFor(siteFolder);
  const picture = bench.decodeBmp24(fs.readFileSync(bench.pictureFile));
  const chromium = bench.launchChromium(['--disable-frame-rate-limit']);
  try {
    for (const site of sites) await profilePage(chromium, site, Number(steps), Number(blocks), picture);
  } finally {
    await chromium.close();
    for (const site of sites) site.server.close();
  }
}

main().catch(error => {
  console.error(`web profile: ${error.stack || error.message}`);
  process.exit(1);
});
