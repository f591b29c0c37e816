// The room above the primitives.
