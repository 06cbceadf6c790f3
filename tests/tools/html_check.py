#!/usr/bin/env python3
"""The HTML report of vornak-annotate in headless Chromium, driven through the
DevTools protocol over a pipe (no network, no modules): the page loads from
a file with no console error and no script fault; the graph (its line and the
marks of the mistakes) and the board (64 squares, 32 men) are drawn; the
right arrow, End, Home, the buttons, a click on a move and a click on the
graph step the board, as the men on it and screenshots of it show.

    html_check.py VORNAK_ANNOTATE

Skipped (status 77) where chromium is not installed."""

import base64
import json
import os
import select
import shutil
import subprocess
import sys
import time

import toolcheck

TIMEOUT = 60.0


class Browser:
    """Headless Chromium and one page, commands and events over the pipe."""

    def __init__(self, program, profile):
        read_commands, self.commands = os.pipe()
        self.replies, write_replies = os.pipe()
        # the protocol's pipe is descriptors 3 (commands) and 4 (replies)
        arguments = [program, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--remote-debugging-pipe", "--user-data-dir=" + profile, "--window-size=1100,800", "about:blank"]
        self.process = subprocess.Popen(
            ["sh", "-c", 'exec "$@" 3<&%d 4>&%d' % (read_commands, write_replies), "sh"] + arguments,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(read_commands, write_replies))
        os.close(read_commands)
        os.close(write_replies)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.time()
            if left <= 0 or not select.select([self.replies], [], [], left)[0]:
                raise TimeoutError("no answer from chromium")
            chunk = os.read(self.replies, 1 << 20)
            if not chunk:
                raise EOFError("chromium ended")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, **params):
        self.next_id += 1
        command = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            command["sessionId"] = self.session
        os.write(self.commands, json.dumps(command).encode() + b"\0")
        deadline = time.time() + TIMEOUT
        while True:
            reply = self.message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def wait_for(self, method):
        deadline = time.time() + TIMEOUT
        while not any(e["method"] == method for e in self.events):
            self.events.append(self.message(deadline))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result["result"].get("value")

    def key(self, key, code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=key, windowsVirtualKeyCode=code)

    def click(self, selector, fraction=0.5):
        box = self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))
        x, y = box[0] + box[2] * fraction, box[1] + box[3] / 2
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, selector):
        box = self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        shot = self.call("Page.captureScreenshot", format="png",
                         clip={"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1})
        return base64.b64decode(shot["data"])

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.replies)


def errors_of(events):
    found = []
    for e in events:
        p = e.get("params", {})
        if e["method"] == "Runtime.exceptionThrown":
            found.append(p["exceptionDetails"].get("text", "") + " " +
                         str(p["exceptionDetails"].get("exception", {}).get("description", "")))
        elif e["method"] == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            found.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif e["method"] == "Log.entryAdded" and p["entry"]["level"] == "error":
            found.append(p["entry"].get("text", ""))
    return found


def main():
    annotate = sys.argv[1]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        toolcheck.skip("chromium is not installed")
    checks = toolcheck.Checks()
    with toolcheck.Scratch() as s:
        s.file("games.pgn", toolcheck.MINIATURE + "\n" + toolcheck.QUIET)
        run = s.run([annotate, "--depth", "4", "--html", "report.html", "-o", "out.pgn", "games.pgn"])
        if not checks.check(run.returncode == 0, "the annotator writes the page", run.stderr):
            return checks.status()
        os.makedirs(os.path.join(s.path, "only"))
        # the page alone in its folder: nothing beside it to load
        shutil.move(s.file("report.html"), os.path.join(s.path, "only", "report.html"))
        browser = Browser(chromium, os.path.join(s.path, "profile"))
        try:
            for domain in ("Runtime", "Log", "Page"):
                browser.call(domain + ".enable")
            browser.call("Emulation.setDeviceMetricsOverride", width=1100, height=800, deviceScaleFactor=1, mobile=False)
            browser.call("Page.navigate", url="file://" + os.path.join(s.path, "only", "report.html"))
            browser.wait_for("Page.loadEventFired")
            men = "document.querySelectorAll('#board text.piece').length"
            status = "document.getElementById('status').textContent"
            checks.check(browser.evaluate("document.querySelectorAll('#board rect.square').length") == 64
                         and browser.evaluate(men) == 32, "the board is drawn: 64 squares, 32 men")
            checks.check(browser.evaluate("document.querySelectorAll('#graph polyline.score').length") == 1,
                         "the graph draws its line")
            checks.check(browser.evaluate("document.querySelectorAll('#graph circle.mark').length") >= 1,
                         "the graph marks the blunder")
            checks.check("Nf6??" in browser.evaluate("document.getElementById('moves').textContent"),
                         "the move list shows 3...Nf6??")
            start_board, start_graph = browser.screenshot("#board"), browser.screenshot("#graph")

            browser.key("ArrowRight", 39)
            checks.check(browser.evaluate(status).startswith("1. e4"), "the right arrow steps to 1. e4",
                         browser.evaluate(status))
            checks.check(browser.screenshot("#board") != start_board, "the board's picture changes with the step")
            browser.key("End", 35)
            checks.check(browser.evaluate(men) == 31 and browser.evaluate(status).startswith("4. Qxf7#"),
                         "End shows the mate, a man fewer", browser.evaluate(status))
            checks.check(browser.screenshot("#graph") != start_graph, "the graph's cursor moves")
            browser.key("Home", 36)
            checks.check(browser.screenshot("#board") == start_board, "Home shows the start again")
            browser.click("#forward")
            browser.click("#forward")
            checks.check(browser.evaluate(status).startswith("1... e5"), "two clicks on the forward button",
                         browser.evaluate(status))
            browser.click("#back")
            checks.check(browser.evaluate(status).startswith("1. e4"), "a click on the back button",
                         browser.evaluate(status))
            browser.click(".move[data-ply='6']")
            checks.check(browser.evaluate(status).startswith("3... Nf6??"), "a click on a move goes to it",
                         browser.evaluate(status))
            browser.click("#graph", 0.02)
            checks.check(browser.evaluate(status).startswith("Start"), "a click at the graph's left end goes to the start",
                         browser.evaluate(status))
            checks.check(browser.screenshot("#board") == start_board, "... and the board shows it")
            browser.call("Runtime.evaluate", expression="0")
            errors = errors_of(browser.events)
            checks.check(not errors, "no console error and no script fault", errors)
        finally:
            browser.close()
    return checks.status()


if __name__ == "__main__":
    sys.exit(main())
