"""Each Vorrel object's points, which its modifier reads: an object that no scene shows,
whose mesh is loose vertices alone, vertex i at the deformed position of the Vorrel
object's vertex i and its attribute "rest" at the position that was deformed from."""
import bpy

from . import node_group

MARK = "vorrel_points"  # on the points' object, so that nothing else is taken for them


def of(mod):
    return node_group.get(mod, node_group.POINTS)


def make(obj, mod):
    mesh = bpy.data.meshes.new(f"Vorrel points of {obj.name}")
    points = bpy.data.objects.new(mesh.name, mesh)
    points[MARK] = 1
    node_group.put(mod, node_group.POINTS, points)
    # A new object to depend on: Blender builds the modifier's relations again on a change
    # of its group, not on one of its inputs.
    mod.node_group = mod.node_group
    return points


def write(points, rest, deformed, rest_changed):
    mesh = points.data
    if len(mesh.vertices) != len(rest):
        mesh.clear_geometry()
        mesh.vertices.add(len(rest))
        rest_changed = True
    if rest_changed:
        layer = mesh.attributes.get(node_group.REST)
        if layer is None:
            layer = mesh.attributes.new(node_group.REST, "FLOAT_VECTOR", "POINT")
        layer.data.foreach_set("vector", rest.ravel())
    mesh.vertices.foreach_set("co", deformed.ravel())
    mesh.update()


def clear(points):
    if len(points.data.vertices):
        points.data.clear_geometry()
        points.data.update()


def remove(points):
    mesh = points.data
    bpy.data.objects.remove(points)
    if mesh.users == 0:
        bpy.data.meshes.remove(mesh)


def tidy(vorrel_objects):
    """Gives every Vorrel object points of its own (a duplicate starts with its original's),
    and takes away the points that no modifier reads any more."""
    seen = set()
    for obj, mod in sorted(vorrel_objects, key=lambda pair: pair[0].name):
        points = of(mod)
        if points is None or points.get(MARK) != 1 or points in seen:
            points = make(obj, mod)
        seen.add(points)
    for points in [o for o in bpy.data.objects if o.get(MARK) == 1 and o.users == 0]:
        remove(points)
