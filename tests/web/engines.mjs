// The page in the other browser engines players have, through one small adapter: Firefox
// (Debian's firefox-esr, over WebDriver BiDi by puppeteer-core) and WebKit (WebKitGTK's
// MiniBrowser, over classic WebDriver by selenium-webdriver through WebKitWebDriver, under an
// Xvfb of its own). A tab of either offers the same few verbs, so every check is written once.
//
//   KVONDACI_FIREFOX        the Firefox to run (default /usr/bin/firefox-esr)
//   KVONDACI_WEBKIT_DRIVER  the WebKitWebDriver to run (default /usr/bin/WebKitWebDriver)
//   KVONDACI_MINIBROWSER    the MiniBrowser it starts (default: WebKitGTK 4.1's)
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { Builder } from "selenium-webdriver";
import { Key, Origin, Pointer } from "selenium-webdriver/lib/input.js";

const kFirefox = process.env.KVONDACI_FIREFOX || "/usr/bin/firefox-esr";
const kWebKitDriver = process.env.KVONDACI_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const kMiniBrowser = process.env.KVONDACI_MINIBROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const kPollMs = 20;
const kStartMs = 20000;
const kLoadMs = 30000;
// Room on the Xvfb screen for a window of the largest viewport at the largest ratio.
const kScreen = "3000x2000x24";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its one argument as a script that any driver runs in the page, promises awaited.
const call = (fn, arg) => `return (${fn})(${JSON.stringify(arg ?? null)});`;

// What every tab offers on top of its driver's few verbs.
class Tab {
  async waitFor(fn, arg, { timeout = 10000, every = kPollMs, what = String(fn) } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg).catch(() => undefined);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await sleep(every);
    }
  }
}

// --- Firefox: puppeteer-core over WebDriver BiDi. -------------------------------------------------
class FirefoxTab extends Tab {
  constructor(page) {
    super();
    this.page = page;
  }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg ?? null); }
  // Client points in whole CSS pixels: the driver rounds any other.
  move(x, y) { return this.page.mouse.move(x, y); }
  async click(x, y) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await this.page.mouse.up();
  }
  async tap(x, y) { await this.page.touchscreen.tap(x, y); }
  press(key) { return this.page.keyboard.press(key === "Space" ? " " : key); }
  async screenshot() { return await this.page.screenshot({ encoding: "base64" }); }
  close() { return this.page.close(); }
}

// A tab of `window` runs in a browser of its own beside the others' (a second tab of one
// browser would take the first one's focus, and so stop its game's clock).
const launchFirefox = () => puppeteer.launch({
  browser: "firefox", executablePath: kFirefox, headless: true, protocol: "webDriverBiDi",
  // No updates, telemetry or first-run pages reaching out while the tests run.
  extraPrefsFirefox: { "app.update.enabled": false, "browser.shell.checkDefaultBrowser": false,
                       "datareporting.policy.dataSubmissionEnabled": false,
                       "toolkit.telemetry.enabled": false },
});

class Firefox {
  static async launch() {
    const self = new Firefox();
    self.browsers = new Map([["", launchFirefox()]]);
    self.version = await (await self.browsers.get("")).version();
    return self;
  }
  get name() { return "firefox"; }
  // Every tab in a context of its own: its own service workers and caches.
  async open({ width, height, ratio = 1, touch = false, window = "" }) {
    if (!this.browsers.has(window)) this.browsers.set(window, launchFirefox());
    const browser = await this.browsers.get(window);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch,
                             isMobile: false });
    const tab = new FirefoxTab(page);
    tab.close = () => context.close();
    return tab;
  }
  async close() {
    for (const started of this.browsers.values()) await (await started.catch(() => null))?.close();
  }
}

// --- WebKit: MiniBrowser through WebKitWebDriver and selenium-webdriver. --------------------------
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A process that is ended with the test, or at the latest with node, also when a time limit
// ends node (a MiniBrowser whose Xvfb is gone ends too).
const children = new Set();
function child(command, args, options) {
  const process_ = spawn(command, args, { stdio: ["ignore", "ignore", "pipe"], ...options });
  process_.log = "";
  process_.stderr.on("data", (d) => { process_.log = (process_.log + d).slice(-4000); });
  children.add(process_);
  process_.on("exit", () => children.delete(process_));
  return process_;
}
// Folders of ours in the temporary directory, removed also when a time limit ends node.
const scratch = new Set();
process.on("exit", () => {
  for (const c of children) c.kill("SIGKILL");
  for (const dir of scratch) rmSync(dir, { recursive: true, force: true });
});
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => process.exit(128 + (signal === "SIGINT" ? 2 : 15)));
}
function stop(process_) {
  if (process_.exitCode !== null || process_.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    process_.once("exit", resolve);
    process_.kill("SIGTERM");
  });
}

