#!/bin/bash
# Deletes the save kept under one transfer code, for a player who asks for
# their data to go (docs/transfer-codes.md). The code is read from standard
# input, never from the command line (which other users and the shell's
# history see); the store is named as the server's --db names it.
#
# usage: scripts/forget-transfer-code.sh sqlite:PATH | postgresql://...   < code
set -euo pipefail

db=${1:?usage: $0 sqlite:PATH | postgresql://... (the code on standard input)}
IFS= read -r typed || true
# As the server reads a typed code: any case, spaces and hyphens between.
code=$(printf %s "$typed" | tr -d ' -' | tr '[:lower:]' '[:upper:]')
if ! [[ $code =~ ^[2-9A-HJ-NP-Z]{12}$ ]]; then
  echo "forget-transfer-code: that is not a transfer code (12 of 2-9 and A-Z without I and O)" >&2
  exit 2
fi
# The server keeps BLAKE2b-256 of the code, which b2sum makes too.
hash=$(printf %s "$code" | b2sum -l 256 | cut -d' ' -f1)
[[ $hash =~ ^[0-9a-f]{64}$ ]] || { echo "forget-transfer-code: b2sum failed" >&2; exit 1; }

case $db in
  sqlite:*)
    # Only the checked hex reaches the statement.
    deleted=$(sqlite3 "${db#sqlite:}" \
      "DELETE FROM transfer_saves WHERE code_hash = '$hash'; SELECT changes();")
    ;;
  postgres://* | postgresql://*)
    # psql quotes the variable itself (:'hash'), in a script on its input.
    deleted=$(psql "$db" -v ON_ERROR_STOP=1 -qtA -v hash="$hash" <<'SQL'
WITH gone AS (DELETE FROM transfer_saves WHERE code_hash = :'hash' RETURNING 1)
SELECT count(*) FROM gone;
SQL
)
    ;;
  *)
    echo "forget-transfer-code: the store must be sqlite:PATH or a postgresql:// URL" >&2
    exit 2
    ;;
esac
echo "deleted ${deleted:-0} kept save(s)"
