"""Sphinx extension of the velmoran07m site: the reference pages made from
the model's own tables, the element role that checks a name against them,
the C header's page and the example gallery run by the build.

Nothing here holds a name, unit or description of an element: they come
from the built package (``velmoran._core``, the C++ layout table that the
help, ``velmoran07 --layout``, xarray and BMI read) and from
``capi/velmoran.h``. The build folder is ``VELMORAN_BUILD`` (default
``build`` at the project's root).
"""
import os
import re
import subprocess
import sys
from pathlib import Path

from docutils import nodes
from docutils.parsers.rst import Directive, directives
from sphinx import addnodes
from sphinx.util import logging

ROOT = Path(__file__).resolve().parents[3]
BUILD = Path(os.environ.get("VELMORAN_BUILD", ROOT / "build")).resolve()
sys.path.insert(0, str(BUILD / "python"))

import velmoran  # noqa: E402
from velmoran import _tables  # noqa: E402

logger = logging.getLogger(__name__)

ARGUMENT_TITLES = {
    "IN1": "the case: the option and the forcing",
    "CONC": "suspended mud by settling class",
    "BEDCHA": "the mud bed, one row a layer",
    "IN2": "the mud parameters of one call",
    "OUT1": "the main results",
    "OUT2": "the boundary layer in detail, the thresholds and the wave cycle",
    "OUT3": "the mud step",
    "OUT4": "the vertical profile, 12 levels",
    "OUT5": "the bedform description, 7 lines of 80 characters",
    "OUT6": "suspended mud after the step (CONC fed back)",
    "OUT7": "the bed after the step (BEDCHA fed back)",
}


def element_names():
    """Every name the tables know, with the argument it is first listed
    under: the elements of every argument, the case-only inputs, the
    bedform code and quality flag outputs, the bits of the flag and the
    bedform names."""
    names = {}
    for arg, elements in velmoran.ELEMENTS.items():
        for e in elements:
            names.setdefault(e.name, arg)
    for name in velmoran.INPUT_ELEMENTS:
        names.setdefault(name, "case")
    for name in velmoran.SERIES_OUTPUTS:
        names.setdefault(name, "series")
    names.setdefault("bedform_code", "codes")
    names.setdefault("quality_flag", "codes")
    names.setdefault("formula", "case")
    for _, name, _ in velmoran.QUALITY_BITS:
        names.setdefault(name, "quality")
    for _, name, _ in velmoran.BEDFORM_CODES:
        names.setdefault(name, "bedform")
    for name in velmoran.TRANSPORT_FORMULA_NAMES:
        names.setdefault(name, "formula")
    for name in getattr(velmoran, "RIPPLE_PREDICTORS", {}):
        names.setdefault(name, "ripple_predictor")
    return names


NAMES = element_names()


def target_id(name):
    return "el-" + name.lower()


def element_role(name, rawtext, text, lineno, inliner, options=None, content=None):
    """``{el}`water_depth``: the name as code, linked to its row of the
    reference; a name the tables do not know is an error of the build."""
    if text not in NAMES:
        msg = inliner.reporter.error(f"'{text}' is not a name of the model's element table", line=lineno)
        return [inliner.problematic(rawtext, rawtext, msg)], [msg]
    ref = addnodes.pending_xref("", refdomain="std", reftype="ref", reftarget=target_id(text),
                                refexplicit=True, refwarn=True)
    ref += nodes.literal(text, text)
    return [ref], []


def _table(header, rows, widths=None, targets=None, document=None):
    """A docutils table of text cells; targets[i] (or None) names row i."""
    table = nodes.table(classes=["velmoran-table"])
    group = nodes.tgroup(cols=len(header))
    table += group
    for w in widths or [1] * len(header):
        group += nodes.colspec(colwidth=w)
    head = nodes.thead()
    group += head
    row = nodes.row()
    for h in header:
        row += nodes.entry("", nodes.paragraph(text=h))
    head += row
    body = nodes.tbody()
    group += body
    for i, cells in enumerate(rows):
        row = nodes.row()
        for j, c in enumerate(cells):
            para = nodes.paragraph()
            if isinstance(c, nodes.Node):
                para += c
            elif j in (1,) or (header[j] in ("UDUNITS-2", "CF standard name", "CSDMS Standard Name", "name")):
                if c:
                    para += nodes.literal(text=c)
            else:
                para += nodes.Text(c)
            entry = nodes.entry("", para)
            if j == 0 and targets and targets[i]:
                tid = targets[i]
                t = nodes.target("", "", ids=[tid], names=[tid])
                document.note_explicit_target(t)
                entry.insert(0, t)
            row += entry
        body += row
    return table


