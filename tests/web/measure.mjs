// The browser build's numbers (not a test; the README keeps them): the gzip size of everything
// the page loads, the time to the first drawn main-menu frame (the median of five fresh
// loads), and the frame time of a watched race (?bench=N) beside the desktop's.
//   node tests/web/measure.mjs [frames]
import { gzipSync } from 'node:zlib';
import { servePage, launchChromium } from './browser.mjs';

const frames = Number(process.argv[2] || 600);
const server = await servePage();
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();

async function freshPage() {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  return { context, page: await context.newPage() };
}

// Everything the page loads, each body compressed as a server would send it.
{
  const { context, page } = await freshPage();
  const sizes = new Map();
  page.on('response', async (r) => {
    try {
      const body = await r.body();
      sizes.set(new URL(r.url()).pathname, { raw: body.length, gzip: gzipSync(body, { level: 6 }).length });
    } catch { /* a redirect or an aborted load has no body */ }
  });
  await page.goto(`${base}?loopback`);
  await page.waitForFunction(() => window.springshotMenuMs !== undefined, null, { timeout: 60000 });
  await page.waitForTimeout(500);
  let raw = 0, gzip = 0;
  for (const [name, s] of [...sizes].sort()) {
    console.log(`${name.padEnd(20)} ${(s.raw / 1e6).toFixed(2)} MB, gzip ${(s.gzip / 1e6).toFixed(2)} MB`);
    raw += s.raw;
    gzip += s.gzip;
  }
  console.log(`transferred: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gzip / 1e6).toFixed(2)} MB`);
  await context.close();
}

{
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const { context, page } = await freshPage();
    await page.goto(`${base}?loopback`);
    await page.waitForFunction(() => window.springshotMenuMs !== undefined, null, { timeout: 60000 });
    times.push(await page.evaluate(() => window.springshotMenuMs));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`first menu frame: ${Math.round(times[2])} ms median (${times.map(Math.round).join(', ')})`);
}

{
  const { context, page } = await freshPage();
  const line = new Promise((resolve) => page.on('console', (m) => {
    if (/^Bench:/.test(m.text())) resolve(m.text());
  }));
  await page.goto(`${base}?loopback&seed=1&bench=${frames}`);
  const said = await Promise.race([line, new Promise((r) => setTimeout(() => r('no bench line in 120 s'), 120000))]);
  console.log(said);
  await context.close();
}

await browser.close();
server.close();
