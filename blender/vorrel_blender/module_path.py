"""Where the add-on finds the vorrel module when it is not on Python's path already: the
build folder beside the repository's copy of the add-on, or the installed prefix's
Python folder beside the installed copy."""
import importlib.util
import os
import sys

_HERE = os.path.dirname(os.path.realpath(__file__))  # through a link into Blender's add-ons
_CANDIDATES = (
    os.path.join(_HERE, "..", "..", "build", "native", "python"),  # blender/vorrel_blender in the repository
    os.path.join(_HERE, "..", "..", "..", "..", "lib", "python3", "dist-packages"),  # PREFIX/share/vorrel/blender
)


def add_module_path():
    if importlib.util.find_spec("vorrel") is not None:
        return
    for folder in map(os.path.normpath, _CANDIDATES):
        if any(name.startswith("vorrel.") and name.endswith(".so") for name in _listing(folder)):
            sys.path.append(folder)
            return


def _listing(folder):
    try:
        return os.listdir(folder)
    except OSError:
        return []
