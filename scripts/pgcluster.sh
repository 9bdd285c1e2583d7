# shellcheck shell=bash
# A throwaway PostgreSQL 15 cluster, for the tests and for local runs.
# Source this file, then:
#   pgcluster_start          starts a cluster in a new temporary folder on a free
#                            loopback port (PGCLUSTER_WANTED_PORT first, when set
#                            and free); sets PGCLUSTER_DIR, PGCLUSTER_PORT,
#                            PGCLUSTER_HOST and PGCLUSTER_USER
#   pgcluster_stop           stops it and removes its folder (safe to call twice)
# PGCLUSTER_TEMPLATE_DATA, when set, names the data folder of a stopped
# cluster that pgcluster_start copies in place of running initdb and making a
# key: the copy keeps its databases, roles and key, and gets its own port and
# socket folder.
# PGCLUSTER_LIBRARY_PATH, when set, names a folder of function libraries (the
# blob-file functions built in a build tree). The server loads copies of them
# from the cluster's own folder: the server user may not be able to read a
# build tree (a checkout in root's 0700 home folder).
# The server runs as the postgres system user when we are root (initdb refuses
# root), else as ourselves. The superuser is trusted on loopback; every other
# role must give its password (SCRAM). The server offers TLS with a
# self-signed key made at start.

PG_BINDIR=${PG_BINDIR:-/usr/lib/postgresql/15/bin}
PGCLUSTER_DIR=""
PGCLUSTER_PORT=""
PGCLUSTER_HOST=127.0.0.1
PGCLUSTER_USER=postgres

# Debian's own interpreter: a version manager's shim ahead of it on PATH can
# take seconds to start, and a start calls it twice.
PGCLUSTER_PYTHON=${PGCLUSTER_PYTHON:-$([ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3)}

_pgcluster_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    # From /, which the server user can enter whatever our folder is.
    # setpriv changes user without opening a login session, which costs
    # runuser about half a second a call, a dozen times a start.
    if command -v setpriv >/dev/null; then
      (cd / && HOME=/var/lib/postgresql USER=postgres LOGNAME=postgres \
        setpriv --reuid=postgres --regid=postgres --init-groups -- "$@")
    else
      (cd / && runuser -u postgres -- "$@")
    fi
  else
    "$@"
  fi
}

# Fails with a clear message unless the server user can read the file (or
# enter the folder) at the path.
_pgcluster_check_readable() {
  local path=$1 what=$2
  if ! _pgcluster_as_owner test -r "$path" || { [ -d "$path" ] && ! _pgcluster_as_owner test -x "$path"; }; then
    echo "pgcluster: the server runs as $(_pgcluster_server_account) and cannot read $what ($path)." >&2
    echo "pgcluster: every folder on the way must be open to it (set TMPDIR to such a folder)." >&2
    return 1
  fi
}