// An Xvfb of its own on the first free display it finds.
async function startXvfb() {
  const xvfb = child("Xvfb", ["-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"],
                     { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  const display = await new Promise((resolve, reject) => {
    let out = "";
    xvfb.stdio[3].on("data", (d) => {
      out += d;
      if (out.includes("\n")) resolve(`:${out.trim()}`);
    });
    xvfb.on("exit", () => reject(new Error(`Xvfb did not start: ${xvfb.log}`)));
  });
  return { xvfb, display };
}

class WebKitTab extends Tab {
  constructor(driver) {
    super();
    this.driver = driver;
  }
  goto(url) { return this.driver.get(url); }
  reload() { return this.driver.navigate().refresh(); }
  evaluate(fn, arg) { return this.driver.executeScript(call(fn, arg)); }
  move(x, y) {
    return this.driver.actions({ async: true })
      .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).perform();
  }
  click(x, y) {
    return this.driver.actions({ async: true })
      .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .press().release().perform();
  }
  tap() { throw new Error(WebKit.noTouch); }
  press(key) {
    const code = { Enter: Key.ENTER, Escape: Key.ESCAPE, Space: Key.SPACE }[key] ?? key;
    return this.driver.actions({ async: true }).keyDown(code).keyUp(code).perform();
  }
  screenshot() { return this.driver.takeScreenshot(); }
  close() { return this.driver.get("about:blank"); }
}

// One MiniBrowser per device pixel ratio (GDK_SCALE is read at its start) and window name, each
// on its own Xvfb so that its window alone has the focus.
class WebKit {
  // WebKitGTK has touch events only with a touch device, and Xvfb has none; WebKitWebDriver
  // delivers a touch pointer's actions as the mouse's.
  static noTouch = "WebKitGTK under Xvfb has no touch device, so no touch events";
  static async launch() {
    const self = new WebKit();
    self.sessions = new Map();
    self.lastStart = Promise.resolve();
    self.profile = mkdtempSync(join(tmpdir(), "kvondaci-webkit-"));
    scratch.add(self.profile);
    return self;
  }
  get name() { return "webkit"; }
  // One start at a time: two WebKitWebDrivers that start their MiniBrowsers at once can each
  // end up talking to the other's, and both wait for ever.
  async session(ratio, window) {
    const key = `${ratio} ${window}`;
    if (!this.sessions.has(key)) {
      const started = this.lastStart.catch(() => {}).then(() => this.startSession(ratio));
      this.lastStart = started;
      this.sessions.set(key, started);
    }
    return this.sessions.get(key);
  }
  async startSession(ratio) {
    if (!Number.isInteger(ratio)) throw new Error(`GDK_SCALE takes whole ratios, not ${ratio}`);
    const { xvfb, display } = await startXvfb();
    const port = await freePort();
    // A home of its own: two MiniBrowsers on one home wait on each other.
    const home = mkdtempSync(join(this.profile, "session-"));
    const env = { ...process.env, DISPLAY: display, GDK_SCALE: String(ratio),
                  GDK_BACKEND: "x11", XDG_RUNTIME_DIR: home, HOME: home,
                  // No accessibility bus, no sound server: this machine has neither.
                  NO_AT_BRIDGE: "1", WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
    const driverProcess = child(kWebKitDriver, [`--port=${port}`], { env });
    const server = `http://127.0.0.1:${port}`;
    let driver;
    for (const until = Date.now() + kStartMs; !driver;) {
      try {
        driver = await new Builder().usingServer(server).withCapabilities({
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] },
        }).build();
      } catch (e) {
        if (Date.now() > until || driverProcess.exitCode !== null) {
          await stop(driverProcess);
          await stop(xvfb);
          throw new Error(`WebKitWebDriver: ${e.message}\n${driverProcess.log}`);
        }
        await sleep(100);
      }
    }
    this.version = (await driver.getCapabilities()).get("browserVersion");
    // A page that does not load fails its test rather than waiting out the stage's limit.
    await driver.manage().setTimeouts({ pageLoad: kLoadMs, script: kLoadMs });
    return { driver, driverProcess, xvfb };
  }
  // The window sized so that its viewport is the one asked for. A tab reuses the window of its
  // ratio (and `window`, a name for one beside the others), each test on an origin of its own (a
  // server of its own), so no worker or cache carries over.
  async open({ width, height, ratio = 1, window = "" }) {
    const { driver } = await this.session(ratio, window);
    await driver.get("about:blank");
    for (let tries = 0; tries < 3; ++tries) {
      const inner = await driver.executeScript("return [innerWidth, innerHeight];");
      if (inner[0] === width && inner[1] === height) break;
      const rect = await driver.manage().window().getRect();
      await driver.manage().window().setRect({ width: rect.width + width - inner[0],
                                               height: rect.height + height - inner[1] });
      await sleep(50);
    }
    return new WebKitTab(driver);
  }
  async close() {
    for (const started of this.sessions.values()) {
      const { driver, driverProcess, xvfb } = await started.catch(() => ({}));
      await driver?.quit().catch(() => {});
      if (driverProcess) await stop(driverProcess);
      if (xvfb) await stop(xvfb);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export const kEngines = { firefox: Firefox, webkit: WebKit };
export const engineInstalled = (name) =>
  existsSync(name === "firefox" ? kFirefox : kWebKitDriver);
