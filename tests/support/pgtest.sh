#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and the demo.
#
#   pgtest.sh start STATE_DIR SCHEMA.sql   initdb into a fresh temporary folder, start the
#                                          server on a private port, create the role zantro
#                                          and the template database "practice_template"
#                                          holding the schema
#   pgtest.sh stop STATE_DIR               stop the server and remove its folder
#
# STATE_DIR/env then holds what a client needs (shell syntax):
#   PG_SOCKET_DIR  the socket folder (superuser "postgres", trust)
#   PG_PORT        the TCP port on 127.0.0.1 (role zantro, password authentication)
#   PG_PASSWORD    the password of zantro: TPLMERGE_TEST_DB_PASSWORD when set, else random;
#                  the superuser has it too, for the tests under Wine, which reach the
#                  server over TCP alone
#   PG_BIN         the server's programs
#
# Run as root (as in CI) the server runs as the user "postgres" (or "nobody"), since the
# server refuses to run as root; run as an ordinary user it runs as that user. The socket
# folder is open to the server's owner only (root passes anyway): other local users reach
# the server only over TCP, with the password.
set -euo pipefail

cmd=${1:-}
state=${2:-}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE_DIR [SCHEMA.sql]" >&2; exit 2; }

find_bin() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  done
  command -v initdb >/dev/null && { dirname "$(command -v initdb)"; return; }
  echo "pgtest: no PostgreSQL server programs found (install the postgresql package)" >&2
  exit 1
}

as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

# A value in single quotes for the state file, a quote inside written as '\''.
shell_quote() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

stop_server() {
  [ -f "$state/env" ] || return 0
  # shellcheck disable=SC1091
  . "$state/env"
  owner=$PG_OWNER
  if [ -d "$PG_RUN_DIR/data" ]; then
    as_owner "$PG_BIN/pg_ctl" -D "$PG_RUN_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_RUN_DIR"
  rm -f "$state/env"
}

case "$cmd" in
  start)
    schema=${3:-}
    [ -f "$schema" ] || { echo "pgtest: schema file '$schema' not found" >&2; exit 2; }
    mkdir -p "$state"
    stop_server
    bin=$(find_bin)
    owner=$(id -un)
    if [ "$(id -u)" = 0 ]; then
      if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
    fi
    run=$(mktemp -d /tmp/tplmerge-pg.XXXXXX)
    chmod 700 "$run"
    if [ "$(id -u)" = 0 ]; then chown "$owner" "$run"; fi
    # A failed start leaves no server and no folder behind.
    trap 'as_owner "$bin/pg_ctl" -D "$run/data" -m immediate -w stop >/dev/null 2>&1 || true; rm -rf "$run"' EXIT
    password=${TPLMERGE_TEST_DB_PASSWORD:-$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' | head -c 10)}
    as_owner "$bin/initdb" -D "$run/data" -U postgres -E UTF8 --no-locale \
      --auth-local=trust --auth-host=scram-sha-256 >"$run/initdb.log" 2>&1 \
      || { cat "$run/initdb.log" >&2; exit 1; }
    started=""
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
      port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
      cat > "$run/data/postgresql.auto.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$run'
unix_socket_permissions = 0700
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 32MB
log_min_messages = warning
CONF
      if as_owner "$bin/pg_ctl" -D "$run/data" -l "$run/server.log" -w -t 60 start >/dev/null 2>&1; then
        started=1
        break
      fi
    done
    [ -n "$started" ] || { cat "$run/server.log" >&2; exit 1; }
    psql() { "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$run" -p "$port" -U postgres "$@"; }
    # The password reaches psql through its environment and its variable quoting, never
    # through a command line or the SQL text.
    TPLMERGE_PGTEST_PW=$password psql -d postgres <<'SQL' >/dev/null
\getenv pw TPLMERGE_PGTEST_PW
CREATE ROLE zantro LOGIN PASSWORD :'pw';
ALTER ROLE postgres PASSWORD :'pw';
CREATE DATABASE practice_template OWNER zantro;
SQL
    PGOPTIONS='-c client_min_messages=warning' psql -d practice_template -c 'SET ROLE zantro' -f "$schema" >/dev/null \
      || { echo "pgtest: loading the schema failed" >&2; exit 1; }
    (
      umask 077
      {
        echo "PG_SOCKET_DIR=$(shell_quote "$run")"
        echo "PG_PORT=$(shell_quote "$port")"
        echo "PG_PASSWORD=$(shell_quote "$password")"
        echo "PG_BIN=$(shell_quote "$bin")"
        echo "PG_RUN_DIR=$(shell_quote "$run")"
        echo "PG_OWNER=$(shell_quote "$owner")"
      } > "$state/env.new"
    )
    mv "$state/env.new" "$state/env"
    trap - EXIT
    echo "pgtest: server on 127.0.0.1:$port, sockets in $run"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR [SCHEMA.sql]" >&2
    exit 2
    ;;
esac
