#!/bin/sh
# Runs an i386 program on an emulated processor that has SSE2 and nothing later (qemu's
# athlon model traps SSE3 and beyond), as the i386 deliverable promises to run; exit
# status 77 (skipped) where qemu's user-mode emulator is not installed.
if ! command -v qemu-i386 >/dev/null 2>&1; then
  echo "SKIPPED: qemu-i386 is not installed (apt-get install qemu-user): no run on a processor without SSE3"
  exit 77
fi
exec qemu-i386 -cpu athlon "$@"
