"""Runs blender_addon_test.py inside Debian's Blender, in the background with factory
settings, the add-on installed from its zip into a scratch user folder and nothing on
PYTHONPATH; exit status 77 (skipped) when there is no Blender to run it."""
import os
import shutil
import subprocess
import sys
import tempfile

blender = shutil.which("blender")
if blender is None:
    print("SKIPPED: blender is not installed (apt-get install blender)")
    sys.exit(77)
test = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blender_addon_test.py")
# Blender takes its Python's prefix from the first python3.X on PATH, which may be a virtual
# environment's or a version manager's without NumPy; this interpreter's folder first
# makes it the one the module was built for.
path = os.pathsep.join([os.path.dirname(sys.executable), os.environ.get("PATH", "")])
with tempfile.TemporaryDirectory(prefix="vorrel-blender-user-") as user:
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    environment.update(PATH=path, BLENDER_USER_SCRIPTS=os.path.join(user, "scripts"),
                       BLENDER_USER_CONFIG=os.path.join(user, "config"))
    result = subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1", "--python", test],
                            env=environment)
sys.exit(result.returncode)