_pgcluster_server_account() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# Copies the libraries of PGCLUSTER_LIBRARY_PATH into the cluster's folder and
# prints that folder.
_pgcluster_copy_libraries() {
  local source=$PGCLUSTER_LIBRARY_PATH target=$PGCLUSTER_DIR/lib
  local libraries=("$source"/*.so)
  if [ ! -e "${libraries[0]}" ]; then
    echo "pgcluster: no function library (*.so) in $source; build the project first." >&2
    return 1
  fi
  mkdir -p "$target"
  cp -- "${libraries[@]}" "$target/"
  chmod 755 "$target"
  chmod 644 "$target"/*.so
  [ "$(id -u)" -ne 0 ] || chown -R postgres: "$target"
  local library
  for library in "$target"/*.so; do
    _pgcluster_check_readable "$library" "the function library $(basename "$library")" || return 1
  done
  echo "$target"
}

_pgcluster_free_port() {
  "$PGCLUSTER_PYTHON" - "${1:-0}" <<'PY'
import socket, sys
wanted = int(sys.argv[1])
for port in ([wanted] if wanted else []) + [0]:
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        s.close()
        continue
    print(s.getsockname()[1])
    s.close()
    break
PY
}

_pgcluster_has_ipv6_loopback() {
  "$PGCLUSTER_PYTHON" - <<'PY' 2>/dev/null
import socket
s = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
s.bind(("::1", 0))
s.close()
PY
}

# The data folder of a new cluster: initdb, a TLS key, who logs in how.
_pgcluster_init_data() {
  if ! _pgcluster_as_owner "$PG_BINDIR/initdb" -D "$PGCLUSTER_DIR/data" -U "$PGCLUSTER_USER" \
      -E UTF8 --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 --no-sync \
      >"$PGCLUSTER_DIR/initdb.log" 2>&1; then
    cat "$PGCLUSTER_DIR/initdb.log" >&2
    return 1
  fi

  # TLS with a key made for this cluster: the programs' sessions demand TLS
  # for any network host, and the tests reach the server over loopback TCP.
  if ! _pgcluster_as_owner openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -days 7 -subj /CN=localhost -keyout "$PGCLUSTER_DIR/data/server.key" \
      -out "$PGCLUSTER_DIR/data/server.crt" >"$PGCLUSTER_DIR/openssl.log" 2>&1; then
    cat "$PGCLUSTER_DIR/openssl.log" >&2
    return 1
  fi
  _pgcluster_as_owner chmod 600 "$PGCLUSTER_DIR/data/server.key"

  _pgcluster_as_owner tee "$PGCLUSTER_DIR/data/pg_hba.conf" >/dev/null <<EOF
local all all trust
host  all $PGCLUSTER_USER 127.0.0.1/32 trust
host  all $PGCLUSTER_USER ::1/128      trust
host  all all 127.0.0.1/32 scram-sha-256
host  all all ::1/128      scram-sha-256
EOF
}

pgcluster_start() {
  [ -x "$PG_BINDIR/initdb" ] || { echo "pgcluster: no PostgreSQL 15 in $PG_BINDIR (run scripts/setup)" >&2; return 1; }
  PGCLUSTER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/corvan-pg.XXXXXX")
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$PGCLUSTER_DIR"
    PGCLUSTER_USER=postgres
  else
    PGCLUSTER_USER=$(id -un)
  fi
  chmod 700 "$PGCLUSTER_DIR"
  _pgcluster_check_readable "$PGCLUSTER_DIR" "the cluster's folder" || { _pgcluster_discard; return 1; }
  local library_dir=""
  if [ -n "${PGCLUSTER_LIBRARY_PATH:-}" ]; then
    library_dir=$(_pgcluster_copy_libraries) || { _pgcluster_discard; return 1; }
  fi

  if [ -n "${PGCLUSTER_TEMPLATE_DATA:-}" ]; then
    # Ownership and modes come with the copy (-a).
    cp -a -- "$PGCLUSTER_TEMPLATE_DATA" "$PGCLUSTER_DIR/data" || { _pgcluster_discard; return 1; }
  else
    _pgcluster_init_data || { _pgcluster_discard; return 1; }
  fi

  local listen="127.0.0.1"
  _pgcluster_has_ipv6_loopback && listen="127.0.0.1,::1"

  local attempt
  for attempt in 1 2 3 4 5; do
    PGCLUSTER_PORT=$(_pgcluster_free_port "${PGCLUSTER_WANTED_PORT:-0}")
    _pgcluster_as_owner tee "$PGCLUSTER_DIR/data/postgresql.auto.conf" >/dev/null <<EOF
listen_addresses = '$listen'
port = $PGCLUSTER_PORT
unix_socket_directories = '$PGCLUSTER_DIR'
max_connections = 500
shared_buffers = 128MB
fsync = off
synchronous_commit = off
full_page_writes = off
max_wal_size = 1GB
log_min_messages = warning
ssl = on
EOF
    if [ -n "$library_dir" ]; then
      # Loaded into every session, as the server utility's configuration does.
      printf "dynamic_library_path = '\$libdir:%s'\nsession_preload_libraries = 'corvan_fslo'\n" \
        "$library_dir" | _pgcluster_as_owner tee -a "$PGCLUSTER_DIR/data/postgresql.auto.conf" >/dev/null
    fi
    if _pgcluster_as_owner "$PG_BINDIR/pg_ctl" -D "$PGCLUSTER_DIR/data" -l "$PGCLUSTER_DIR/server.log" \
        -w -t 60 start >/dev/null; then
      return 0
    fi
    # Most likely another process took the port between our probe and the start.
    echo "pgcluster: start on port $PGCLUSTER_PORT failed (attempt $attempt)" >&2
    tail -n 5 "$PGCLUSTER_DIR/server.log" >&2 2>/dev/null || true
  done
  return 1
}

# Removes the folder of a cluster that never started.
_pgcluster_discard() {
  rm -rf "$PGCLUSTER_DIR"
  PGCLUSTER_DIR=""
}

pgcluster_stop() {
  local dir=$PGCLUSTER_DIR
  [ -n "$dir" ] || return 0
  PGCLUSTER_DIR=""
  if [ -f "$dir/data/postmaster.pid" ]; then
    _pgcluster_as_owner "$PG_BINDIR/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    # A server that did not stop is killed: no process may outlive its folder.
    local pid
    pid=$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}
