// A header named as one of the mesh layer's: an include by name cannot tell which.
