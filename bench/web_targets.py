"""The page's speed and size targets:
  - cases per second on one thread in Chromium (and node) against the
    native module on one thread: at least 0.8 x;
  - the page's wasm and JavaScript together at most 250 KB gzipped;
  - the page ready to compute within 1 s of its load.

    web_targets.py NATIVE_WEB_BITS WASM_BUILD_DIR [COUNT ROUNDS]

The same seeded cases run through the same function (web_bits time) on
each side; the best of ROUNDS rounds counts. Prints each figure beside its
target; the status is 1 when a target is missed.
"""
import functools
import gzip
import http.server
import os
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "tests"))
import webdriver  # noqa: E402

native, wasm = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
count, rounds = (sys.argv[3:5] + ["20000", "7"][len(sys.argv[3:5]):])
args = ["time", "12345", count, rounds]
PAGE = """<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><script>
var Module = { arguments: %s, print: (l) => { window.rate = parseFloat(l); } };
</script><script src="/web/web_bits.js"></script>""" % repr(args).replace("'", '"')


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/time.html":
            body = PAGE.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            self.wfile.write(body)
        else:
            super().do_GET()

    def log_message(self, *a):
        pass


def rate(cmd):
    return float(subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.split()[0])


missed = 0


def report(name, value, target, ok):
    global missed
    missed += not ok
    print(f"{name:<44} {value:>14} {target:>16}  {'ok' if ok else 'MISSED'}")


native_rate = rate([native, *args])
node_rate = rate(["node", os.path.join(wasm, "web", "web_bits.js"), *args])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=wasm))
threading.Thread(target=server.serve_forever, daemon=True).start()
url = f"http://127.0.0.1:{server.server_address[1]}"
browser = webdriver.Session(*webdriver.find_browser())
try:
    browser.get(url + "/time.html")
    chromium_rate = browser.wait("return window.rate", 300)
    ready = []
    for _ in range(5):
        browser.get(url + "/page/")
        ready.append(browser.wait("return document.body.dataset.ready === '1' && window.velmoranReadyMs", 30))
finally:
    browser.quit()
    server.shutdown()

page = os.path.join(wasm, "page")
assets = [f for f in sorted(os.listdir(page)) if f.endswith((".wasm", ".js"))]
size = sum(len(gzip.compress(open(os.path.join(page, f), "rb").read(), 9)) for f in assets)

print(f"{count} seeded sand cases, best of {rounds} rounds, one thread")
print(f"{'':<44} {'measured':>14} {'target':>16}")
report("native, cases/s", f"{native_rate:.0f}", "", True)
report("node / native", f"{node_rate / native_rate:.3f}", ">= 0.8", node_rate >= 0.8 * native_rate)
report("Chromium / native", f"{chromium_rate / native_rate:.3f}", ">= 0.8", chromium_rate >= 0.8 * native_rate)
report(f"gzipped {' + '.join(assets)} (KB)", f"{size / 1000:.1f}", "<= 250", size <= 250_000)
report("page ready after load, worst of 5 (ms)", f"{max(ready):.0f}", "<= 1000", max(ready) <= 1000)
sys.exit(1 if missed else 0)
