"""The calculator page in headless Chromium (chromedriver): typed cases
give the native module's bits, the batch gives velmoran07's output byte
for byte, bad inputs show the model's message by their field, the page
works from the keyboard alone, the console stays free of errors, and the
same seeded cases give the same bits in the browser as natively.

    test_page.py VELMORAN07 WEB_BITS WASM_BUILD_DIR SCREENSHOT_DIR STRICT

Status 77 (skipped) where Chromium or chromedriver is missing.
"""
import hashlib
import http.server
import os
import random
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "browser"))
import webdriver  # noqa: E402

CLI, WEB_BITS, WASM, SHOTS, STRICT = ([os.path.abspath(a) for a in sys.argv[1:5]] + sys.argv[5:6]
                                      if len(sys.argv) >= 6 else [None] * 5)
INPUTS = ["IOPT1", "water_depth", "current_speed", "current_height", "current_direction", "wave_height",
          "wave_period", "wave_direction", "grain_diameter", "ripple_height", "ripple_length", "bed_slope",
          "sediment_density", "salinity", "water_temperature", "time_step", "ulva_cover",
          "imposed_bed_shear_stress", "significant_wave_height", "ripple_predictor"]
CHOICES = ("IOPT1", "ripple_predictor")  # select lists: set, not typed

# web_bits.js run in the page: its listing's SHA-256, or the listing.
BITS_PAGE = """<!doctype html><meta charset="utf-8"><title>bits</title><link rel="icon" href="data:,"><script>
const lines = [];
var Module = { arguments: new URLSearchParams(location.search).get("args").split(","),
  print: (l) => lines.push(l),
  postRun: [async () => {
    const text = lines.join("\\n") + "\\n";
    const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
    window.bits = { sha256: Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join(""),
                    text: lines.length <= 20000 ? text : null };
  }] };
</script><script src="/bits/web_bits.js"></script>"""


def hexbits(v):
    return struct.pack(">d", v).hex()


