// Files of the mesh layer.
