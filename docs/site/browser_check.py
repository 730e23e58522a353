"""Opens the built site in headless Chromium as a reader would.

  browser_check.py HTML_DIR SCREENSHOT_DIR [SEARCH_TERM]

Serves HTML_DIR on a local port, opens the index and every page reachable
from it by the site's own links, then the search with SEARCH_TERM (default
"significant_wave_height"). Fails on a console error or warning of a
page, on a request the server could not answer (a missing asset), or on a
search without results; writes a screenshot of every page into
SCREENSHOT_DIR. Needs chromium, chromium-driver and python3-selenium.
"""
import functools
import http.server
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from urllib.parse import urldefrag, urljoin, urlsplit

from selenium import webdriver
from selenium.webdriver.common.by import By


class _Handler(http.server.SimpleHTTPRequestHandler):
    missing = []

    def log_message(self, *args):
        pass

    def send_error(self, code, message=None, explain=None):
        _Handler.missing.append(f"{code} {self.path}")
        super().send_error(code, message, explain)


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _wait_for(port, process, what):
    deadline = time.time() + 30
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            if process.poll() is not None or time.time() > deadline:
                raise RuntimeError(f"{what} did not start (exit {process.poll()})")
            time.sleep(0.1)


def _stop(processes):
    """Ends the processes started here with their helpers (each its own
    session: Chromium's renderers and crash handler with it)."""
    for p in reversed(processes):
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()


def _driver(profile):
    """Headless Chromium, started here with its debugging port on
    127.0.0.1, and a chromedriver that attaches to it there. Left to
    themselves, Selenium reaches chromedriver and chromedriver reaches the
    browser as "localhost", a name that a bare root without /etc/hosts does
    not resolve. Returns the driver and the two processes."""
    processes = []
    try:
        browser_port = _free_port()
        processes.append(subprocess.Popen(
            ["/usr/bin/chromium", "--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
             "--window-size=1280,900", "--no-first-run", "--disable-extensions", "--no-default-browser-check",
             f"--user-data-dir={profile}", "--remote-debugging-address=127.0.0.1",
             f"--remote-debugging-port={browser_port}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        _wait_for(browser_port, processes[-1], "chromium")
        driver_port = _free_port()
        processes.append(subprocess.Popen(["/usr/bin/chromedriver", f"--port={driver_port}"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True))
        _wait_for(driver_port, processes[-1], "chromedriver")
        options = webdriver.ChromeOptions()
        options.debugger_address = f"127.0.0.1:{browser_port}"
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        return webdriver.Remote(command_executor=f"http://127.0.0.1:{driver_port}", options=options), processes
    except Exception:
        _stop(processes)
        raise


def _problems(driver):
    """Console messages of the page that are errors or warnings."""
    return [f"{e['level']}: {e['message']}" for e in driver.get_log("browser")
            if e["level"] in ("SEVERE", "WARNING")]


def _full_page(driver, path, most=12000):
    """A screenshot of the whole page (up to `most` pixels high)."""
    height = driver.execute_script("return document.documentElement.scrollHeight")
    driver.set_window_size(1280, min(max(height, 900), most))
    driver.save_screenshot(str(path))
    driver.set_window_size(1280, 900)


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
    profile = tempfile.TemporaryDirectory(prefix="velmoran-chromium-", ignore_cleanup_errors=True)
    driver, processes = _driver(profile.name)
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
            for a in driver.find_elements(By.CSS_SELECTOR, "a[href]"):
                href = urldefrag(urljoin(url, a.get_attribute("href")))[0]
                if href.startswith(base) and href.endswith(".html") and "/_" not in href[len(base) - 1:] \
                        and "/calculator/" not in href and href not in seen:
                    queue.append(href)
        # The search, with a term the guide is known to hold.
        before = len(_Handler.missing)
        driver.get(base + f"search.html?q={term}")
        deadline = time.time() + 15
        results = []
        while time.time() < deadline:
            results = driver.find_elements(By.CSS_SELECTOR, "#search-results ul.search li")
            summary = driver.find_elements(By.CSS_SELECTOR, "#search-results p.search-summary")
            if results or (summary and summary[0].text.strip()):
                break
            time.sleep(0.2)
        driver.save_screenshot(str(shots / "search.png"))
        if not results:
            failures.append(f"search for {term!r}: no results")
        for p in _problems(driver):
            failures.append(f"search: console {p}")
        for m in _Handler.missing[before:]:
            failures.append(f"search: the server answered {m}")
        print(f"browser: {len(seen)} pages opened, search for {term!r}: {len(results)} results, "
              f"{len(failures)} problems; screenshots in {shots}")
        # The calculator page, when the site serves it.
        if (site / "calculator" / "index.html").is_file():
            before = len(_Handler.missing)
            driver.get(base + "calculator/index.html")
            time.sleep(2)
            driver.save_screenshot(str(shots / "calculator.png"))
            for p in _problems(driver):
                failures.append(f"calculator: console {p}")
            for m in _Handler.missing[before:]:
                failures.append(f"calculator: the server answered {m}")
    finally:
        driver.quit()
        _stop(processes)
        time.sleep(0.5)  # helpers that outlive the group's end let go of the profile
        profile.cleanup()
        server.shutdown()
    for f in failures:
        print("browser:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
