"""The "Vorrel" modifier: a Geometry Nodes modifier whose group moves each point to the
deformed position that the add-on keeps for the object, blended with the point's rest
position by a vertex group's weight.

The add-on keeps them in an object of their own that no scene shows (the object's
"points", see deformation.py): a mesh of loose vertices, point i at the deformed position
of the object's vertex i, with the position it was deformed from as the attribute "rest".
The modifier names that object, so the artist's mesh holds nothing of Vorrel's, and two
objects that share a mesh each have their own. Where a vertex still sits where it was
deformed from, it goes to its deformed position exactly (the module's bits, as float32);
where it has moved since (an edit not yet followed, modifiers above this one, Edit Mode),
it gets the same offset from where it is now. Without points every vertex stays put."""
import bpy

GROUP = "Vorrel"
MODIFIER = "Vorrel"
# On the node group, so that a file's own group named "Vorrel" is never taken for it; a
# group of another form than this file builds is built anew.
FORM = "vorrel_group_form"
_FORM = 1

POINTS, VERTEX_GROUP, INVERT = "Points", "Vertex group", "Invert"
REST = "rest"


def _socket(sockets, identifier):
    return next(s for s in sockets if s.identifier == identifier)


def _build():
    group = bpy.data.node_groups.new(GROUP, "GeometryNodeTree")
    group[FORM] = _FORM
    group.inputs.new("NodeSocketGeometry", "Geometry")
    group.inputs.new("NodeSocketObject", POINTS)
    group.inputs.new("NodeSocketString", VERTEX_GROUP)
    group.inputs.new("NodeSocketBool", INVERT)
    group.outputs.new("NodeSocketGeometry", "Geometry")
    nodes, links = group.nodes, group.links
    given, result = nodes.new("NodeGroupInput"), nodes.new("NodeGroupOutput")
    position = nodes.new("GeometryNodeInputPosition").outputs[0]

    points = nodes.new("GeometryNodeObjectInfo")
    points.transform_space = "ORIGINAL"  # the positions as written, in the object's space
    links.new(given.outputs[POINTS], points.inputs["Object"])
    index = nodes.new("GeometryNodeInputIndex").outputs[0]

    def vertex_i(value):
        """value on the points' vertex i, at each vertex i of the mesh (0 past their end)."""
        sample = nodes.new("GeometryNodeSampleIndex")
        sample.data_type, sample.domain = "FLOAT_VECTOR", "POINT"
        links.new(points.outputs["Geometry"], sample.inputs["Geometry"])
        links.new(value, _socket(sample.inputs, "Value_Vector"))
        links.new(index, sample.inputs["Index"])
        return _socket(sample.outputs, "Value_Vector")

    rest_attribute = nodes.new("GeometryNodeInputNamedAttribute")
    rest_attribute.data_type = "FLOAT_VECTOR"
    rest_attribute.inputs["Name"].default_value = REST
    deformed = vertex_i(nodes.new("GeometryNodeInputPosition").outputs[0])
    rest = vertex_i(_socket(rest_attribute.outputs, "Attribute_Vector"))
    group_weight = nodes.new("GeometryNodeInputNamedAttribute")
    group_weight.data_type = "FLOAT"
    links.new(given.outputs[VERTEX_GROUP], group_weight.inputs["Name"])
    weight = _socket(group_weight.outputs, "Attribute_Float")

    # The target: the deformed position where the point is at rest, else the offset carried.
    at_rest = nodes.new("FunctionNodeCompare")
    at_rest.data_type, at_rest.mode, at_rest.operation = "VECTOR", "ELEMENT", "EQUAL"
    at_rest.inputs["Epsilon"].default_value = 0.0
    links.new(position, _socket(at_rest.inputs, "A_VEC3"))
    links.new(rest, _socket(at_rest.inputs, "B_VEC3"))
    offset = nodes.new("ShaderNodeVectorMath")
    offset.operation = "SUBTRACT"
    links.new(deformed, offset.inputs[0])
    links.new(rest, offset.inputs[1])
    carried = nodes.new("ShaderNodeVectorMath")
    carried.operation = "ADD"
    links.new(position, carried.inputs[0])
    links.new(offset.outputs[0], carried.inputs[1])
    target = nodes.new("GeometryNodeSwitch")
    target.input_type = "VECTOR"
    links.new(at_rest.outputs[0], _socket(target.inputs, "Switch"))
    links.new(carried.outputs[0], _socket(target.inputs, "False_003"))
    links.new(deformed, _socket(target.inputs, "True_003"))

    # The weight: 1 without a vertex group, else the group's weight, or 1 minus it.
    inverted = nodes.new("ShaderNodeMath")
    inverted.operation = "SUBTRACT"
    inverted.inputs[0].default_value = 1.0
    links.new(weight, inverted.inputs[1])
    masked = nodes.new("GeometryNodeSwitch")
    masked.input_type = "FLOAT"
    links.new(given.outputs[INVERT], _socket(masked.inputs, "Switch"))
    links.new(weight, _socket(masked.inputs, "False"))
    links.new(inverted.outputs[0], _socket(masked.inputs, "True"))
    no_group = nodes.new("FunctionNodeCompare")
    no_group.data_type, no_group.operation = "STRING", "EQUAL"
    links.new(given.outputs[VERTEX_GROUP], _socket(no_group.inputs, "A_STR"))
    factor = nodes.new("GeometryNodeSwitch")
    factor.input_type = "FLOAT"
    links.new(no_group.outputs[0], _socket(factor.inputs, "Switch"))
    links.new(masked.outputs[0], _socket(factor.inputs, "False"))
    _socket(factor.inputs, "True").default_value = 1.0

    # a (1 - w) + b w: the rest position itself at weight 0, the target itself at weight 1.
    blend = nodes.new("ShaderNodeMix")
    blend.data_type = "VECTOR"
    links.new(_socket(factor.outputs, "Output"), _socket(blend.inputs, "Factor_Float"))
    links.new(position, _socket(blend.inputs, "A_Vector"))
    links.new(_socket(target.outputs, "Output_003"), _socket(blend.inputs, "B_Vector"))
    moved = nodes.new("GeometryNodeSetPosition")
    links.new(given.outputs["Geometry"], moved.inputs["Geometry"])
    links.new(_socket(blend.outputs, "Result_Vector"), moved.inputs["Position"])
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