def _purge(app, env, docname):
    targets = getattr(env, "velmoran_targets", {})
    for name in [n for n, d in targets.items() if d == docname]:
        del targets[name]
    getattr(env, "velmoran_here", {}).pop(docname, None)


def _merge(app, env, docnames, other):
    getattr(env, "velmoran_targets", {}).update(getattr(other, "velmoran_targets", {}))
    if hasattr(env, "velmoran_here"):
        env.velmoran_here.update(getattr(other, "velmoran_here", {}))


class ElementTable(Directive):
    """``{velmoran-elements} ARG``: every element of an argument (IN1, ...,
    OUT7) or of the named calls (``case`` inputs, ``series`` outputs)."""

    required_arguments = 1
    has_content = False

    def run(self):
        env = self.state.document.settings.env
        arg = self.arguments[0]
        if not hasattr(env, "velmoran_targets"):
            env.velmoran_targets = {}
        claimed = env.velmoran_targets
        docname = env.docname

        def tid(name):
            if claimed.setdefault(name, docname) == docname and name not in self._here:
                self._here.add(name)
                return target_id(name)
            return None

        if not hasattr(env, "velmoran_here"):
            env.velmoran_here = {}
        self._here = env.velmoran_here.setdefault(docname, set())

        if arg == "case":
            uses = _tables._INPUT_USE
            ranges = velmoran.PLAUSIBLE_RANGES

            def reads(u):
                opts = []
                if u.sand:
                    opts.append("1-5")
                if u.mud_with_flow:
                    opts.append("7")
                if u.mud_imposed_stress:
                    opts.append("10")
                return ", ".join(opts)

            def plausible(name):
                if name not in ranges:
                    return ""
                lo, hi, source = ranges[name]
                return f"{lo:g} to {hi:g} ({source})"

            rows = [[u.name, u.unit, "required" if u.default is None else f"{u.default:g}", reads(u),
                     u.description, plausible(u.name)] for u in uses]
            header = ["name", "unit", "default", "read by IOPT1", "description", "plausible range"]
            targets = [tid(u.name) for u in uses]
            return [_table(header, rows, [3, 1, 1, 1, 5, 4], targets, self.state.document)]
        if arg == "series":
            rows = [[n, velmoran.UNITS.get(n, ""), _series_default(n)] for n in velmoran.SERIES_INPUTS]
            return [_table(["name", "unit", "default"], rows, [3, 1, 1], [tid(n) for n in velmoran.SERIES_INPUTS],
                           self.state.document)]
        if arg not in velmoran.ELEMENTS:
            raise self.error(f"no argument {arg!r} in the layout table (known: {', '.join(velmoran.ELEMENTS)})")
        elements = velmoran.ELEMENTS[arg]
        rows = [[str(i + 1), e.name, e.unit, e.udunits, e.standard_name, e.csdms_name, e.description]
                for i, e in enumerate(elements)]
        header = ["element", "name", "unit", "UDUNITS-2", "CF standard name", "CSDMS Standard Name", "description"]
        table = _table(header, rows, [1, 3, 1, 1, 4, 4, 5], None, self.state.document)
        # The target of a name goes on its name cell (column 2).
        body = table[0][-1]
        for row, e in zip(body, elements):
            t = tid(e.name)
            if t:
                target = nodes.target("", "", ids=[t], names=[t])
                self.state.document.note_explicit_target(target)
                row[1].insert(0, target)
        return [table]


def _series_default(name):
    if name in velmoran.SERIES_DEFAULTS:
        return f"{velmoran.SERIES_DEFAULTS[name]:g}"
    return "required" if name != "significant_wave_height" else "0"


