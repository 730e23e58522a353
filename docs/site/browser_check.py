"""Opens the built site in headless Chromium as a reader would.

  browser_check.py HTML_DIR SCREENSHOT_DIR [SEARCH_TERM]

Serves HTML_DIR on a local port, opens the index and every page reachable
from it by the site's own links, then the search with SEARCH_TERM (default
"significant_wave_height"). Fails on a console error or warning of a
page, on a request the server could not answer (a missing asset), or on a
search without results; writes a screenshot of every page into
SCREENSHOT_DIR. Needs chromium and chromium-driver; drives them through
the project's WebDriver client (tests/browser/webdriver.py).
"""
import functools
import http.server
import sys
import threading
import time
from pathlib import Path
from urllib.parse import urldefrag, urljoin, urlsplit

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "browser"))
import webdriver  # noqa: E402


class _Handler(http.server.SimpleHTTPRequestHandler):
    missing = []

    def log_message(self, *args):
        pass

    def send_error(self, code, message=None, explain=None):
        _Handler.missing.append(f"{code} {self.path}")
        super().send_error(code, message, explain)


def _problems(driver):
    """Console messages of the page that are errors or warnings."""
    return [f"{e['level']}: {e['message']}" for e in driver.console()
            if e["level"] in ("SEVERE", "WARNING")]


def _full_page(driver, path, most=12000):
    """A screenshot of the whole page (up to `most` pixels high)."""
    height = driver.run("return document.documentElement.scrollHeight")
    driver.window(1280, min(max(height, 900), most))
    driver.screenshot(str(path))
    driver.window(1280, 900)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, shots = Path(argv[1]).resolve(), Path(argv[2])
    term = argv[3] if len(argv) > 3 else "significant_wave_height"
    shots.mkdir(parents=True, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(_Handler, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    found = webdriver.find_browser()
    if not found:
        print("browser: chromium and chromedriver are needed", file=sys.stderr)
        return 2
    driver = webdriver.Session(*found, width=1280, height=900)
    failures = []
    try:
        queue, seen = [base + "index.html"], set()
        while queue:
            url = queue.pop(0)
            if url in seen:
                continue
            seen.add(url)
            before = len(_Handler.missing)
            driver.get(url)
            time.sleep(0.2)
            for p in _problems(driver):
                failures.append(f"{url}: console {p}")
            for m in _Handler.missing[before:]:
                failures.append(f"{url}: the server answered {m}")
            path = urlsplit(url).path.strip("/") or "index.html"
            _full_page(driver, shots / (path.replace("/", "_").replace(".html", "") + ".png"))
            for link in driver.run("return Array.from(document.querySelectorAll('a[href]'), (a) => a.href)"):
                href = urldefrag(urljoin(url, link))[0]
                if href.startswith(base) and href.endswith(".html") and "/_" not in href[len(base) - 1:] \
                        and "/calculator/" not in href and href not in seen:
                    queue.append(href)
        # The search, with a term the guide is known to hold.
        before = len(_Handler.missing)
        driver.get(base + f"search.html?q={term}")
        deadline = time.time() + 15
        results = []
        while time.time() < deadline:
            results, summary = driver.run(
                "const r = document.querySelectorAll('#search-results ul.search li');"
                "const s = document.querySelector('#search-results p.search-summary');"
                "return [r.length, s ? s.textContent.trim() : ''];")
            if results or summary:
                break
            time.sleep(0.2)
        driver.screenshot(str(shots / "search.png"))
        if not results:
            failures.append(f"search for {term!r}: no results")
        for p in _problems(driver):
            failures.append(f"search: console {p}")
        for m in _Handler.missing[before:]:
            failures.append(f"search: the server answered {m}")
        print(f"browser: {len(seen)} pages opened, search for {term!r}: {results} results, "
              f"{len(failures)} problems; screenshots in {shots}")
        # The calculator page, when the site serves it.
        if (site / "calculator" / "index.html").is_file():
            before = len(_Handler.missing)
            driver.get(base + "calculator/index.html")
            time.sleep(2)
            driver.screenshot(str(shots / "calculator.png"))
            for p in _problems(driver):
                failures.append(f"calculator: console {p}")
            for m in _Handler.missing[before:]:
                failures.append(f"calculator: the server answered {m}")
    finally:
        driver.quit()
        server.shutdown()
    for f in failures:
        print("browser:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