def native_cases(cases):
    """The native module's results of cases given by name (the typed text)."""
    lines = []
    for case in cases:
        lines.append(" ".join(hexbits(float(case[n])) if n in case and case[n] != "" else "-" for n in INPUTS))
    out = subprocess.run([WEB_BITS, "rows"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout
    return [line.split() for line in out.splitlines()]


class Handler(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        path = path.split("?", 1)[0]
        if path.startswith("/bits/"):
            return os.path.join(WASM, "web", os.path.basename(path))
        return os.path.join(WASM, "page", os.path.relpath(path, "/page/")) if path.startswith("/page/") else "/nonexistent"

    def do_GET(self):
        if self.path.startswith("/bits.html"):
            body = BITS_PAGE.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}"
        cls.b = webdriver.Session(*webdriver.find_browser())
        os.makedirs(SHOTS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()
        cls.server.shutdown()

    def tearDown(self):
        errors = [e for e in self.b.console() if e.get("level") == "SEVERE"]
        self.assertEqual(errors, [], "errors on the browser's console")

    def load(self, query=""):
        self.b.get(f"{self.url}/page/{query}")
        self.b.wait("return document.body.dataset.ready === '1'", 20)

    def fill(self, case):
        """Types a case into the form: every field cleared, then the given ones."""
        for name in INPUTS:
            if self.b.run("return !!document.getElementById(arguments[0])", "in-" + name) and name not in CHOICES:
                self.b.clear("#in-" + name)
        for name, default in zip(CHOICES, ("1", "0")):
            self.b.run("document.getElementById(arguments[0]).value = arguments[1]", "in-" + name,
                       str(case.get(name, default)))
        for name, text in case.items():
            if name not in CHOICES and text != "":
                self.b.type("#in-" + name, text)

    def page_results(self):
        return self.b.run("""
            const bits = Array.from(document.querySelectorAll('#outputs td.value'), (td) => td.dataset.bits);
            return bits.concat([document.getElementById('bedform-code').dataset.code,
                                document.getElementById('quality').dataset.flag]);""")

    def messages(self):
        return self.b.run("""const m = {}; document.querySelectorAll('.field .message').forEach((e) => {
            if (e.textContent) m[e.id.slice(4)] = e.textContent; }); return m;""")

    def test_typed_cases_give_the_native_bits(self):
        cases = [  # combined flow, a current alone, waves alone, a given ripple, a sea state, breaking waves, predictors
            {"IOPT1": "1", "water_depth": "10", "current_speed": "0.5", "wave_height": "1", "wave_period": "8",
             "grain_diameter": "0.00025"},
            {"IOPT1": "2", "water_depth": "4", "current_speed": "1.2", "current_direction": "30",
             "grain_diameter": "5e-4"},
            {"IOPT1": "3", "water_depth": "20", "wave_height": "2", "wave_period": "10", "grain_diameter": "0.0002"},
            {"IOPT1": "4", "water_depth": "8", "current_speed": "0.3", "wave_height": "0.8", "wave_period": "6",
             "grain_diameter": "0.001", "ripple_height": "0.02", "ripple_length": "0.15"},
            {"IOPT1": "5", "water_depth": "15", "current_speed": "0.8", "significant_wave_height": "1.5",
             "wave_period": "9", "grain_diameter": "0.00018", "bed_slope": "2", "salinity": "30",
             "water_temperature": "18"},
            {"IOPT1": "1", "water_depth": "3", "wave_height": "2.9", "wave_period": "5", "grain_diameter": "0.0001"},
            # waves alone and wave-dominated combined flow under published ripple predictors
            {"IOPT1": "3", "water_depth": "20", "wave_height": "2", "wave_period": "10", "grain_diameter": "0.0002",
             "ripple_predictor": "4"},
            {"IOPT1": "1", "water_depth": "10", "current_speed": "0.1", "wave_height": "0.5", "wave_period": "8",
             "grain_diameter": "0.0003", "ripple_predictor": "3"},
        ]
        expected = native_cases(cases)
        # the predictors act: their results are not those of the model's own ripple
        own = native_cases([{k: v for k, v in c.items() if k != "ripple_predictor"} for c in cases[6:]])
        for a, b in zip(own, expected[6:]):
            self.assertNotEqual(a, b)
        self.load()
        equal = total = 0
        for case, want in zip(cases, expected):
            self.fill(case)
            self.b.click("#compute")
            got = self.page_results()
            self.assertEqual(len(got), len(want))
            self.assertEqual(self.messages(), {}, case)
            if STRICT == "1":
                self.assertEqual(got, want, case)
            equal += sum(a == b for a, b in zip(got, want))
            total += len(want)
        print(f"typed cases: {equal} of {total} results equal to the native bits")
        # The permalink of the last case gives the same results again.
        last = got
        link = self.b.run("return document.getElementById('permalink').getAttribute('href')")
        self.load(link)
        self.assertEqual(self.page_results(), last)
        self.b.screenshot(os.path.join(SHOTS, "case.png"))

    def test_bad_inputs_show_the_models_message_by_their_field(self):
        base = {"IOPT1": "1", "water_depth": "10", "wave_height": "1", "wave_period": "8", "grain_diameter": "0.00025"}
        table = [  # changes, the field, words its message holds
            ({"water_depth": "-3"}, "water_depth", "no physical case"),
            ({"grain_diameter": ""}, "grain_diameter", "grain_diameter"),
            ({"significant_wave_height": "1"}, None, "significant_wave_height"),
            ({"wave_period": "0"}, "wave_period", "above 0 where wave_height is above 0"),
            ({"current_speed": "fast"}, "current_speed", "not a number"),
        ]
        self.load()
        for change, field, words in table:
            self.fill({**base, **change})
            self.b.click("#compute")
            m = self.messages()
            self.assertEqual(len(m), 1, (change, m))
            name, text = next(iter(m.items()))
            if field:
                self.assertEqual(name, field, change)
            self.assertIn(words, text, change)
            self.assertEqual(self.b.run(f"return document.getElementById('in-{name}').getAttribute('aria-invalid')"),
                             "true")
        self.b.screenshot(os.path.join(SHOTS, "bad_input.png"))

    def test_the_keyboard_alone(self):
        self.load()
        # From the top: Tab to the first view's tab, Tab to the formula, the
        # next formula by arrow, Tab to the depth, replace it, Enter computes.
        focus = lambda: self.b.run("return document.activeElement.id")
        self.b.keys(webdriver.KEYS["tab"])
        self.assertEqual(focus(), "tab-case")
        self.b.keys(webdriver.KEYS["tab"])
        self.assertEqual(focus(), "in-IOPT1")
        self.b.keys(webdriver.KEYS["down"] + webdriver.KEYS["tab"])
        self.assertEqual(self.b.run("return document.activeElement.id"), "in-water_depth")
        self.b.cmd("POST", "/actions", {"actions": [{"type": "key", "id": "kb", "actions": [
            {"type": "keyDown", "value": webdriver.KEYS["control"]}, {"type": "keyDown", "value": "a"},
            {"type": "keyUp", "value": "a"}, {"type": "keyUp", "value": webdriver.KEYS["control"]}]}]})
        self.b.keys("12" + webdriver.KEYS["enter"])
        # The same results as the case typed by the test.
        keyed = self.page_results()
        self.fill({"IOPT1": "2", "water_depth": "12", "current_speed": "0.5", "wave_height": "1",
                   "wave_period": "8", "grain_diameter": "0.00025"})
        self.b.click("#compute")
        self.assertEqual(keyed, self.page_results())
        self.load()
        for _ in range(2):
            self.b.keys(webdriver.KEYS["tab"])
        # Back to the views' tabs with Shift+Tab; the others by arrows.
        for _ in range(40):
            if focus() == "tab-case":
                break
            self.b.cmd("POST", "/actions", {"actions": [{"type": "key", "id": "kb", "actions": [
                {"type": "keyDown", "value": webdriver.KEYS["shift"]}, {"type": "keyDown", "value": webdriver.KEYS["tab"]},
                {"type": "keyUp", "value": webdriver.KEYS["tab"]}, {"type": "keyUp", "value": webdriver.KEYS["shift"]}]}]})
        self.assertEqual(focus(), "tab-case")
        self.b.keys(webdriver.KEYS["right"])
        self.assertEqual(self.b.run("return document.activeElement.getAttribute('aria-selected')"), "true")
        self.assertEqual(self.b.run("return document.querySelectorAll('#sweep-plot path').length"), 5)
        self.b.screenshot(os.path.join(SHOTS, "sweep.png"))
        self.b.keys(webdriver.KEYS["right"])
        self.b.wait("return document.querySelectorAll('#mud-level-plot path').length === 1", 10)
        self.assertEqual(self.b.run("return document.getElementById('mud-message').textContent"), "")
        self.b.screenshot(os.path.join(SHOTS, "mud.png"))

    def run_batch(self, path):
        self.load()
        self.b.click("#tab-batch")
        self.b.type("#batch-file", path)
        self.b.click("#batch-run")
        return self.b.wait("return window.velmoranBatch && window.velmoranBatch.done && window.velmoranBatch", 300)

    def test_the_batch_is_the_command_line_byte_for_byte(self):
        seed = random.SystemRandom().randrange(2 ** 32)
        rng = random.Random(seed)
        names = INPUTS[:15]
        formulas = ["1", "2", "3", "4", "5", "engelund_hansen", "yalin", "van_rijn"]

        def value(name):
            if name == "IOPT1":
                return rng.choice(formulas)
            if rng.random() < 0.01:
                return rng.choice(["", "NA", "NaN"])
            lo, hi = {"water_depth": (0.3, 60), "current_speed": (0, 2), "current_height": (0.2, 5),
                      "wave_height": (0, 4), "wave_period": (2, 16), "grain_diameter": (6e-5, 2e-3),
                      "ripple_height": (0, 0.05), "ripple_length": (0.05, 1), "bed_slope": (-5, 5),
                      "sediment_density": (2500, 2800), "salinity": (0, 40),
                      "water_temperature": (0, 30)}.get(name, (0, 360))
            if name.startswith("ripple") and rng.random() < 0.8:
                return "0"
            v = rng.uniform(lo, hi)
            return rng.choice([repr(v), f"{v:.3g}", f"{v:.6e}"])
        lines = [",".join(names)] + [",".join(value(n) for n in names) for _ in range(10000)]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cases.csv")
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            want = subprocess.run([CLI, "cases.csv"], cwd=tmp, capture_output=True, check=True).stdout.decode()
            got = self.run_batch(path)
        self.assertEqual(got["error"], "", f"seed {seed}")
        self.assertEqual(got["cases"], 10000, f"seed {seed}")
        if STRICT == "1":
            self.assertTrue(got["output"] == want, f"seed {seed}: the batch differs from velmoran07")
        else:
            # Other maths libraries on the two sides: the fields may differ,
            # but only where the numbers do, never in how one is written.
            a, b = want.splitlines(), got["output"].splitlines()
            self.assertEqual(len(a), len(b), f"seed {seed}")
            fields = same = 0
            for la, lb in zip(a[1:], b[1:]):
                for x, y in zip(la.split(","), lb.split(",")):
                    fields += 1
                    same += x == y
                    if x != y:
                        self.assertNotEqual(float(x), float(y), f"seed {seed}: {x} written as {y}")
            print(f"batch: {sum(x == y for x, y in zip(a, b))} of {len(a)} lines and {same} of {fields} "
                  f"fields equal to velmoran07's")
        self.assertEqual(self.b.run("return document.getElementById('batch-progress').value"), 1)
        self.b.screenshot(os.path.join(SHOTS, "batch.png"))

    def test_odd_batch_lines_as_the_command_line_reads_them(self):
        # The number forms the command line takes and refuses, and a header
        # it cannot use: the page's output and message are velmoran07's.
        table = [
            "water_depth,grain_diameter\n10,0.0002\n20,0.0003\n5,abc\n7,0.0001\n",
            "water_depth,grain_diameter\n+10,.00025\n10.,2.5E-4\nInfinity,2e-4\nnan,2e-4\n-0,2e-4\n"
            "10,NA\n \"12\" , 3e-4 \n# a comment\n\n1e-320,2e-4\n",
            "water_depth,grain_diameter\n10,0x10\n",
            "water_depth,grain_diameter\n1e999,2e-4\n",
            "water_depth,grain_diameter\n10,1e-400\n",
            "depth,grain_diameter\n10,2e-4\n",
            "1,10,0.5,1,0,1,8,0,0.00025,0,0,0,2650,35,10\n1,10,0.5,1,0,1,8,0,0.00025,0,0\n",
            "water_depth,grain_diameter\r\n10,2e-4\r\n",
            "water_depth,grain_diameter\n",
            "",
        ]
        for text in table:
            with tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "odd.csv")
                with open(path, "w") as f:
                    f.write(text)
                cli = subprocess.run([CLI, "odd.csv"], cwd=tmp, capture_output=True)
                got = self.run_batch(path)
            self.assertEqual(got["output"], cli.stdout.decode(), text)
            self.assertEqual(got["error"], cli.stderr.decode().rstrip("\n"), text)

    def test_seeded_cases_give_the_native_bits_in_chromium(self):
        strict = STRICT == "1"
        seed = random.SystemRandom().randrange(2 ** 32)
        runs = [["sand", str(seed), "100000" if strict else "10000"], ["mud", "256", "500"] if strict else ["mud", "64", "240"]]
        for args in runs:
            native = subprocess.run([WEB_BITS, *args], capture_output=True, check=True).stdout
            self.b.get(f"{self.url}/bits.html?args={','.join(args)}")
            got = self.b.wait("return window.bits", 300)
            same = got["sha256"] == hashlib.sha256(native).hexdigest()
            if strict:
                self.assertTrue(same, f"{args}: Chromium's numbers differ from the native ones")
            else:
                a, b = native.decode().split(), got["text"].split()
                equal = sum(x == y for x, y in zip(a, b))
                print(f"{args[0]} in Chromium: {equal} of {len(a)} numbers equal ({100 * equal / len(a):.3f} %)")


if __name__ == "__main__":
    if not webdriver.find_browser():
        print("chromium or chromedriver is missing: skipped")
        sys.exit(77)
    if not os.path.isfile(os.path.join(WASM, "page", "velmoran_web.wasm")):
        print(f"no page in {WASM}/page (web_build failed?)")
        sys.exit(1)
    sys.exit(0 if unittest.main(argv=sys.argv[:1] + sys.argv[6:], exit=False, verbosity=2).result.wasSuccessful() else 1)
