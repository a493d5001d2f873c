# shellcheck shell=bash
# Sourced by the shell tests that run against the test server:
#   . testdb.sh <pg state folder> <name>
# reads the server's environment (the state file of pgtest.sh), makes a temporary folder
# $tmp and a database $db of the test's own (named after <name>, a copy of
# practice_template owned by zantro), removes both when the shell exits, and exports
# PGPASSWORD for the library's connections. psql_admin runs psql as the superuser over the
# socket (give -d); work_folder writes the two INI files of a work folder naming $db.
# shellcheck disable=SC1091
. "$1/env"
tmp=$(mktemp -d "/tmp/tplmerge-$2.XXXXXX")
db=$2_$$_$RANDOM
psql_admin() { "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET_DIR" -p "$PG_PORT" -U postgres "$@"; }
testdb_cleanup() {
  # A case may leave a folder read-only.
  chmod -R u+w "$tmp" 2>/dev/null || true
  psql_admin -d postgres -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap testdb_cleanup EXIT
psql_admin -d postgres -c "CREATE DATABASE $db TEMPLATE practice_template OWNER zantro" >/dev/null
# shellcheck disable=SC2153
export PGPASSWORD=$PG_PASSWORD

# qxlocal.ini and qxsyst.ini in the work folder WORK (which holds qxsyst.ini itself), for
# the database folder DATENBANK and, when given, the template folder ROHTEXTE.
work_folder() {  # work, datenbank [, rohtexte]
  {
    printf '[DB_PATH]\r\nSyst_INI=%s\r\nDatenBank=%s\r\n' "$1" "$2"
    [ -z "${3:-}" ] || printf 'Rohtexte=%s\r\n' "$3"
    printf 'Host=127.0.0.1\r\n'
  } > "$1/qxlocal.ini"
  printf '[DatenBank]\r\nAlias=%s\r\nPort=%s\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n' "$db" "$PG_PORT" > "$1/qxsyst.ini"
}
