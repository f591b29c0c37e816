"""Each Vorrel object's deformed positions, kept up to date: after a frame change, an edit,
a change of a setting or (with Swim) a move, the object's mesh is deformed with the
object's settings at the scene's frame and the result written to the object's points
(points.py), which its modifier reads. The artist's mesh is only ever read.

A frame change is worked out before Blender evaluates the frame, from the settings' keys,
so that Blender evaluates the modifier once; after the frame, what Blender's own
animation gave the settings (drivers, layers of animation) is checked against what was
used, and the deformation is done again where they differ. While Blender evaluates a
frame, the next frame's deformation is worked out on another thread (the module lets go
of Python while it deforms), so that frames played one after the other cost Blender's
evaluation alone; a frame other than the one expected is deformed when it comes."""
import concurrent.futures

import bpy
import numpy as np
from bpy.app.handlers import persistent

from . import host_options, node_group, points, settings
from .vorrel_module import vorrel


class _Topology:
    """A mesh's faces as the module takes them, read again when the counts change or
    the mesh's geometry is updated."""

    def __init__(self, mesh):
        self.counts = (len(mesh.vertices), len(mesh.loops), len(mesh.polygons))
        sizes = np.empty(len(mesh.polygons), np.int32)
        starts = np.empty(len(mesh.polygons), np.int32)
        indices = np.empty(len(mesh.loops), np.int32)
        mesh.polygons.foreach_get("loop_total", sizes)
        mesh.polygons.foreach_get("loop_start", starts)
        mesh.loops.foreach_get("vertex_index", indices)
        if np.any(starts != np.cumsum(sizes) - sizes):  # loops out of polygon order: gather them
            indices = np.concatenate([indices[s:s + n] for s, n in zip(starts, sizes)])
        self.faces = {"counts": sizes, "indices": indices}

    def same_faces(self, other):
        return self.counts == other.counts and all(np.array_equal(self.faces[k], other.faces[k]) for k in self.faces)


class _Deformed:
    """An object's kept deformer (the module keeps the host with the mesh in it from call
    to call), and what the object was last deformed from and with and where it was
    written, so that an update that changes none of it (the one its own writing causes,
    say) does nothing."""

    def __init__(self, topology):
        self.topology = topology
        self.deformer = vorrel.Deformer(topology.faces)
        self.positions = self.inputs = self.written_to = None


_topologies = {}  # mesh pointer -> _Topology
_deformed = {}  # object pointer -> _Deformed
_module_warnings = {}  # object pointer -> what the module warned of at its last deformation
_module_errors = {}  # object pointer -> why the module refused its last deformation
_ahead = {}  # object pointer -> _Ahead
_worker = concurrent.futures.ThreadPoolExecutor(max_workers=1, thread_name_prefix="vorrel-ahead")


class _Ahead:
    """A deformation started before it is asked for, with what it was started from."""

    def __init__(self, deformed, rest, inputs, run):
        self.deformed, self.rest, self.inputs = deformed, rest, inputs
        self.said = []
        self.result = _worker.submit(run, self.said)

    def serves(self, deformed, rest, inputs):
        return self.deformed is deformed and self.inputs == inputs and np.array_equal(self.rest, rest)


def positions(mesh):
    co = np.empty(len(mesh.vertices) * 3, np.float32)
    mesh.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def topology(mesh, reread=False):
    key = mesh.as_pointer()
    known = _topologies.get(key)
    counts = (len(mesh.vertices), len(mesh.loops), len(mesh.polygons))
    if known is None or known.counts != counts or reread:
        fresh = _Topology(mesh)
        # The same faces keep the same object, and with it every object's kept deformation.
        known = known if known is not None and known.same_faces(fresh) else fresh
        _topologies[key] = known
    return known


def can_deform(obj):
    """Why Vorrel cannot deform obj, or None."""
    if obj.data.shape_keys:
        return "shape keys"
    return None


def _frame(scene):
    return scene.frame_current_final, scene.render.fps / scene.render.fps_base


