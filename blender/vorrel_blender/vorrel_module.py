"""The vorrel module the add-on runs on. The add-on's zip carries it inside the add-on's
folder, with the plug-in and the host's libraries beside it; a copy of the add-on from
the repository or from an installed prefix finds the module that the build or the
install put beside it, or the one on Python's path."""
import glob
import importlib
import importlib.util
import os
import sys

_HERE = os.path.dirname(os.path.realpath(__file__))  # through a link into Blender's add-ons
_BESIDE = (
    os.path.join(_HERE, "..", "..", "build", "native", "python"),  # blender/vorrel_blender in the repository
    os.path.join(_HERE, "..", "..", "..", "..", "lib", "python3", "dist-packages"),  # PREFIX/share/vorrel/blender
)


def _load():
    if glob.glob(os.path.join(_HERE, "vorrel.*.so")):
        # The zip's own copy: imported as part of the add-on, so nothing is added to the path
        # and another vorrel on it cannot stand in for this one.
        return importlib.import_module(__package__ + ".vorrel")
    if importlib.util.find_spec("vorrel") is None:
        for folder in map(os.path.normpath, _BESIDE):
            if glob.glob(os.path.join(folder, "vorrel.*.so")):
                sys.path.append(folder)
                break
    return importlib.import_module("vorrel")


vorrel = _load()
