// A file of the model in none of its rooms.
