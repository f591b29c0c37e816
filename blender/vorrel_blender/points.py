"""Each Vorrel object's points, which its modifier reads: two objects that no scene shows,
each a mesh of loose vertices. In the "points" vertex i is at the deformed position of the
Vorrel object's vertex i, in the "rest" at the position that was deformed from; the rest
changes only with the mesh, so a frame writes the points alone."""
import bpy

from . import node_group

MARK = "vorrel_points"  # on the objects, so that nothing else is taken for them
_KINDS = ((node_group.POINTS, "Vorrel points of "), (node_group.REST, "Vorrel rest of "))


def of(mod):
    return node_group.get(mod, node_group.POINTS)


def rest_of(mod):
    return node_group.get(mod, node_group.REST)


def _made(name):
    mesh = bpy.data.meshes.new(name)
    made = bpy.data.objects.new(mesh.name, mesh)
    made[MARK] = 1
    return made


def make(obj, mod, kinds=(node_group.POINTS, node_group.REST)):
    for kind, prefix in _KINDS:
        if kind in kinds:
            node_group.put(mod, kind, _made(prefix + obj.name))
    # New objects to depend on: Blender builds the modifier's relations again on a change
    # of its group, not on one of its inputs.
    mod.node_group = mod.node_group


def _write(target, positions):
    mesh = target.data
    if len(mesh.vertices) != len(positions):
        mesh.clear_geometry()
        mesh.vertices.add(len(positions))
    mesh.vertices.foreach_set("co", positions.ravel())
    mesh.update()


def write(mod, rest, deformed, rest_changed):
    if rest_changed:
        _write(rest_of(mod), rest)
    _write(of(mod), deformed)


def clear(mod):
    for target in (of(mod), rest_of(mod)):
        if target is not None and len(target.data.vertices):
            target.data.clear_geometry()
            target.data.update()


def _remove(target):
    mesh = target.data
    bpy.data.objects.remove(target)
    if mesh.users == 0:
        bpy.data.meshes.remove(mesh)


def remove_unused():
    for target in [o for o in bpy.data.objects if o.get(MARK) == 1 and o.users == 0]:
        _remove(target)


def tidy(vorrel_objects):
    """Gives every Vorrel object points of its own (a duplicate starts with its original's),
    and takes away those that no modifier reads any more."""
    seen = set()
    for obj, mod in sorted(vorrel_objects, key=lambda pair: pair[0].name):
        missing = [kind for kind, _ in _KINDS
                   for target in [node_group.get(mod, kind)]
                   if target is None or target.get(MARK) != 1 or target in seen]
        if missing:
            make(obj, mod, missing)
        seen.update(node_group.get(mod, kind) for kind, _ in _KINDS)
    remove_unused()
