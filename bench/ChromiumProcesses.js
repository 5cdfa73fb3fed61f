// CPU time of one Chromium's processes, from /proc: the sum of every
// thread's time on a CPU (/proc/PID/task/TID/schedstat, nanoseconds), by
// process type (browser, renderer, gpu-process, utility, zygote). Only the
// descendants of our own browser count: other Chromiums may share the machine.
'use strict';
const fs = require('fs');

function readOr(file, fallback) {
  try {
    return fs.readFileSync(file, 'latin1');
  } catch (e) {
    return fallback;  // the process or thread ended meanwhile
  }
}

function processesOf(browserPid) {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readOr(`/proc/${name}/stat`, '');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.length > 1) parents.set(+name, +fields[1]);
  }
  const result = [];
  for (const pid of parents.keys()) {
    let ancestor = pid;
    while (ancestor > 1 && ancestor !== browserPid) ancestor = parents.get(ancestor) || 0;
    if (ancestor !== browserPid) continue;
    const type = /--type=([\w-]+)/.exec(readOr(`/proc/${pid}/cmdline`, '').replace(/\0/g, ' '));
    result.push({pid, type: type ? type[1] : 'browser'});
  }
  return result;
}

// {ns: all threads, mainNs: the main thread (tid = pid)}.
function cpuNanoseconds(pid) {
  let total = 0, main = 0;
  let threads = [];
  try {
    threads = fs.readdirSync(`/proc/${pid}/task`);
  } catch (e) {
    return {ns: 0, mainNs: 0};
  }
  for (const tid of threads) {
    const ns = Number(readOr(`/proc/${pid}/task/${tid}/schedstat`, '0').split(' ')[0]);
    total += ns;
    if (+tid === pid) main = ns;
  }
  return {ns: total, mainNs: main};
}

// The CPU time of every process of ours now: pid -> {type, ns, mainNs}.
function snapshot(browserPid) {
  const result = new Map();
  for (const {pid, type} of processesOf(browserPid)) result.set(pid, {type, ...cpuNanoseconds(pid)});
  return result;
}

// CPU time between two snapshots by process type ('renderer', ...), by
// the main threads of a type ('renderer main'), and 'all'; a process counts
// only if it lived through both (one that ended reads as nothing).
function usageBetween(before, after) {
  const sums = {all: 0};
  const add = (key, ns) => { sums[key] = (sums[key] || 0) + ns; };
  for (const [pid, {type, ns, mainNs}] of after) {
    const start = before.get(pid);
    if (!start || ns < start.ns) continue;
    add(type, ns - start.ns);
    add(`${type} main`, mainNs - start.mainNs);
    add('all', ns - start.ns);
  }
  return sums;
}

module.exports = {processesOf, snapshot, usageBetween};
