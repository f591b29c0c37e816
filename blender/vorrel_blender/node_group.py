"""The "Vorrel" modifier: a Geometry Nodes modifier whose group moves each point to the
deformed position that the add-on keeps for the object, blended with the point's rest
position by a vertex group's weight.

The add-on keeps them in two objects of their own that no scene shows (points.py), each a
mesh of loose vertices: the "points", vertex i at the deformed position of the object's
vertex i, and the "rest", vertex i at the position that was deformed from. The modifier
names them, so the artist's mesh holds nothing of Vorrel's, and two objects that share a
mesh each have their own.

While the add-on knows that the points were deformed from the mesh as the modifier gets it
("Fresh" on), each vertex goes to its deformed position exactly (the module's bits, as
float32). Otherwise (Edit Mode, modifiers above this one, an edit not yet followed) each
vertex gets the offset from its rest to its deformed position, added to where it is now.
Without points every vertex stays put."""
import bpy

GROUP = "Vorrel"
MODIFIER = "Vorrel"
# On the node group, so that a file's own group named "Vorrel" is never taken for it; a
# group of another form than this file builds is built anew.
FORM = "vorrel_group_form"
_FORM = 2

POINTS, REST, VERTEX_GROUP, INVERT, FRESH = "Points", "Rest", "Vertex group", "Invert", "Fresh"


def _socket(sockets, identifier):
    return next(s for s in sockets if s.identifier == identifier)


def _build():
    group = bpy.data.node_groups.new(GROUP, "GeometryNodeTree")
    group[FORM] = _FORM
    group.inputs.new("NodeSocketGeometry", "Geometry")
    group.inputs.new("NodeSocketObject", POINTS)
    group.inputs.new("NodeSocketObject", REST)
    group.inputs.new("NodeSocketString", VERTEX_GROUP)
    group.inputs.new("NodeSocketBool", INVERT)
    group.inputs.new("NodeSocketBool", FRESH)
    group.outputs.new("NodeSocketGeometry", "Geometry")
    nodes, links = group.nodes, group.links
    given, result = nodes.new("NodeGroupInput"), nodes.new("NodeGroupOutput")
    position = nodes.new("GeometryNodeInputPosition").outputs[0]
    index = nodes.new("GeometryNodeInputIndex").outputs[0]

    def vertex_i(name):
        """The named object's vertex i, at each vertex i of the mesh (0 past their end)."""
        source = nodes.new("GeometryNodeObjectInfo")
        source.transform_space = "ORIGINAL"  # the positions as written, in the object's space
        links.new(given.outputs[name], source.inputs["Object"])
        sample = nodes.new("GeometryNodeSampleIndex")
        sample.data_type, sample.domain = "FLOAT_VECTOR", "POINT"
        links.new(source.outputs["Geometry"], sample.inputs["Geometry"])
        links.new(nodes.new("GeometryNodeInputPosition").outputs[0], _socket(sample.inputs, "Value_Vector"))
        links.new(index, sample.inputs["Index"])
        return _socket(sample.outputs, "Value_Vector")

    def switch(kind, suffix, when, yes, no):
        """when is a single value, so only the input it chooses is ever worked out."""
        node = nodes.new("GeometryNodeSwitch")
        node.input_type = kind
        links.new(when, _socket(node.inputs, "Switch"))
        links.new(yes, _socket(node.inputs, "True" + suffix))
        links.new(no, _socket(node.inputs, "False" + suffix))
        return _socket(node.outputs, "Output" + suffix)

    # The target: the deformed position, or the offset carried to where the vertex is.
    deformed, rest = vertex_i(POINTS), vertex_i(REST)
    offset = nodes.new("ShaderNodeVectorMath")
    offset.operation = "SUBTRACT"
    links.new(deformed, offset.inputs[0])
    links.new(rest, offset.inputs[1])
    carried = nodes.new("ShaderNodeVectorMath")
    carried.operation = "ADD"
    links.new(position, carried.inputs[0])
    links.new(offset.outputs[0], carried.inputs[1])
    target = switch("VECTOR", "_003", given.outputs[FRESH], deformed, carried.outputs[0])

    # With a vertex group, the target's weight: the group's, or 1 minus it.
    group_weight = nodes.new("GeometryNodeInputNamedAttribute")
    group_weight.data_type = "FLOAT"
    links.new(given.outputs[VERTEX_GROUP], group_weight.inputs["Name"])
    weight = _socket(group_weight.outputs, "Attribute_Float")
    inverted = nodes.new("ShaderNodeMath")
    inverted.operation = "SUBTRACT"
    inverted.inputs[0].default_value = 1.0
    links.new(weight, inverted.inputs[1])
    factor = switch("FLOAT", "", given.outputs[INVERT], inverted.outputs[0], weight)
    # a (1 - w) + b w: the position itself at weight 0, the target itself at weight 1.
    blend = nodes.new("ShaderNodeMix")
    blend.data_type = "VECTOR"
    links.new(factor, _socket(blend.inputs, "Factor_Float"))
    links.new(position, _socket(blend.inputs, "A_Vector"))
    links.new(target, _socket(blend.inputs, "B_Vector"))
    no_group = nodes.new("FunctionNodeCompare")
    no_group.data_type, no_group.operation = "STRING", "EQUAL"
    links.new(given.outputs[VERTEX_GROUP], _socket(no_group.inputs, "A_STR"))
    placed = switch("VECTOR", "_003", no_group.outputs[0], target, _socket(blend.outputs, "Result_Vector"))

    moved = nodes.new("GeometryNodeSetPosition")
    links.new(given.outputs["Geometry"], moved.inputs["Geometry"])
    links.new(placed, moved.inputs["Position"])
    links.new(moved.outputs[0], result.inputs[0])
    return group


def group():
    """The add-on's node group, built the first time it is needed."""
    for g in bpy.data.node_groups:
        if g.get(FORM) == _FORM and g.bl_idname == "GeometryNodeTree":
            return g
    return _build()


def is_vorrel(group_or_none):
    return group_or_none is not None and group_or_none.get(FORM) == _FORM


def modifier(obj):
    """The object's Vorrel modifier, or None."""
    if obj is None or obj.type != "MESH":
        return None
    return next((m for m in obj.modifiers if m.type == "NODES" and is_vorrel(m.node_group)), None)


def _key(mod, name):
    return mod.node_group.inputs[name].identifier


def get(mod, name):
    return mod[_key(mod, name)]


def put(mod, name, value):
    if mod[_key(mod, name)] != value:
        mod[_key(mod, name)] = value
        mod.id_data.update_tag()


def add(obj):
    mod = obj.modifiers.new(MODIFIER, "NODES")
    mod.node_group = group()
    return mod
