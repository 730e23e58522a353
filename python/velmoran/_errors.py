"""The package's exception and warning, and the refusals of the core as them."""

import warnings as _warnings

from . import _core


class VelmoranError(ValueError):
    """An argument the model refuses.

    Parameters
    ----------
    identifier : str
        ``velmoran:<name>``: a rule of the model's typed call path (the
        named and matrix forms of :func:`cases`, the named form of
        :func:`mud_steps`) or a check of the Python package itself;
        ``velmoran07m:<name>`` (the module's checks, :func:`run`) and
        ``velmoran07m_steps:<name>`` (the series on matrices), the same as
        the Octave module's.
    message : str
        The message, the text of the exception: inputs by their element
        names, cases, sites and steps counted from 0.

    Attributes
    ----------
    identifier : str
        As given.
    index : int or None
        The first refused case (or site), counted from 0; None for a
        refusal of the call as a whole.
    site, step : int or None
        Only from :func:`mud_steps`: where the run stopped, counted from 0
        (None for a refusal of the arguments as a whole).

    Examples
    --------
    >>> import velmoran
    >>> try:
    ...     velmoran.cases(water_depth=10, grain_diameter=2e-4, wave_height=1)
    ... except velmoran.VelmoranError as e:
    ...     print(e.identifier, "-", e)
    velmoran:wavePeriod - 'wave_height' is given without 'wave_period' (s): a wave needs both
    """

    def __init__(self, identifier, message, index=None):
        super().__init__(message)
        self.identifier = identifier
        self.index = index


class VelmoranWarning(UserWarning):
    """A warning of the model (for example an unusable VELMORAN_THREADS).

    Parameters
    ----------
    identifier : str
        The warning's identifier (``velmoran:threads``; ``velmoran07m:threads``
        from :func:`velmoran.run`), also in ``.identifier``.
    message : str
        Its text.
    """

    def __init__(self, identifier, message):
        super().__init__(message)
        self.identifier = identifier


_DIAGNOSTICS = {ident: (ident, text) for ident, text in _core.diagnostics()}


def _module_error(name):
    return VelmoranError(*_DIAGNOSTICS["velmoran07m:" + name])


def _refused(refusal):
    """The VelmoranError of a refusal of the typed call path: (identifier,
    message, index, step), index and step -1 where they do not apply."""
    identifier, message, index, _ = refusal
    return VelmoranError(identifier, message, None if index < 0 else int(index))


def _warn(warning, stacklevel):
    if warning is not None:
        _warnings.warn(VelmoranWarning(*warning), stacklevel=stacklevel + 1)
