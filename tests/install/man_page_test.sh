#!/usr/bin/env bash
# The man page made from vorrel --help: man renders it without a warning, whatis reads its
# NAME line, it has every section a man page of a command has, and each command and option
# that --help names is in it.
#   man_page_test.sh MAN_PAGE.gz VORREL
set -uo pipefail
page=$1
vorrel=$2
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
command -v man >/dev/null && command -v lexgrog >/dev/null || skip "man and lexgrog are missing (Debian package man-db)"

warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
whatis=$(lexgrog "$page") || fail "whatis finds no NAME line: $whatis"
grep -q '"vorrel - ' <<<"$whatis" || fail "whatis reads '$whatis'"

rendered=$(MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
  grep -qx "$section" <<<"$rendered" || fail "the man page has no $section section"
done
help=$("$vorrel" --help)
commands=$(sed -n '/^[a-z][a-z ]*:$/q; s/^  vorrel \([a-z-]*\).*/\1/p' <<<"$help")
[ -n "$commands" ] || fail "--help names no command"
for command in $commands; do
  grep -qxE " +vorrel $command" <<<"$rendered" || fail "COMMANDS has no entry for vorrel $command"
  grep -qE "^ +vorrel $command( |$)" <<<"$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$rendered")" ||
    fail "SYNOPSIS lacks vorrel $command"
done
for option in $(grep -oE -- '(^|[ [/(])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
  grep -qE -- "(^|[ [(,])$option([] =,)]|$)" <<<"$rendered" || fail "the man page lacks $option"
done
for status in 0 1 2 130; do
  sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<<"$rendered" | grep -qE "^ +($status |.*, $status,|$status$)" ||
    fail "EXIT STATUS does not give $status"
done
echo "man page: no warning, whatis '$whatis', $(wc -w <<<"$commands") commands and every option of --help"
