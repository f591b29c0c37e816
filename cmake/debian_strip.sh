#!/bin/sh
# strip as Debian's packaging strips: the symbols, and the .comment and .note sections
# that only name the tools that made the file.
exec strip --remove-section=.comment --remove-section=.note "$@"
