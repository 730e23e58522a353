"""Checks of the documentation that Sphinx does not make itself.

  check_site.py links HTML_DIR
      every local href and src of the built site points at a file that
      exists, and every #fragment at an id of that file.
  check_site.py examples BUILD_DIR FILE.md...
      runs the code blocks of the pages: ``octave``, ``sh``, ``python``,
      ``pycon`` (as a doctest), with ``c`` and ``fortran`` blocks written to
      the file their first comment names; a ``text`` block right after a
      block is the output it must print. A block after an HTML comment
      ``<!-- not run: reason -->`` is not run. The blocks of one page run in
      order in one scratch folder (HOME too) that sees the project's build/,
      examples/ and scripts/.
  check_site.py names BUILD_DIR FILE.md...
      every name in backquotes that reads like an element's
      (``water_depth``) is a name of the model's tables, or of the package.
"""
import doctest
import html.parser
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import unquote, urlsplit

ROOT = Path(__file__).resolve().parents[2]


class _Refs(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.refs, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and "name" in a:
            self.ids.add(a["name"])
        for key in ("href", "src"):
            if a.get(key) and not (tag == "link" and a.get("rel") in ("canonical",)):
                self.refs.append(a[key])


def _parse(path, cache={}):
    if path not in cache:
        p = _Refs()
        p.feed(path.read_text(errors="replace"))
        cache[path] = p
    return cache[path]


def check_links(site):
    site = Path(site).resolve()
    bad = []
    pages = sorted(site.rglob("*.html"))
    for page in pages:
        if "calculator" in page.relative_to(site).parts:
            continue  # the calculator's own files are its build's
        for ref in _parse(page).refs:
            parts = urlsplit(ref)
            if parts.scheme or ref.startswith("//") or ref.startswith("mailto:"):
                if parts.scheme in ("http", "https") and parts.hostname in ("localhost", "127.0.0.1"):
                    bad.append(f"{page.relative_to(site)}: {ref} (a link to a local server)")
                continue
            target = page if not parts.path else (page.parent / unquote(parts.path)).resolve()
            if target.is_dir():
                target = target / "index.html"
            if not target.is_file() or site not in target.parents and target != site:
                bad.append(f"{page.relative_to(site)}: {ref} (no file {target})")
                continue
            if parts.fragment and target.suffix == ".html" and unquote(parts.fragment) not in _parse(target).ids:
                bad.append(f"{page.relative_to(site)}: {ref} (no id #{parts.fragment})")
    for b in bad:
        print("broken link:", b)
    print(f"links: {len(pages)} pages, {sum(len(_parse(p).refs) for p in pages)} references, {len(bad)} broken")
    return not bad


_FENCE = re.compile(r"^(?P<indent> *)(?P<fence>```+)(?P<info>[^\n`]*)\n(?P<body>.*?)^(?P=indent)(?P=fence)\s*$", re.M | re.S)


def code_blocks(text):
    """(language, body, expected output or None, skipped) of each fenced block."""
    blocks = []
    matches = list(_FENCE.finditer(text))
    used = set()
    for i, m in enumerate(matches):
        if i in used:
            continue
        lang = m.group("info").strip().split()[0] if m.group("info").strip() else ""
        body = m.group("body")
        before = text[:m.start()].rstrip().splitlines()[-1:] or [""]
        skipped = before[0].strip().startswith("<!-- not run")
        expected = None
        if i + 1 < len(matches):
            n = matches[i + 1]
            between = text[m.end():n.start()]
            if not between.strip() and n.group("info").strip() == "text" and lang in ("octave", "sh", "c", "fortran"):
                expected = n.group("body")
                used.add(i + 1)
        blocks.append((lang, body, expected, skipped))
    return blocks


def _same(out, expected):
    norm = lambda s: [ln.rstrip() for ln in s.strip("\n").splitlines()]  # noqa: E731
    return norm(out) == norm(expected)


def check_examples(build, pages):
    build = Path(build).resolve()
    env = dict(os.environ, PYTHONPATH=str(build / "python"), MPLBACKEND="Agg",
               PATH=f"{build}:{os.environ.get('PATH', '')}", PYTHONDONTWRITEBYTECODE="1")
    failures, ran, skipped = [], 0, 0
    for page in pages:
        page = Path(page)
        with tempfile.TemporaryDirectory(prefix="velmoran-docs-") as scratch:
            scratch = Path(scratch)
            for name in ("examples", "scripts"):
                (scratch / name).symlink_to(ROOT / name)
            (scratch / "build").symlink_to(build)
            page_env = dict(env, HOME=str(scratch))
            for lang, body, expected, skip in code_blocks(page.read_text()):
                if lang not in ("octave", "sh", "python", "pycon", "c", "fortran"):
                    continue
                if skip:
                    skipped += 1
                    continue
                ran += 1
                where = f"{page}: {lang} block {body.strip().splitlines()[0][:60]!r}"
                if lang in ("c", "fortran"):
                    m = re.match(r"\s*(?:/\*|!)\s*(\S+\.(?:c|f90)):", body)
                    if not m:
                        failures.append(f"{where}: a {lang} block names its file in its first comment")
                        continue
                    (scratch / m.group(1)).write_text(body)
                    continue
                if lang == "pycon":
                    parser = doctest.DocTestParser()
                    test = parser.get_doctest(body, {}, page.name, str(page), 0)
                    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
                    old = os.getcwd()
                    os.chdir(scratch)
                    sys.path.insert(0, str(build / "python"))
                    try:
                        result = runner.run(test)
                    finally:
                        os.chdir(old)
                    if result.failed:
                        failures.append(f"{where}: {result.failed} of {result.attempted} examples failed")
                    continue
                if lang == "octave":
                    # The path that the guide's first block sets, for every block.
                    cmd = ["octave-cli", "--no-gui", "--quiet", "--norc", "--eval",
                           f"addpath('{build}'); addpath('{ROOT / 'examples'}');\n" + body]
                elif lang == "python":
                    cmd = ["/usr/bin/python3", "-c", body]
                else:
                    cmd = ["bash", "-euo", "pipefail", "-c", body]
                run = subprocess.run(cmd, cwd=scratch, env=page_env, capture_output=True, text=True, timeout=900)
                out = "\n".join(ln for ln in run.stdout.splitlines() if "ignoring const execution_exception" not in ln)
                if run.returncode != 0 and not (lang == "octave" and run.returncode == 1 and
                                                "ignoring const execution_exception" in run.stderr and
                                                "error:" not in run.stderr.replace(
                                                    "error: ignoring const execution_exception", "")):
                    failures.append(f"{where}: exit {run.returncode}\n{run.stdout}\n{run.stderr}")
                elif expected is not None and not _same(out, expected):
                    failures.append(f"{where}: printed\n{out}\ninstead of\n{expected}")
    for f in failures:
        print("example failed:", f)
    print(f"examples: {ran} run, {skipped} marked not run, {len(failures)} failed")
    return not failures


_NAME = re.compile(r"`([a-z][a-z0-9]*(?:_[a-z0-9]+)+)`")


def known_names(build):
    sys.path.insert(0, str(Path(build).resolve() / "python"))
    sys.path.insert(0, str(Path(__file__).resolve().parent / "_ext"))
    import velmoran
    import velmoran_docs
    names = set(velmoran_docs.NAMES)
    for module in ("velmoran", "velmoran.xarray", "velmoran.dask", "velmoran.bmi"):
        __import__(module)
        names.update(n for n in dir(sys.modules[module]))
    names.update(velmoran.UNITS)
    for elements in velmoran.ELEMENTS.values():
        names.update(n for e in elements for n in (e.standard_name, e.csdms_name) if n)
    names.update(n for e in velmoran.INPUT_ELEMENTS.values() for n in (e.standard_name, e.csdms_name) if n)
    return names


def check_names(build, pages):
    names = known_names(build)
    # Names of other things than the model's elements that the pages use.
    names.update({"quick_example", "tidal_cycle", "vertical_profiles", "mud_spring_neap", "bay_transport",
                  "dask_grid", "mud_bed_bmi", "velmoran07m_cases", "velmoran07m_steps", "velmoran07m_selfcheck",
                  "build_velmoran07m", "check_values", "given_ripple_height", "given_ripple_length",
                  "accept_period", "flag_values", "flag_meanings", "flag_masks", "ancillary_variables",
                  "long_name", "standard_name", "end_time", "get_value_ptr", "set_value", "bedform_name",
                  "capi_tests", "iso_c_binding", "bed_layer", "settling_class",
                  "sea_surface_wave_period_at_variance_spectral_density_maximum"})
    bad = []
    for page in pages:
        text = Path(page).read_text()
        for lang, body, _, _ in code_blocks(text):
            text = text.replace(body, "")
        for m in _NAME.finditer(text):
            name = m.group(1)
            # The C, Fortran and BMI entry points, the benchmarks and the
            # tests are named by their own prefixes, not by the tables.
            if name not in names and not name.startswith(("velmoran_", "run_", "bench_", "bmi_", "bmif_", "web_",
                                                          "register_bmi")):
                bad.append(f"{page}: `{name}` is no name of the model's tables or of the package")
    for b in sorted(set(bad)):
        print(b)
    print(f"names: {len(pages)} pages, {len(set(bad))} unknown names")
    return not bad


def main(argv):
    what = argv[1] if len(argv) > 1 else ""
    if what == "links" and len(argv) == 3:
        return 0 if check_links(argv[2]) else 1
    if what == "examples" and len(argv) >= 4:
        return 0 if check_examples(argv[2], argv[3:]) else 1
    if what == "names" and len(argv) >= 4:
        return 0 if check_names(argv[2], argv[3:]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
