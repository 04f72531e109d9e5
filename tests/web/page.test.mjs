// The browser build (build/web, made by scripts/web.sh) in Debian's chromium, headless, driven
// by playwright-core: served from 127.0.0.1, the page draws the main menu, a click on its start
// button starts a run, a scripted run wins level 1 and the menu comes back at level 2, a reload
// keeps level 2, and the console shows no error. Writes build/web/screenshot.png.
// Run: node --test tests/web/ (after npm ci in tests/web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePage, launchChromium } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
// The menu as the test saw it; SPRINGSHOT_WEB_SCREENSHOT=docs/screenshots/web.png redraws the
// README's picture.
const screenshot = path.resolve(root, process.env.SPRINGSHOT_WEB_SCREENSHOT || 'build/web/screenshot.png');

let server, browser, context, page, base;
const lines = [];
const errors = [];

// Resolves when a console line matches `pattern` (also one already seen since `from`).
function waitForLine(pattern, timeout, from = 0) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const look = () => {
      const hit = lines.slice(from).find((l) => pattern.test(l));
      if (hit) return resolve(hit);
      if (Date.now() - started > timeout) return reject(new Error(`no console line ${pattern} in ${timeout} ms; last: ${lines.slice(-5).join(' | ')}`));
      setTimeout(look, 100);
    };
    look();
  });
}

// The canvas's pixels as the page shows them.
function canvasPixels() {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    return { width: copy.width, height: copy.height, data: Array.from(data) };
  });
}

before(async () => {
  server = await servePage();
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  page = await context.newPage();
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('the main menu draws and a click on its start button starts a run', async () => {
  const from = lines.length;
  await page.goto(`${base}?loopback`);
  await waitForLine(/Main menu at level 1/, 60000, from);
  await waitForLine(/first frame drawn/, 60000, from);
  // The start button: the orange PLAY button low in the middle of the portrait screen, once
  // the menu's show animation has brought it there (a loaded machine takes longer).
  const orange = ([r, g, b]) => r > 200 && g > 110 && g < 180 && b < 90;
  let shot, x, y, colour;
  for (const until = Date.now() + 20000; ;) {
    shot = await canvasPixels();
    x = shot.width / 2;
    y = shot.height * 0.78;
    const at = (Math.round(y) * shot.width + Math.round(x)) * 4;
    colour = shot.data.slice(at, at + 3);
    if (orange(colour) || Date.now() > until) break;
    await page.waitForTimeout(250);
  }
  assert.ok(orange(colour), `the start button's colour is not at its place: ${colour}`);
  const colours = new Set();
  for (let i = 0; i < shot.data.length; i += 4 * 97) {
    colours.add(`${shot.data[i]},${shot.data[i + 1]},${shot.data[i + 2]}`);
  }
  assert.ok(colours.size > 50, `the canvas is nearly blank: ${colours.size} colours`);
  await page.screenshot({ path: screenshot });
  const clicked = lines.length;
  await page.mouse.click(x, y);
  await waitForLine(/Open state State_Playing/, 10000, clicked);
});

test('a scripted run wins level 1 and the menu shows level 2', async () => {
  const from = lines.length;
  await page.goto(`${base}?loopback&script=scripts/first_win.txt&seed=7`);
  await waitForLine(/Run won at level 1/, 480000, from);
  await waitForLine(/Main menu at level 2/, 60000, from);
});

test('a reload keeps level 2', async () => {
  const from = lines.length;
  await page.goto(`${base}?loopback`);
  await waitForLine(/Main menu at level 2/, 60000, from);
});

test('the page hidden pauses the game and mutes it at once, and shown again resumes it', async () => {
  // Returns the game's log lines written while the event was handled.
  const setHidden = (hidden) => page.evaluate((h) => {
    const said = [];
    const log = console.log;
    console.log = (...args) => { said.push(args.join(' ')); log.apply(console, args); };
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    console.log = log;
    return said;
  }, hidden);
  // Within the event itself: a hidden page gets no animation frames to do it in later.
  const whileHiding = await setHidden(true);
  assert.ok(whileHiding.some((l) => /in the background: paused, sound off/.test(l)),
    `the hidden page did not pause the game at once: ${whileHiding.join(' | ')}`);
  const from = lines.length;
  await setHidden(false);
  await waitForLine(/in front again: resumed, sound on/, 10000, from);
});

test('a second tab of the page is refused with a message', async () => {
  const second = await context.newPage();
  await second.goto(`${base}?loopback`);
  await second.waitForSelector('#message:not([hidden])', { timeout: 10000 });
  assert.match(await second.textContent('#message'), /already open in another tab/);
  assert.equal(await second.evaluate(() => typeof window.Module.callMain), 'undefined');
  await second.close();
});

test('a browser without WebGL 2 is told so instead of a blank page', async () => {
  const other = await browser.newContext();
  const bare = await other.newPage();
  await bare.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await bare.goto(`${base}?loopback`);
  await bare.waitForSelector('#message:not([hidden])', { timeout: 10000 });
  assert.match(await bare.textContent('#message'), /needs WebGL 2/);
  await other.close();
});

test('the console shows no error', () => {
  assert.deepEqual(errors, []);
});
