// Opens the browser program's site in headless Chromium, clicks "Draw
// Lines" once the form is painted, waits for the lines and saves a PNG of
// the page:   node tools/web_screenshot.js [--phone] SITE_FOLDER OUT.png
// --phone shows the page as a phone does (390 x 844 CSS pixels at pixel
// ratio 3, touch) and taps the button; the PNG has two pixels a CSS pixel.
// Chromium is driven over the DevTools protocol on a pipe (fds 3 and 4).
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('./serve_site.js');

const timeoutMs = 30000;

function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quenstrel-chromium-'));
  const browser = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-pipe', '--window-size=1024,768',
    `--user-data-dir=${profile}`, 'about:blank'], {stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe']});
  let nextId = 0, received = '';
  const pending = new Map();
  browser.stdio[4].on('data', chunk => {
    received += chunk.toString();
    for (let end; (end = received.indexOf('\0')) >= 0; received = received.slice(end + 1)) {
      const message = JSON.parse(received.slice(0, end));
      if (message.method === 'Page.javascriptDialogOpening') {
        console.error(`The page says: ${message.params.message}`);
        send('Page.handleJavaScriptDialog', {accept: true}, message.sessionId);
      }
      const reply = pending.get(message.id);
      if (!reply) continue;
      pending.delete(message.id);
      message.error ? reply.reject(new Error(JSON.stringify(message.error))) : reply.resolve(message.result);
    }
  });
  function send(method, params = {}, sessionId) {
    return new Promise((resolve, reject) => {
      const id = ++nextId;
      pending.set(id, {resolve, reject});
      browser.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
    });
  }
  const exited = new Promise(resolve => browser.on('exit', resolve));
  const close = async () => {
    browser.kill();
    await exited;
    // The browser's helpers (the page's service worker among them) may
    // still write to the profile for a moment after it ended.
    for (let attempt = 0; ; ++attempt) {
      try {
        fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 50});
        return;
      } catch (error) {
        if (attempt === 20) return console.error(`Left ${profile} behind: ${error.message}`);
        await new Promise(resolve => setTimeout(resolve, 100));
      }
    }
  };
  return {send, close};
}

async function waitFor(check) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await check()) return;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  throw new Error('the page did not show the form in time');
}

// A phone's screen and its finger.
const phone = {width: 390, height: 844, deviceScaleFactor: 3, mobile: true, pixelsPerCss: 2};

async function screenshot(address, out, device) {
  const chromium = launchChromium();
  try {
    const {targetId} = await chromium.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await chromium.send('Target.attachToTarget', {targetId, flatten: true});
    const page = (method, params) => chromium.send(method, params, sessionId);
    const evaluate = async expression =>
      (await page('Runtime.evaluate', {expression, returnByValue: true})).result.value;
    await page('Page.enable');
    if (device) {
      const {width, height, deviceScaleFactor, mobile} = device;
      await page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile});
      await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    }
    await page('Page.navigate', {url: address});
    await waitFor(() => evaluate('document.documentElement.dataset.qsPaints !== undefined'));
    const button = await evaluate(
      'JSON.stringify(document.querySelector(".qs-window button.qs-button").getBoundingClientRect())');
    const {x, y, width, height} = JSON.parse(button);
    const at = {x: x + width / 2, y: y + height / 2};
    if (device) {
      await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 1}]});
      await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    } else {
      await page('Input.dispatchMouseEvent', {type: 'mouseMoved', ...at});
      await page('Input.dispatchMouseEvent', {type: 'mousePressed', ...at, button: 'left', buttons: 1, clickCount: 1});
      await page('Input.dispatchMouseEvent', {type: 'mouseReleased', ...at, button: 'left', buttons: 0, clickCount: 1});
    }
    // The red line at column 100 of the client area.
    await waitFor(() => evaluate(
      'Array.from(document.querySelector(".qs-client > canvas").getContext("2d").getImageData(100, 200, 1, 1).data)' +
      '.slice(0, 3).join() === "255,0,0"'));
    const clip = device && {x: 0, y: 0, width: device.width, height: device.height,
                            scale: device.pixelsPerCss / device.deviceScaleFactor};
    const {data} = await page('Page.captureScreenshot', clip ? {format: 'png', clip} : {format: 'png'});
    fs.writeFileSync(out, Buffer.from(data, 'base64'));
  } finally {
    await chromium.close();
  }
}

if (require.main === module) {
  const args = process.argv.slice(2);
  const onPhone = args[0] === '--phone';
  const [site, out] = onPhone ? args.slice(1) : args;
  if (!site || !out) {
    console.error('usage: web_screenshot.js [--phone] SITE_FOLDER OUT.png');
    process.exit(2);
  }
  const server = serve(site, 0, (listening, address) => {
    screenshot(address, out, onPhone ? phone : null).then(() => {
      console.log(out);
      server.close();
    }, error => {
      console.error(`No screenshot: ${error.message}`);
      process.exit(1);
    });
  });
}