class CodeTable(Directive):
    """``{velmoran-codes} quality`` (the bits of the quality flag) or
    ``{velmoran-codes} bedform`` (the bedform codes and their lines)."""

    required_arguments = 1

    def run(self):
        env = self.state.document.settings.env
        kind = self.arguments[0]
        if not hasattr(env, "velmoran_targets"):
            env.velmoran_targets = {}
        claimed = env.velmoran_targets
        if not hasattr(env, "velmoran_here"):
            env.velmoran_here = {}
        here = env.velmoran_here.setdefault(env.docname, set())

        def tid(name):
            if claimed.setdefault(name, env.docname) == env.docname and name not in here:
                here.add(name)
                return target_id(name)
            return None

        def lead(name):
            t = tid(name)
            if not t:
                return []
            target = nodes.target("", "", ids=[t], names=[t])
            self.state.document.note_explicit_target(target)
            return [target]

        if kind == "quality":
            bits = velmoran.QUALITY_BITS
            rows = [[str(mask), name, text] for mask, name, text in bits]
            return lead("quality_flag") + [_table(["mask", "name", "meaning"], rows, [1, 3, 8], [tid(n) for _, n, _ in bits],
                           self.state.document)]
        if kind == "bedform":
            codes = list(velmoran.BEDFORM_CODES) + [(velmoran.BEDFORM_CODE_UNDEFINED, "undefined", "")]
            rows = [[str(c), n, t or "(no line: the bed could not be described)" if c < 0 else t]
                    for c, n, t in codes]
            return lead("bedform_code") + [_table(["code", "name", "line of OUT5"], rows, [1, 3, 8], [tid(n) for _, n, _ in codes],
                           self.state.document)]
        if kind == "formula":
            rows = [[str(velmoran.FORMULAS[n]), n] for n in velmoran.TRANSPORT_FORMULA_NAMES]
            return [_table(["IOPT1", "name"], rows, [1, 3], [tid(n) for n in velmoran.TRANSPORT_FORMULA_NAMES],
                           self.state.document)]
        if kind == "ripple_predictor":
            predictors = velmoran.RIPPLE_PREDICTORS
            rows = [[str(number), name] for name, number in predictors.items()]
            return [_table(["ripple_predictor", "name"], rows, [1, 3], [tid(n) for n in predictors],
                           self.state.document)]
        raise self.error(f"unknown code table {kind!r}")


# The C header: each declaration with the comment above it.
_ITEMS = re.compile(r"(?P<comment>/\*.*?\*/)"
                    r"|^(?P<api>VELMORAN_API\s[^;]*);"
                    r"|^(?P<struct>typedef struct (?P<sname>\w+) \{.*?^\} (?P=sname);)"
                    r"|^typedef struct (?P<oname>\w+) (?P=oname);"
                    r"|^(?P<enum>enum velmoran_status \{.*?^\};)"
                    r"|^#define (?P<macro>VELMORAN_\w+)[ \t]+(?P<mval>[^\n]+)$", re.S | re.M)


def _comment_text(comment):
    body = comment[2:-2]
    return "\n".join(re.sub(r"^\s*\* ?", "", ln) for ln in body.splitlines()).strip()


def header_entries(text):
    """(kind, name or declaration, comment, details) of the header's public
    items in order: the functions, the structs, the status codes, the
    macros; each with the comment that ends right above it."""
    entries = []
    comment, comment_end = "", -1
    for m in _ITEMS.finditer(text):
        above = comment if comment_end >= 0 and not text[comment_end:m.start()].strip() else ""
        if m.group("comment"):
            # Comments that follow each other make one.
            joined = above + "\n" + _comment_text(m.group("comment")) if above else _comment_text(m.group("comment"))
            comment, comment_end = joined.strip(), m.end()
            continue
        if m.group("api"):
            decl = re.sub(r"\s+", " ", m.group("api")[len("VELMORAN_API"):].strip())
            entries.append(("function", decl, above, None))
        elif m.group("struct"):
            fields = re.findall(r"\n\s+([^;\n]+);(?:[ \t]*/\*(.*?)\*/)?", m.group("struct"), re.S)
            entries.append(("struct", m.group("sname"), above, fields))
        elif m.group("oname"):
            entries.append(("struct", m.group("oname"), above, []))
        elif m.group("enum"):
            members = re.findall(r"(VELMORAN_\w+) = (\d+),?[ \t]*(?:/\*(.*?)\*/)?", m.group("enum"), re.S)
            entries.append(("enum", "velmoran_status", above, members))
        elif m.group("macro") not in ("VELMORAN_API", "VELMORAN_H"):
            if above and not text[m.end():m.end() + 2] == "\n\n":
                # A macro on the line above what the comment describes
                # (VELMORAN_CANCEL_POLL_MS above velmoran_cancel): the
                # comment goes on to that.
                entries.append(("macro", m.group("macro"), "", m.group("mval").strip()))
                comment_end = m.end()
                continue
            entries.append(("macro", m.group("macro"), above, m.group("mval").strip()))
        comment, comment_end = "", -1
    return entries


