// The browser build (build/web, made by scripts/web.sh) in Debian's chromium, headless, driven
// by playwright-core: served from 127.0.0.1, the page draws the main menu, a click on its start
// button starts a run, a scripted run wins level 1 and the menu comes back at level 2, a reload
// keeps level 2, and the console shows no error. Writes docs/screenshots/web.png.
// Run: node --test tests/web/ (after npm ci in tests/web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const page_dir = path.join(root, 'build', 'web');
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
};

// build/web at /, the test's scripts at /scripts/.
function serve() {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = url.pathname.startsWith('/scripts/')
      ? path.join(here, 'scripts', path.basename(url.pathname))
      : path.join(page_dir, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(page_dir) && !file.startsWith(path.join(here, 'scripts'))) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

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
  server = await serve();
  base = `http://127.0.0.1:${server.address().port}/`;
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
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
  await page.goto(base);
  await waitForLine(/Main menu at level 1/, 60000, from);
  await waitForLine(/first frame drawn/, 60000, from);
  await page.waitForTimeout(1500);  // the menu's show animation
  const { width, height, data } = await canvasPixels();
  const colours = new Set();
  for (let i = 0; i < data.length; i += 4 * 97) colours.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
  assert.ok(colours.size > 50, `the canvas is nearly blank: ${colours.size} colours`);
  // The start button: the bottom half's widest run of the menu's button colour.
  const box = await page.evaluate(() => window.springshotPathBox?.('Canvas/State_Main/Start'));
  const x = box ? box.x : width / 2, y = box ? box.y : height * 0.72;
  const at = (Math.round(y) * width + Math.round(x)) * 4;
  const [r, g, b] = data.slice(at, at + 3);
  assert.ok(r > 200 && g > 120 && b < 120, `the start button's colour is not at its place: ${r},${g},${b}`);
  await page.screenshot({ path: path.join(root, 'docs', 'screenshots', 'web.png') });
  const clicked = lines.length;
  await page.mouse.click(x, y);
  await waitForLine(/Open state State_Playing/, 10000, clicked);
});

test('a scripted run wins level 1 and the menu shows level 2', async () => {
  const from = lines.length;
  await page.goto(`${base}?script=scripts/first_win.txt&seed=7`);
  await waitForLine(/Run won at level 1/, 240000, from);
  await waitForLine(/Main menu at level 2/, 60000, from);
});

test('a reload keeps level 2', async () => {
  const from = lines.length;
  await page.goto(base);
  await waitForLine(/Main menu at level 2/, 60000, from);
});

test('the console shows no error', () => {
  assert.deepEqual(errors, []);
});