def _inputs(values, host, frame, fps, transform):
    return tuple(values.items()), tuple(host.items()), frame, fps, None if transform is None else transform.tobytes()


def _transform(values, world):
    """Only a swimming object's noise depends on where it stands."""
    return np.array(world, np.float64) if values.get("Swim") else None


def _deform(obj, deformed, rest, values, host, frame, fps, transform):
    ahead = _ahead.pop(obj.as_pointer(), None)
    if ahead is not None and ahead.serves(deformed, rest, _inputs(values, host, frame, fps, transform)):
        moved, said = ahead.result.result(), ahead.said
    else:
        said = []
        moved = deformed.deformer.deform(rest, settings=values, frame=frame, fps=fps, transform=transform,
                                         warnings=said, **host)
    _module_warnings[obj.as_pointer()] = said
    return moved


def deform_ahead(obj, values, host, frame, fps, world):
    """Starts obj's deformation at frame, with values, on the worker thread."""
    last = _deformed.get(obj.as_pointer())
    if last is None or last.positions is None:
        return
    transform = _transform(values, world)
    deformer, rest = last.deformer, last.positions
    _ahead[obj.as_pointer()] = _Ahead(
        last, rest, _inputs(values, host, frame, fps, transform),
        lambda said: deformer.deform(rest, settings=values, frame=frame, fps=fps, transform=transform, warnings=said,
                                     **host))


def module_warnings(obj):
    return _module_warnings.get(obj.as_pointer(), [])


def module_error(obj):
    """Why the module refused obj's last deformation, or None."""
    return _module_errors.get(obj.as_pointer())


def _at_rest(obj, mod):
    node_group.put(mod, node_group.FRESH, False)  # no points: every vertex where it is
    points.clear(mod)
    forget(obj)


def refresh(obj, scene, values, host, world, reread_faces=False, rest=None):
    """Deforms obj with the settings values (by script name) and the host's side host (the
    module's keywords) at the scene's frame, standing where the world matrix puts it, if
    anything it is deformed from or with has changed since the last time. rest: the mesh's
    positions, when they were just read."""
    mod = node_group.modifier(obj)
    mesh = obj.data
    if mod is None or mesh.is_editmode or obj.library is not None:
        return
    target = points.of(mod), points.rest_of(mod)
    if None in target:
        return  # given points at the next update of the scene
    if can_deform(obj) is not None:
        _at_rest(obj, mod)
        return
    above = obj.modifiers[:list(obj.modifiers).index(mod)]
    # Only once the points hold this mesh's deformation may the modifier take them as they are.
    fresh = not any(m.show_viewport for m in above)
    shape = topology(mesh, reread_faces)
    rest = positions(mesh) if rest is None else rest
    transform = _transform(values, world)
    frame, fps = _frame(scene)
    inputs = _inputs(values, host, frame, fps, transform)
    last = _deformed.get(obj.as_pointer())
    if last is None or last.topology is not shape:
        last = _deformed[obj.as_pointer()] = _Deformed(shape)
    rest_changed = last.written_to != target or not np.array_equal(last.positions, rest)
    if rest_changed or last.inputs != inputs or len(target[0].data.vertices) != len(rest):
        try:
            moved = _deform(obj, last, rest, values, host, frame, fps, transform)
        except vorrel.Error as error:
            # A value the module refuses (a box's soft edge past its half size): the mesh
            # as made, and the module's words in the panel, until the value is put right.
            _at_rest(obj, mod)
            _module_errors[obj.as_pointer()] = str(error)
            return rest
        _module_errors.pop(obj.as_pointer(), None)
        points.write(mod, rest, moved, rest_changed)
        last.positions, last.inputs, last.written_to = rest, inputs, target
    node_group.put(mod, node_group.FRESH, fresh)
    return rest


def forget(obj):
    _deformed.pop(obj.as_pointer(), None)
    _module_warnings.pop(obj.as_pointer(), None)
    _module_errors.pop(obj.as_pointer(), None)
    _ahead.pop(obj.as_pointer(), None)


