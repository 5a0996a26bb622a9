// The web page in a real browser (Debian's chromium, headless, WebGL 2 on the
// software renderer), played as a person would: the first frame shows the game,
// the sign-in dialog signs in, a tap on a belt item selects it, a bot level
// played through ?bot is won, and a reload continues at the saved level with
// the saved coins (kept in IndexedDB).
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const test = require('node:test');
const { scratch, serve, launch, consoleOf, firstFrame, tapGame, decodePng, pictureVariety } = require('./support');

test('the web page plays, signs in, saves and continues after a reload', { timeout: 240000 }, async (t) => {
  const server = await serve();
  const profile = scratch('profile');
  const context = await launch(profile);
  t.after(async () => {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = consoleOf(page);

  await t.test('the first frame is the game, not a blank canvas', async () => {
    await page.goto(server.url + 'index.html');
    const ms = await firstFrame(page);
    assert.ok(ms > 0);
    await page.waitForTimeout(500);
    const picture = pictureVariety(decodePng(await page.screenshot()));
    assert.ok(picture.colours > 60, 'a game picture has many colours, saw ' + picture.colours);
    assert.ok(picture.luminanceSpread > 20, 'a game picture has light and dark, spread ' + picture.luminanceSpread);
    const probe = await page.evaluate(() => window.brindleProbe());
    assert.equal(probe.level, 1);
    assert.deepEqual(probe.screen, [720, 1280], 'the canvas fills the portrait window at the pixel ratio');
  });

  await t.test('the page speaks the browser\'s language', async () => {
    assert.equal((await page.evaluate(() => window.brindleProbe())).language, 'en');
    const zhProfile = scratch('profile-zh');
    const zh = await launch(zhProfile, { width: 720, height: 1280 }, 'zh-CN');
    try {
      const zhPage = zh.pages()[0] || (await zh.newPage());
      await zhPage.goto(server.url + 'index.html');
      await firstFrame(zhPage);
      assert.equal((await zhPage.evaluate(() => window.brindleProbe())).language, 'zh');
    } finally {
      await zh.close();
      fs.rmSync(zhProfile, { recursive: true, force: true });
    }
  });

  await t.test('a second tab on the same save is turned away', async () => {
    const second = await context.newPage();
    const secondLog = consoleOf(second);
    await second.goto(server.url + 'index.html');
    await secondLog.wait(/already open in another tab/, 10000);
    await second.waitForTimeout(500);
    assert.equal(await second.evaluate(() => typeof window.Module._brindle_probe), 'undefined', 'no game started');
    await second.close();
  });

  await t.test('the sign-in dialog signs the player in', async () => {
    await log.wait(/当前未登录，接下来开始登录/);
    const probe = await page.evaluate(() => window.brindleProbe());
    assert.ok(probe.buttons.SignIn, 'the dialog offers "sign in": ' + JSON.stringify(probe.buttons));
    await tapGame(page, probe.buttons.SignIn);
    await log.wait(/^登录成功，当前账户的信息：/, 10000);
  });

  await t.test('a tap on a belt item selects it', async () => {
    // Items ride on: take a fresh point for each try.
    for (let attempt = 0; attempt < 5 && !log.lines.some((l) => l.includes('选中')); attempt++) {
      const probe = await page.evaluate(() => window.brindleProbe());
      if (probe.riding.length) await tapGame(page, probe.riding[0]);
      await page.waitForTimeout(400);
    }
    await log.wait(/选中/, 5000);
  });

  await t.test('the game pauses while the tab is hidden and goes on when it shows', async () => {
    // Headless chromium never hides a tab itself: tell the page its tab is hidden, as the browser would.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(300);
    const hidden = await page.evaluate(() => window.brindleProbe());
    assert.equal(hidden.timeScale, 0, 'hidden: the game stops');
    await page.waitForTimeout(500);
    assert.deepEqual((await page.evaluate(() => window.brindleProbe())).riding, hidden.riding, 'hidden: the belt stands still');
    await setHidden(false);
    await page.waitForTimeout(300);
    assert.ok((await page.evaluate(() => window.brindleProbe())).timeScale > 0, 'shown again: the game goes on');
  });

  let won;
  await t.test('?bot plays level 1 to its win', async () => {
    await page.goto(server.url + 'index.html?bot&levels=1&seed=1');
    won = await log.wait(/^level 1: won after/, 120000);
    // The end writes the save through to IndexedDB; let that finish before leaving the page.
    await page.waitForFunction(() => window.brindleStats.exitCode === 0 && !window.brindleStats.writing, null,
                               { timeout: 20000 });
  });

  await t.test('a reload continues at the saved level with the saved coins', async () => {
    const coins = Number(/coins (\d+)/.exec(won)[1]);
    assert.ok(coins > 0, 'the win paid coins: ' + won);
    await page.goto(server.url + 'index.html');
    await firstFrame(page);
    const probe = await page.evaluate(() => window.brindleProbe());
    assert.equal(probe.level, 2);
    assert.equal(probe.coins, coins);
  });

  await t.test('a tab closed while the bot plays and saves never loses the record', async () => {
    let before = await page.evaluate(() => window.brindleProbe());
    await page.close();
    for (const [round, waitMs] of [[1, 900], [2, 2300], [3, 4100]]) {
      const playing = await context.newPage();
      await playing.goto(server.url + 'index.html?bot&seed=' + round);
      await firstFrame(playing);
      await playing.waitForTimeout(waitMs);
      await playing.close();  // no unload handlers: as abrupt as a page can be closed
      const next = await context.newPage();
      const nextLog = consoleOf(next);
      await next.goto(server.url + 'index.html');
      await firstFrame(next);
      const after = await next.evaluate(() => window.brindleProbe());
      assert.ok(after.level >= before.level && after.coins >= before.coins,
                `round ${round}: level ${before.level} → ${after.level}, coins ${before.coins} → ${after.coins}`);
      assert.ok(!nextLog.lines.some((l) => /cannot be read|could not be read|damaged/i.test(l)), nextLog.lines.join('\n'));
      await next.close();
      before = after;
    }
  });
});
