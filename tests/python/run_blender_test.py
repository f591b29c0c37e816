"""Runs blender_addon_test.py inside Debian's Blender, in the background with factory
settings; exit status 77 (skipped) when there is no Blender to run it."""
import os
import shutil
import subprocess
import sys

blender = shutil.which("blender")
if blender is None:
    print("SKIPPED: blender is not installed (apt-get install blender)")
    sys.exit(77)
test = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blender_addon_test.py")
result = subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1", "--python", test])
sys.exit(result.returncode)
