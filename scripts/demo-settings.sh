#!/usr/bin/env bash
# Prints the settings line (PELTIS.CFG, CR LF) that suits a velk-sim bench file: COM 2, every
# baud rate the bench uses, checksum search on and a 200 ms time-out.
#   scripts/demo-settings.sh sim/demo_bench.txt      ->  2,232,1,200
# run-demo.sh starts velk-sim with --wire-time, so every reply takes the time the line takes at
# the module's rate. The longest exchange of the demo bench is the QR39EF-016's at 9600 baud
# ("@14K" and its 68-byte answer: 73 bytes, 76 ms); 200 ms holds it with 124 ms to spare for a
# busy machine.
set -euo pipefail
bench=${1:?usage: demo-settings.sh BENCH_FILE}
[ -r "$bench" ] || { echo "demo-settings.sh: cannot read $bench" >&2; exit 1; }
timeout_ms=200
# Bit i of the baud mask is rate i of 921600, 460800, 230400, 115200, 57600, 38400, 19200,
# 9600, 4800, 2400, 1200; a bench line is "address model baud ...", # starts a comment.
mask=$(awk '
  BEGIN { split("921600 460800 230400 115200 57600 38400 19200 9600 4800 2400 1200", rates, " ")
          for (i = 1; i <= 11; i++) bit[rates[i]] = i - 1 }
  { sub(/#.*/, "") }
  NF >= 3 { if ($3 in bit) used[bit[$3]] = 1 }
  END { mask = 0; for (b in used) mask += 2 ^ b; printf "%d", mask }
' "$bench")
printf '2,%s,1,%s\r\n' "$mask" "$timeout_ms"
