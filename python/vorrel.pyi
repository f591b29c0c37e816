"""Vorrel, the noise deformer, from Python (stubs for editors and type checkers)."""
from os import PathLike
from typing import Literal, Mapping, Sequence, TypedDict, Union

import numpy
import numpy.typing

Value = Union[bool, int, float, str]
Settings = Mapping[str, Value]
Keys = Mapping[str, Sequence[Sequence[Value]]]
Faces = Union[None, Sequence[Sequence[int]], numpy.typing.ArrayLike, Mapping[str, numpy.typing.ArrayLike]]
AxisScale = Union[tuple[float, float, float], Sequence[float], numpy.typing.ArrayLike, str]

class Error(ValueError):
    """Bad input or a plug-in that does not load; the message is the command line's."""

class VorrelWarning(UserWarning):
    """A setting the host takes but changes or cannot show (out of range, no such choice)."""

class Choice(TypedDict):
    label: str
    value: int

class Parameter(TypedDict):
    name: str
    label: str
    description: str
    type: Literal["boolean", "integer", "number"]
    default: Union[bool, int, float]
    min: Union[bool, int, float]
    max: Union[bool, int, float]
    soft_min: Union[bool, int, float]
    soft_max: Union[bool, int, float]
    choices: list[Choice]
    tab: str
    group: str

class Control(TypedDict, total=False):
    kind: Literal["parameter", "combo", "text"]
    name: Union[str, None]
    label: str
    attributes: dict[str, str]
    choices: list[Choice]
    text: str
    size: tuple[int, int]

class Group(TypedDict):
    title: Union[str, None]
    rows: list[list[Control]]

class Tab(TypedDict):
    title: str
    groups: list[Group]

def load_plugin(path: Union[str, PathLike[str]]) -> None:
    """Use the plug-in library at path from now on (vorrel.Error if it does not load)."""

def plugin_path() -> str:
    """The plug-in library in use."""

__version__: str

def plugin_version() -> str:
    """The version that the plug-in in use gives the host when it loads, as 'MAJOR.MINOR'."""

def parameters() -> list[Parameter]:
    """The settings property's 25 parameters as the loaded plug-in defines them."""

def layout() -> list[Tab]:
    """The settings page as the plug-in lays it out: tabs, groups, rows, controls."""

def noise(
    points: numpy.typing.ArrayLike,
    settings: Union[Settings, None] = None,
    keys: Union[Keys, None] = None,
    frame: float = 1,
    fps: float = 24,
    **parameters: Value,
) -> numpy.ndarray:
    """The noise at each (n, 3) point, an (n,) float64 array: what `vorrel noise` prints."""

def deform(
    positions: numpy.typing.ArrayLike,
    faces: Faces,
    normals: Union[numpy.typing.ArrayLike, None] = None,
    settings: Union[Settings, None] = None,
    keys: Union[Keys, None] = None,
    frame: float = 1,
    fps: float = 24,
    transform: Union[numpy.typing.ArrayLike, None] = None,
    jobs: int = 1,
    *,
    weights: Union[numpy.typing.ArrayLike, None] = None,
    invert_weights: bool = False,
    falloff: Union[str, None] = None,
    direction: Union[str, None] = None,
    axis_scale: Union[AxisScale, None] = None,
    **parameters: Value,
) -> numpy.ndarray:
    """The deformed (n, 3) float64 positions, bit-identical to `vorrel deform`'s; transform,
    a (4, 4) M carrying p into the world as M @ [p, 1], is where Swim samples the noise; jobs,
    the threads the points are shared out among (the same bits for any number). The host's
    side, as `vorrel deform` takes it: weights (one per position, clamped to [0, 1]),
    invert_weights, falloff ('sphere:CX,CY,CZ,INNER,OUTER', 'box:CX,CY,CZ,HX,HY,HZ,SOFT' or
    'plane:PX,PY,PZ,NX,NY,NZ,WIDTH'), direction ('normal', 'x', 'y',
    'z' or 'radial:CX,CY,CZ', handed over in place of the normals) and axis_scale."""

class Deformer:
    """One object's surface deformed call after call, its host kept in between."""

    def __init__(self, faces: Faces) -> None: ...
    def deform(
        self,
        positions: numpy.typing.ArrayLike,
        settings: Union[Settings, None] = None,
        frame: float = 1,
        fps: float = 24,
        transform: Union[numpy.typing.ArrayLike, None] = None,
        warnings: Union[list[str], None] = None,
        *,
        weights: Union[numpy.typing.ArrayLike, None] = None,
        invert_weights: bool = False,
        falloff: Union[str, None] = None,
        direction: Union[str, None] = None,
        axis_scale: Union[AxisScale, None] = None,
    ) -> numpy.ndarray:
        """The deformed (n, 3) positions: float32 for float32 positions, float64 otherwise;
        the warnings into the list when one is given; the host's side as deform() takes it."""