def _squash(text):
    return re.sub(r"\s+", " ", text).strip()


class CHeader(Directive):
    """``{velmoran-c-header}``: ``capi/velmoran.h`` as C-domain entries,
    each with the comment that the header gives it."""

    def run(self):
        text_of_header = (ROOT / "capi" / "velmoran.h").read_text()
        self.state.document.settings.record_dependencies.add(str(ROOT / "capi" / "velmoran.h"))
        lead = re.match(r"/\*(.*?)\*/", text_of_header, re.S).group(1)
        lines = [ln for ln in (re.sub(r"^\s*\* ?", "", ln) for ln in lead.splitlines())]
        def text(t, indent):
            # The header's comments are plain text: their asterisks,
            # underscores and backquotes stay as they are. Paragraphs are
            # joined into lines, and lines that start with "- " begin the
            # items of a list.
            out = []
            for para in re.split(r"\n\s*\n", t.strip()):
                items = [[]]
                for ln in para.splitlines():
                    if ln.lstrip().startswith("- "):
                        items.append([])
                    items[-1].append(ln.strip())
                for k, item in enumerate(items):
                    if not item:
                        continue
                    line = re.sub(r"([*_`|\\])", r"\\\1", " ".join(item))
                    out += [indent + line, ""] if k == 0 else [indent + line]
                out.append("")
            return out

        rst = text("\n".join(lines), "") + [""]
        for kind, name, comment, details in header_entries(text_of_header):
            if kind == "function":
                rst += [f".. c:function:: {name}", ""] + text(comment, "   ") + [""]
            elif kind == "struct":
                rst += [f".. c:struct:: {name}", ""] + text(comment, "   ") + [""]
                for decl, note in details:
                    rst += [f"   .. c:member:: {_squash(decl)}", ""] + text(_squash(note or ""), "      ") + [""]
            elif kind == "enum":
                rst += [".. c:enum:: velmoran_status", ""] + text(comment, "   ") + [""]
                for member, value, note in details:
                    rst += [f"   .. c:enumerator:: {member} = {value}", ""] + text(_squash(note or ""), "      ") + [""]
            else:
                rst += [f".. c:macro:: {name}", "", f"   ``{details}``", ""] + text(_squash(comment), "   ") + [""]
        from docutils.statemachine import StringList
        node = nodes.section()
        node.document = self.state.document
        self.state.nested_parse(StringList(rst, source="capi/velmoran.h"), self.content_offset, node)
        return node.children


# The gallery: the examples run by the build, their figures and output
# written into _generated/ (never copied from the repository).
GALLERY = [
    # (name, kind, script, figure or None)
    ("quick_example", "octave", "examples/quick_example.m", None),
    ("tidal_cycle", "octave", "examples/tidal_cycle.m", "tidal_cycle.png"),
    ("vertical_profiles", "octave", "examples/vertical_profiles.m", "vertical_profiles.png"),
    ("mud_spring_neap", "octave", "examples/mud_spring_neap.m", "mud_spring_neap.png"),
    ("bay_transport", "python", "examples/python/bay_transport.py", "bay_transport.png"),
    ("mud_bed_bmi", "python", "examples/coupling/mud_bed_bmi.py", "mud_bed_bmi.png"),
]


def _newest(paths):
    return max((p.stat().st_mtime for p in paths if p.exists()), default=0.0)


