// The command line's own types.