def _keyed_values(obj, frame):
    """obj's settings at frame as its keys give them, or None where something else may
    have a say (drivers, layers of animation, keys on a setting that is not a number)."""
    values = settings.values(obj.vorrel)
    animation = obj.animation_data
    if animation is None:
        return values
    if (animation.nla_tracks or animation.action_influence != 1 or animation.action_blend_type != "REPLACE"
            or any(d.data_path.startswith("vorrel.") for d in animation.drivers)):
        return None
    for curve in animation.action.fcurves if animation.action else ():
        name = curve.data_path[len("vorrel."):]
        if curve.data_path.startswith("vorrel.") and name in values:
            if not isinstance(values[name], float) or curve.mute:
                return None
            values[name] = curve.evaluate(frame)
    return values


def _vorrel_objects():
    return [(o, m) for o in bpy.data.objects for m in [node_group.modifier(o)] if m is not None and o.library is None]


_read_before_the_frame = {}  # object pointer -> the positions the handler before the frame read


@persistent
def _frame_coming(scene, _depsgraph):
    _read_before_the_frame.clear()
    for obj in scene.objects:
        if node_group.modifier(obj) is not None:
            # The host's side as it is now: keyed, Blender's animation of it is followed after the frame.
            host = host_options.run(obj.vorrel_host)
            values = _keyed_values(obj, scene.frame_current_final)
            if values is not None:
                _read_before_the_frame[obj.as_pointer()] = refresh(obj, scene, values, host, obj.matrix_world)
            following = scene.frame_current_final + scene.frame_step
            values = _keyed_values(obj, following)
            if values is not None:
                deform_ahead(obj, values, host, following, _frame(scene)[1], obj.matrix_world)


@persistent
def _frame_changed(scene, depsgraph):
    # The mesh cannot have changed between the two handlers: Blender evaluated the frame.
    for obj in scene.objects:
        if node_group.modifier(obj) is not None:
            evaluated = obj.evaluated_get(depsgraph)
            refresh(obj, scene, settings.values(evaluated.vorrel), host_options.run(evaluated.vorrel_host),
                    evaluated.matrix_world, rest=_read_before_the_frame.get(obj.as_pointer()))
    _read_before_the_frame.clear()


@persistent
def _scene_updated(scene, depsgraph):
    points.tidy(_vorrel_objects())
    changed = {u.id.original for u in depsgraph.updates}
    geometry = {u.id.original for u in depsgraph.updates if u.is_updated_geometry}
    for obj in scene.objects:
        mod = node_group.modifier(obj)
        if mod is not None and obj.data.is_editmode:
            # The edited mesh is not the one the points were deformed from: offsets carried.
            node_group.put(mod, node_group.FRESH, False)
        elif mod is not None and (obj in changed or obj.data in changed):
            evaluated = obj.evaluated_get(depsgraph)
            refresh(obj, scene, settings.values(evaluated.vorrel), host_options.run(evaluated.vorrel_host),
                    evaluated.matrix_world, reread_faces=obj.data in geometry)


@persistent
def _data_remade(*_):
    """Undo, redo and loading make every mesh and object anew."""
    _topologies.clear()
    _deformed.clear()
    _module_warnings.clear()
    _module_errors.clear()
    _ahead.clear()


_handlers = ((bpy.app.handlers.frame_change_pre, _frame_coming),
             (bpy.app.handlers.frame_change_post, _frame_changed),
             (bpy.app.handlers.depsgraph_update_post, _scene_updated),
             (bpy.app.handlers.undo_post, _data_remade), (bpy.app.handlers.redo_post, _data_remade),
             (bpy.app.handlers.load_post, _data_remade))


def register():
    for handlers, handler in _handlers:
        handlers.append(handler)


def unregister():
    for handlers, handler in _handlers:
        handlers.remove(handler)
    _data_remade()