def run_gallery(app):
    out = Path(app.srcdir) / "_generated" / "gallery"
    out.mkdir(parents=True, exist_ok=True)
    module = BUILD / "velmoran07m.mex"
    package = next((BUILD / "python" / "velmoran").glob("_core*.so"), BUILD / "python" / "velmoran")
    env = dict(os.environ, PYTHONPATH=str(BUILD / "python"), MPLBACKEND="Agg", PYTHONDONTWRITEBYTECODE="1")
    for name, kind, script, figure in GALLERY:
        source = ROOT / script
        log = out / f"{name}.txt"
        made = [log] + ([out / figure] if figure else [])
        inputs = [source, module if kind == "octave" else package] + list((ROOT / "examples").glob("velmoran_example_*.m"))
        if all(p.exists() for p in made) and min(p.stat().st_mtime for p in made) >= _newest(inputs):
            continue
        logger.info(f"gallery: running {script}")
        if kind == "octave":
            cmd = ["octave-cli", "--no-gui", "--quiet", "--norc", "--eval",
                   f"addpath('{BUILD}'); addpath('{ROOT / 'examples'}'); {name}"]
        else:
            cmd = ["/usr/bin/python3", str(source)] + ([str(out)] if figure else [])
        run = subprocess.run(cmd, cwd=out, env=env, capture_output=True, text=True, timeout=600)
        text = "\n".join(ln for ln in run.stdout.splitlines() if "ignoring const execution_exception" not in ln)
        if run.returncode != 0 or (figure and not (out / figure).exists()):
            raise RuntimeError(f"gallery: {script} failed (exit {run.returncode}):\n{run.stdout}\n{run.stderr}")
        # Paths of the scratch folder say nothing to a reader.
        log.write_text(text.replace(str(out) + "/", "").strip() + "\n")


CALCULATOR = None  # the calculator page's build output (conf.py sets it when present)


def copy_calculator(app, exception):
    """Serve the calculator page at calculator/ of an HTML build."""
    if exception is None and CALCULATOR is not None and app.builder.format == "html":
        import shutil
        shutil.copytree(CALCULATOR, Path(app.outdir) / "calculator", dirs_exist_ok=True)


def bundle_debian_furo(app, exception):
    """Debian's furo ships its sources unbundled: furo.js imports
    gumshoe-patched.js, a script that defines window.Gumshoe, as if it were
    an ES module (Debian 12: `import Gumshoe from`, in a page that loads
    furo.js as a classic script, a syntax error; Debian 13: `import * as
    Gumshoe from`, a namespace without the constructor), and furo.css
    imports normalize.css from /javascript/, where only a web server with
    Debian's javascript configuration serves it. Make both self-contained,
    as furo's own release bundles them: gumshoe's text in place of the
    import, in a classic script or a module alike."""
    if exception is not None or app.builder.format != "html":
        return
    static = Path(app.outdir) / "_static"
    js, gumshoe = static / "scripts" / "furo.js", static / "scripts" / "gumshoe-patched.js"
    importing = re.compile(r'^import [^;\n]*Gumshoe[^;\n]* from "\./gumshoe-patched\.js";$', re.M)
    if js.is_file() and gumshoe.is_file() and importing.search(js.read_text()):
        js.write_text(importing.sub(lambda m: gumshoe.read_text(), js.read_text(), count=1))
    css = static / "styles" / "furo.css"
    system = "/javascript/normalize.css/normalize.css"
    if css.is_file() and system in css.read_text():
        normalize = Path("/usr/share") / system.lstrip("/")
        (css.parent / "normalize.css").write_text(normalize.read_text())
        css.write_text(css.read_text().replace(f"url({system})", "url(normalize.css)"))


def setup(app):
    app.connect("build-finished", bundle_debian_furo)
    app.connect("build-finished", copy_calculator)
    app.add_role("el", element_role)
    app.add_directive("velmoran-elements", ElementTable)
    app.add_directive("velmoran-codes", CodeTable)
    app.add_directive("velmoran-c-header", CHeader)
    app.connect("builder-inited", run_gallery)
    app.connect("env-purge-doc", _purge)
    app.connect("env-merge-info", _merge)
    return {"version": "1", "parallel_read_safe": True, "parallel_write_safe": True}
