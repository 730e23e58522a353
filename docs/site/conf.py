# The velmoran07m site: Sphinx from Debian (python3-sphinx, python3-myst-parser,
# python3-numpydoc, furo). Built by scripts/docs.sh, against the project's
# build folder (VELMORAN_BUILD, default build/), offline.
import os
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here / "_ext"))

import velmoran_docs  # noqa: E402  (puts the built package on sys.path)
import velmoran  # noqa: E402

project = "velmoran07m"
author = "the velmoran07m developers"
copyright = "2026, the velmoran07m developers"
release = velmoran.__version__
version = release

extensions = [
    "myst_parser",
    "sphinx.ext.autodoc",
    "sphinx.ext.doctest",
    "numpydoc",
    "velmoran_docs",
]

source_suffix = {".md": "markdown", ".rst": "restructuredtext"}
root_doc = "index"
exclude_patterns = ["_build", "_generated/**/*.md", "README.md"]
myst_enable_extensions = ["colon_fence", "deflist"]
myst_heading_anchors = 3

# Every reference must resolve.
nitpicky = True
nitpick_ignore = [
    ("c:identifier", "size_t"),
    ("c:identifier", "ptrdiff_t"),
    ("c:identifier", "int32_t"),
    ("py:class", "array_like"),
    ("py:class", "optional"),
]

autodoc_member_order = "bysource"
autodoc_typehints = "none"
numpydoc_show_class_members = False
numpydoc_class_members_toctree = False
numpydoc_xref_param_type = False
numpydoc_validation_checks = set()

# The Python sessions of the guide run as doctests against the build.
# numpy 2 writes a scalar as np.float64(...): the sessions show numbers as
# numpy 1 and Python write them.
doctest_global_setup = """
import numpy as np
import velmoran
if int(np.__version__.split(".")[0]) >= 2:
    np.set_printoptions(legacy="1.25")
"""

html_theme = "furo"
html_title = f"velmoran07m {release}"
html_static_path = ["_static"]
html_css_files = ["velmoran.css"]
html_show_sourcelink = False
html_copy_source = False
html_last_updated_fmt = None

# The calculator page (web/), when its build output is present: served
# inside the site at calculator/.
web_output = os.environ.get("VELMORAN_WEB_OUTPUT")
html_extra_path = []
if web_output and Path(web_output, "index.html").is_file():
    tags.add("calculator")  # noqa: F821 (Sphinx's tags)
    velmoran_docs.CALCULATOR = Path(web_output)
html_favicon = "_static/favicon.svg"
smartquotes = False  # "--layout" and the header's quotes stay as written
