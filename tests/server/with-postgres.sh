#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL 15 server: a new cluster in a temporary folder,
# listening on a unix socket only, stopped and deleted afterwards. The command finds the socket
# folder in QUOXLE_TEST_POSTGRES_HOST. PostgreSQL refuses to run as root, so under root the
# cluster belongs to the postgres user.
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
  echo "with-postgres: PostgreSQL server binaries not found (scripts/install-deps installs them)" >&2
  exit 1
fi
folder=$(mktemp -d /tmp/quoxle-postgres.XXXXXX)
chmod 755 "$folder"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$folder"
  as_owner=(runuser -u postgres --)
fi
stop() {
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$folder"
}
trap stop EXIT
"${as_owner[@]}" "$pgbin/initdb" -D "$folder/data" -U postgres -A trust --no-sync >/dev/null
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
  -o "-c listen_addresses= -k $folder -c fsync=off -c max_connections=200" start >/dev/null
export QUOXLE_TEST_POSTGRES_HOST="$folder"
"$@"
