"""Writes PC2 and MDD caches with `vorrel deform` and plays them back in Debian's Blender
(in the background, with factory settings) through a Mesh Cache modifier; exit status 77
(skipped) when there is no Blender to run it."""
import os
import shutil
import subprocess
import sys
import tempfile

blender = shutil.which("blender")
if blender is None:
    print("SKIPPED: blender is not installed (apt-get install blender)")
    sys.exit(77)
program = os.environ["VORREL_PROGRAM"]
here = os.path.dirname(os.path.abspath(__file__))

# A 4 x 4 grid of points, two triangles a cell, with upward normals: the deformer moves
# each point along z by the noise.
lines = ["ply", "format ascii 1.0", "element vertex 16", "property float x", "property float y", "property float z",
         "property float nx", "property float ny", "property float nz", "element face 18",
         "property list uchar int vertex_indices", "end_header"]
lines += ["%g %g 0 0 0 1" % (0.3 * (i % 4) + 0.1, 0.3 * (i // 4) + 0.2) for i in range(16)]
for y in range(3):
    for x in range(3):
        a = 4 * y + x
        lines += ["3 %d %d %d" % (a, a + 1, a + 5), "3 %d %d %d" % (a, a + 5, a + 4)]

with tempfile.TemporaryDirectory(prefix="vorrel-mesh-cache-") as folder:
    with open(os.path.join(folder, "grid.ply"), "w") as f:
        f.write("\n".join(lines) + "\n")
    animation = ["--frames", "3-9", "--key", "Perlin_time=3:0", "--key", "Perlin_time=9:4", "--fps", "24"]
    for args in (["-o", "f####.ply", "--cache", "grid.pc2", "--jobs", "3"], ["--cache", "grid.mdd", "--jobs", "2"]):
        subprocess.run([program, "deform", "grid.ply", "-q"] + args + animation, cwd=folder, check=True)
    # Blender takes its Python's prefix from the first python3.X on PATH; this interpreter's
    # folder first makes it the system's.
    environment = dict(os.environ, PATH=os.pathsep.join([os.path.dirname(sys.executable), os.environ.get("PATH", "")]))
    result = subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1",
                             "--python", os.path.join(here, "mesh_cache_playback.py"), "--", folder],
                            env=environment)
    sys.exit(result.returncode)
