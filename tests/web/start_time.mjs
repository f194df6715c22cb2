// An eager player's start: from the navigation to the first frame of a moving game, with a click
// on the overlay the moment it can take one, in fresh browser contexts (nothing cached), the
// folder served with brotli as a host of precompressed files serves it. A measurement, not a
// test: run it pinned to the cores to measure on (the browser inherits them), for instance
//
//   KVONDACI_WEB_DIR=build-web/web KVONDACI_TEST_WEB_DIR=build-web/test-web \
//     taskset -c 0,1 node tests/web/start_time.mjs [RUNS]
//
// It prints each run's time, and their median and range, in milliseconds.
import { launch, serve } from "./browser.mjs";

const runs = Number(process.argv[2] || 5);
const site = await serve({ precompressed: true });
const browser = await launch();
const times = [];
try {
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(site.url, { waitUntil: "commit" });
    await page.locator("#overlay").click();
    await page.waitForFunction(() => window.kvondaci?.firstFrameAt !== null &&
                               window.kvondaci.frames > 1, null, { timeout: 30000 });
    times.push(Math.round(await page.evaluate(() => window.kvondaci.firstFrameAt)));
    await context.close();
  }
} finally {
  await browser.close();
  await site.stop();
}
const sorted = times.slice().sort((a, b) => a - b);
console.log(`navigation to a moving game: ${times.join(", ")} ms; median ` +
            `${sorted[Math.floor(sorted.length / 2)]} ms, range ${sorted[0]}–${sorted.at(-1)} ms`);
